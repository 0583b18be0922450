// Scene files: what loads into objects, components and behaviour fields, and every
// validation message naming file, object and field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/scene_loader.h"
#include "platform/ui.h"

using namespace lr;

namespace {

// One field of every kind the loader binds.
class LoaderProbe : public Behaviour {
  // The type name given here is the one the scene texts below use in "type".
  LR_BEHAVIOUR(LoaderProbe)
 public:
  bool flag = false;
  int Idx = 0;
  float speed = 0;
  std::string label;
  vec3 target{0};
  vec4 tint{1};
  std::vector<std::string> names;
  std::vector<int> digits;
  std::vector<float> delays;
  std::vector<vec3> points;
  // References start as null and are filled by ResolveReferences, not while the text is being
  // read, because the target may come later or from another file.
  GameObject* door = nullptr;
  std::vector<GameObject*> states;
  LoaderProbe* partner = nullptr;
  std::vector<LoaderProbe*> group;
  Button* button = nullptr;
  // These names are the keys accepted in a scene file, and the match is exact: "speeed" is
  // reported as an unknown field. DumpFields gives the values back under the same names.
  void Fields(FieldVisitor& f) override {
    f.Field("flag", flag);
    f.Field("Idx", Idx);
    f.Field("speed", speed);
    f.Field("label", label);
    f.Field("target", target);
    f.Field("tint", tint);
    f.Field("names", names);
    f.Field("digits", digits);
    f.Field("delays", delays);
    f.Field("points", points);
    f.Field("door", door);
    f.Field("states", states);
    // A reference to a behaviour is also written as an object path; the pointer's type decides
    // which behaviour is looked up on that object. If the object has none of that type, an error
    // is reported.
    FieldRef(f, "partner", partner);
    FieldRefs(f, "group", group);
    FieldRef(f, "button", button);
  }
};
// Without registration, "type": "LoaderProbe" would end in the unknown behaviour type error.
LR_REGISTER(LoaderProbe);

// Takes one object or several separated by commas, as the text goes straight between the brackets.
std::string Wrap(const std::string& objects) { return "{\"objects\": [" + objects + "]}"; }

// Owns the scene, so pointers obtained through Find are good only while this object lives.
struct Loaded {
  Scene scene;
  LoadErrors errs;
  // References are resolved once, after the last file, so that room.json can point at objects from
  // ui.json. Return values are ignored because faults collect in errs, which the tests inspect.
  explicit Loaded(const std::vector<std::pair<std::string, std::string>>& files) {
    for (auto& [label, text] : files) LoadSceneText(scene, text, label, errs);
    ResolveReferences(scene, errs);
  }
  // Single-file form. The fixed label explains why the expected messages speak of "room.json".
  explicit Loaded(const std::string& objects) : Loaded({{"room.json", Wrap(objects)}}) {}
};

}  // namespace

TEST(SceneLoader, ObjectsComponentsAndHierarchy) {
  Loaded l(R"(
    {"name": "Room", "pos": [1, 2, 3], "rot": [0, 90, 0], "scale": 2, "children": [
      {"name": "Desk", "pos": [0, 0, 1], "scale": [1, 0.5, 1], "shape": "box", "size": [2, 1, 1], "color": "#ff8000",
       "texture": "materials/wood", "tile": 1.2, "collider": "box"},
      {"name": "Floor", "shape": "plane", "size": [4, 0, 4], "collider": {"type": "box", "enabled": false}},
      {"name": "Glass", "active": false, "shape": "cylinder", "color": "#a0d8ff80", "texture": "02_UI/Glass",
       "emissive": "#ffffff80", "unlit": true, "doubleSided": true, "visible": false,
       "collider": {"center": [0, 1, 0], "size": [1, 2, 1]}},
      {"name": "Wedge", "shape": "mesh", "collider": "mesh", "background": true,
       "mesh": {"positions": [0,0,0, 1,0,0, 0,1,0], "indices": [0, 2, 1], "uvs": [0,0, 1,0, 0,1]}}]},
    {"name": "Lamp", "light": {"kind": "directional", "color": "#ffeeaa", "intensity": 0.5, "range": 3}},
    {"name": "Ui", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0.5], "pivot": [0, 1], "pos": [3, 4], "size": [5, 6]}})");
  ASSERT_TRUE(l.errs.ok()) << l.errs.Joined();
  ASSERT_EQ(l.scene.Roots().size(), 3u);
  GameObject* room = l.scene.Find("Room");
  EXPECT_EQ(room->localPosition, vec3(1, 2, 3));
  EXPECT_EQ(room->localEuler(), vec3(0, 90, 0));
  EXPECT_EQ(room->localScale, vec3(2));
  ASSERT_EQ(room->children.size(), 4u);
  EXPECT_EQ(room->children[0]->name, "Desk") << "children keep file order";

  GameObject* desk = l.scene.Find("Room/Desk");
  EXPECT_EQ(desk->renderer->prim, Prim::Box);
  EXPECT_EQ(desk->renderer->size, vec3(2, 1, 1));
  EXPECT_NEAR(desk->renderer->material.color.g, 128 / 255.0f, 1e-6f);
  EXPECT_EQ(desk->collider->kind, ColliderKind::Box);
  EXPECT_EQ(desk->collider->size, vec3(2, 1, 1)) << "a collider matches its shape by default";
  EXPECT_EQ(desk->localScale, vec3(1, 0.5f, 1));
  EXPECT_FLOAT_EQ(desk->renderer->material.tile, 1.2f);

  GameObject* floor = l.scene.Find("Room/Floor");
  EXPECT_FALSE(floor->collider->enabled);
  EXPECT_LT(floor->collider->size.y, 0.1f) << "a plane's collider is thin, not empty";
  EXPECT_GT(floor->collider->size.y, 0.0f);

  GameObject* glass = l.scene.Find("Room/Glass");
  EXPECT_FALSE(glass->activeSelf());
  auto& m = glass->renderer->material;
  EXPECT_NEAR(m.color.a, 128 / 255.0f, 1e-6f);
  EXPECT_EQ(m.texture, "02_UI/Glass");
  EXPECT_NEAR(m.emissive.x, 128 / 255.0f, 1e-3f) << "emissive is scaled by its alpha";
  EXPECT_TRUE(m.unlit);
  EXPECT_TRUE(m.doubleSided);
  EXPECT_FALSE(glass->renderer->visible);
  EXPECT_EQ(glass->collider->center, vec3(0, 1, 0));
  EXPECT_EQ(glass->collider->size, vec3(1, 2, 1));

  GameObject* wedge = l.scene.Find("Room/Wedge");
  ASSERT_TRUE(wedge->renderer->mesh);
  EXPECT_EQ(wedge->renderer->mesh->positions.size(), 3u);
  EXPECT_EQ(wedge->renderer->mesh->uvs.size(), 3u);
  EXPECT_EQ(wedge->collider->kind, ColliderKind::Mesh);
  EXPECT_EQ(wedge->collider->mesh, wedge->renderer->mesh);
  EXPECT_NEAR(std::fabs(wedge->renderer->mesh->normals[0].z), 1, 1e-6f);
  EXPECT_TRUE(wedge->renderer->mesh->bounded) << "a loaded mesh knows its bounds, so it can be culled";
  EXPECT_EQ(wedge->renderer->mesh->lo, vec3(0, 0, 0));
  EXPECT_EQ(wedge->renderer->mesh->hi, vec3(1, 1, 0));
  EXPECT_TRUE(wedge->renderer->background);
  EXPECT_FALSE(desk->renderer->background);

  GameObject* lamp = l.scene.Find("Lamp");
  EXPECT_EQ(lamp->light->kind, Light::Directional);
  EXPECT_FLOAT_EQ(lamp->light->intensity, 0.5f);
  EXPECT_FLOAT_EQ(lamp->light->range, 3);

  auto* r = l.scene.Find("Ui")->rect.get();
  EXPECT_EQ(r->anchorMin, vec2(0, 0));
  EXPECT_EQ(r->anchorMax, vec2(1, 0.5f));
  EXPECT_EQ(r->pivot, vec2(0, 1));
  EXPECT_EQ(r->anchoredPosition, vec2(3, 4));
  EXPECT_EQ(r->sizeDelta, vec2(5, 6));
}

TEST(SceneLoader, BehaviourFieldsAndReferencesAcrossFiles) {
  Loaded l({{"room.json", Wrap(R"(
      {"name": "Room", "children": [
        {"name": "Dial", "behaviours": [{"type": "LoaderProbe", "flag": true, "Idx": 7, "speed": 2.5, "label": "ダイヤル",
          "target": [1, 2, 3], "tint": "#ff000080", "names": ["a", "b"], "digits": [3, 2, 1, 4], "delays": [1.5, 2],
          "points": [[0, 1, 2], [3, 4, 5]], "door": "Room/Door", "states": ["Room/Door", "Room/Dial"],
          "partner": "Canvas/Btn", "group": ["Canvas/Btn", "Room/Dial"], "button": "Canvas/Btn"}]},
        {"name": "Door"}]})")},
           {"ui.json", Wrap(R"(
      {"name": "Canvas", "rect": {"stretch": true}, "behaviours": [{"type": "Canvas"}], "children": [
        {"name": "Btn", "rect": {"size": [10, 10]},
         "behaviours": [{"type": "Image"}, {"type": "Button", "interactable": false}, {"type": "LoaderProbe", "door": null}]}]})")}});
  // Also proves that the explicit null for "door" on Btn is a legal way to leave a reference
  // empty.
  ASSERT_TRUE(l.errs.ok()) << l.errs.Joined();
  auto* p = l.scene.Find("Room/Dial")->Get<LoaderProbe>();
  auto* other = l.scene.Find("Canvas/Btn")->Get<LoaderProbe>();
  GameObject* door = l.scene.Find("Room/Door");
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->Idx, 7);
  EXPECT_FLOAT_EQ(p->speed, 2.5f);
  EXPECT_EQ(p->label, "ダイヤル");
  EXPECT_EQ(p->target, vec3(1, 2, 3));
  // A vec4 field accepts the hex colour form as well, with the last pair 80 becoming an alpha of
  // 128/255.
  EXPECT_NEAR(p->tint.a, 128 / 255.0f, 1e-6f);
  EXPECT_EQ(p->names, std::vector<std::string>({"a", "b"}));
  EXPECT_EQ(p->digits, std::vector<int>({3, 2, 1, 4}));
  EXPECT_EQ(p->delays, std::vector<float>({1.5f, 2}));
  ASSERT_EQ(p->points.size(), 2u);
  EXPECT_EQ(p->points[1], vec3(3, 4, 5));
  EXPECT_EQ(p->door, door);
  // Lists of references keep the order of the file, and an object may refer to itself.
  EXPECT_EQ(p->states, std::vector<GameObject*>({door, p->gameObject}));
  EXPECT_EQ(p->partner, other) << "a reference into a file loaded later";
  // The list holds this very probe, so a behaviour can be its own target.
  EXPECT_EQ(p->group, std::vector<LoaderProbe*>({other, p}));
  // Btn carries an Image, a Button and a LoaderProbe. The same path therefore gives different
  // pointers for "partner" and "button", chosen by the field's type.
  EXPECT_EQ(p->button, l.scene.Find("Canvas/Btn")->Get<Button>());
  EXPECT_FALSE(p->button->interactable);
  EXPECT_EQ(other->door, nullptr);

  // Dumped back as JSON with references as paths (what `get status` shows).
  auto d = DumpFields(p);
  EXPECT_EQ(d["Idx"], 7);
  EXPECT_EQ(d["door"], "Room/Door");
  EXPECT_EQ(d["group"][0], "Canvas/Btn");
  EXPECT_EQ(d["label"], "ダイヤル");
  // An empty reference is dumped as JSON null and not as an empty path. The key was absent from
  // Btn's text, so the field kept its default.
  EXPECT_TRUE(DumpFields(other)["partner"].is_null());
}

TEST(SceneLoader, EveryFaultNamesFileObjectAndField) {
  struct Case {
    const char* what;
    std::string objects;
    std::vector<std::string> mention;  // each must appear in one error line
  } cases[] = {
      {"unknown behaviour type", R"({"name": "A", "behaviours": [{"type": "NoSuchThing"}]})",
       {"room.json", "object 'A'", "NoSuchThing", "unknown behaviour type"}},
      {"unknown object field", R"({"name": "P", "children": [{"name": "A", "colour": "#ffffff"}]})",
       {"room.json", "object 'P/A'", "field 'colour'", "unknown field"}},
      {"unknown behaviour field", R"({"name": "A", "behaviours": [{"type": "LoaderProbe", "speeed": 1}]})",
       {"object 'A'", "LoaderProbe", "field 'speeed'", "unknown field"}},
      {"unknown collider field", R"({"name": "A", "collider": {"type": "box", "radius": 1}})",
       {"object 'A'", "field 'collider.radius'"}},
      {"collider priority given a fraction", R"({"name": "A", "collider": {"type": "box", "priority": 0.5}})",
       {"object 'A'", "field 'collider.priority'", "whole number"}},
      {"unknown rect field", R"({"name": "A", "rect": {"offset": [0, 0]}})", {"object 'A'", "field 'rect.offset'"}},
      {"unknown light field", R"({"name": "A", "light": {"kind": "point", "power": 3}})",
       {"object 'A'", "field 'light.power'"}},
      {"integer field given text", R"({"name": "A", "behaviours": [{"type": "LoaderProbe", "Idx": "one"}]})",
       {"object 'A'", "field 'Idx'", "integer"}},
      {"integer field given a fraction", R"({"name": "A", "behaviours": [{"type": "LoaderProbe", "Idx": 1.5}]})",
       {"field 'Idx'", "integer"}},
      {"bool field given a number", R"({"name": "A", "behaviours": [{"type": "LoaderProbe", "flag": 1}]})",
       {"field 'flag'", "true or false"}},
      {"list of integers with a string", R"({"name": "A", "behaviours": [{"type": "LoaderProbe", "digits": [1, "2"]}]})",
       {"field 'digits'", "integers"}},
      {"reference given a number", R"({"name": "A", "behaviours": [{"type": "LoaderProbe", "door": 3}]})",
       {"field 'door'", "object path"}},
      {"position given text", R"({"name": "A", "pos": "here"})", {"object 'A'", "field 'pos'"}},
      {"active given text", R"({"name": "A", "active": "no"})", {"object 'A'", "field 'active'"}},
      {"light intensity given text", R"({"name": "A", "light": {"intensity": "bright"}})",
       {"object 'A'", "field 'light.intensity'", "number"}},
      {"shape unknown", R"({"name": "A", "shape": "cone"})", {"object 'A'", "field 'shape'"}},
      {"size without a shape", R"({"name": "A", "size": [1, 1, 1]})", {"object 'A'", "field 'size'", "shape"}},
      {"background given a number", R"({"name": "A", "shape": "sphere", "background": 1})",
       {"object 'A'", "field 'background'", "true or false"}},
      {"negative material tile", R"({"name": "A", "shape": "box", "tile": -1})", {"object 'A'", "field 'tile'", "metres"}},
      {"mesh index out of range", R"({"name": "A", "shape": "mesh", "mesh": {"positions": [0,0,0], "indices": [0, 1, 2]}})",
       {"object 'A'", "field 'mesh'", "range"}},
      {"mesh uvs of the wrong kind", R"({"name": "A", "shape": "mesh", "mesh": {"positions": [0,0,0, 1,0,0, 0,1,0], "indices": [0, 1, 2], "uvs": ["a", 0, 0, 0, 0, 0]}})",
       {"object 'A'", "field 'mesh'", "uvs"}},
      {"mesh collider without a mesh", R"({"name": "A", "shape": "box", "collider": "mesh"})",
       {"object 'A'", "field 'collider'", "mesh"}},
      {"dangling object reference", R"({"name": "A", "behaviours": [{"type": "LoaderProbe", "door": "Room/Nope"}]})",
       {"room.json", "object 'A'", "field 'door'", "no object at \"Room/Nope\""}},
      {"dangling reference in a list", R"({"name": "A", "behaviours": [{"type": "LoaderProbe", "states": ["A", "B"]}]})",
       {"object 'A'", "field 'states'", "\"B\""}},
      {"reference to an object without the behaviour", R"({"name": "A", "behaviours": [{"type": "LoaderProbe", "button": "A"}]},
          {"name": "B"})",
       {"object 'A'", "field 'button'", "has no Button"}},
      {"bad colour: five digits", R"({"name": "A", "shape": "box", "color": "#12345"})", {"object 'A'", "field 'color'"}},
      {"bad colour: not hex", R"({"name": "A", "shape": "box", "color": "#gg0000"})", {"object 'A'", "field 'color'"}},
      {"bad colour: a sign", R"({"name": "A", "shape": "box", "color": "#-10000"})", {"object 'A'", "field 'color'"}},
      {"bad colour: a name", R"({"name": "A", "behaviours": [{"type": "LoaderProbe", "tint": "red"}]})",
       {"object 'A'", "field 'tint'", "colour"}},
      {"bad colour in a light", R"({"name": "A", "light": {"color": "#12"}})", {"object 'A'", "field 'light.color'"}},
      {"missing name", R"({"pos": [0, 0, 0]})", {"room.json", "missing \"name\""}},
      {"name of the wrong kind", R"({"name": 5})", {"room.json", "missing \"name\""}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A good object after the faulty one still loads.
    Loaded l(c.objects + R"(, {"name": "After", "pos": [0, 1, 0]})");
    ASSERT_FALSE(l.errs.ok());
    bool found = false;
    for (auto& line : l.errs.list) {
      bool all = true;
      for (auto& m : c.mention) all = all && line.find(m) != std::string::npos;
      found = found || all;
    }
    EXPECT_TRUE(found) << l.errs.Joined();
    GameObject* after = l.scene.Find("After");
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->localPosition, vec3(0, 1, 0));
  }
}

TEST(SceneLoader, MalformedFiles) {
  struct Case {
    // The expected text starts with the file label, since at this level there is no object to
    // name.
    std::string text, mention;
  } cases[] = {
      {R"({"objects": [{"name": "A",}]})", "room.json: not valid JSON"},
      {R"({"objects": [)", "room.json: not valid JSON"},
      {"", "room.json: not valid JSON"},
      {R"({"things": []})", "room.json: expected {\"objects\": [...]}"},
      {R"([1, 2])", "room.json: expected {\"objects\": [...]}"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    Scene s;
    LoadErrors e;
    // Two kinds of failure share the rows: text that does not parse (a trailing comma, a cut-off
    // file, an empty one) and valid JSON without an "objects" list at the top.
    EXPECT_FALSE(LoadSceneText(s, c.text, "room.json", e));
    // Exactly one error, so a broken file does not set off a string of follow-up messages.
    ASSERT_EQ(e.list.size(), 1u);
    EXPECT_NE(e.list[0].find(c.mention), std::string::npos) << e.list[0];
    // Nothing may be added to the scene, not even the object named before the trailing comma.
    EXPECT_EQ(s.Count(), 0u);
  }
}

// Hex forms need the "#" and six or eight digits in either case; lists need three or four numbers.
// Without an alpha the result is opaque.
TEST(SceneLoader, ColourForms) {
  struct Case {
    nlohmann::json j;
    bool ok;
    // Left empty in the refused rows, where it is not compared.
    vec4 want;
  } cases[] = {
      {"#ff8000", true, {1, 128 / 255.0f, 0, 1}},
      {"#FF800040", true, {1, 128 / 255.0f, 0, 64 / 255.0f}},
      {nlohmann::json::array({0.5, 0.25, 1}), true, {0.5f, 0.25f, 1, 1}},
      {nlohmann::json::array({0.5, 0.25, 1, 0.5}), true, {0.5f, 0.25f, 1, 0.5f}},
      {"ff8000", false, {}},
      {"#ff80 0", false, {}},
      {"#+f8000", false, {}},
      {"#ff800", false, {}},
      {nlohmann::json::array({1, "a", 1}), false, {}},
      {5, false, {}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.j.dump());
    // Starts at -1, which no expected colour contains, so a component that is left unset fails.
    // This matters for the three-part forms, where alpha has to be filled with 1.
    vec4 v{-1};
    // "#ff80 0" and "#+f8000" have the right length of seven, so a length check alone is not
    // enough; number parsers that accept blanks or signs would let them through.
    EXPECT_EQ(ParseColor(c.j, v), c.ok);
    // What v holds after a refusal is not checked, so callers get no promise about it from this
    // test.
    if (c.ok) {
      for (int i = 0; i < 4; ++i) EXPECT_NEAR(v[i], c.want[i], 1e-6f);
    }
  }
}

TEST(SceneLoader, UnresolvedReferencesStayWithTheirScene) {
  // A scene loaded but dropped before its references were resolved leaves nothing
  // for the next scene to trip over.
  {
    // The inner scope destroys this scene while its reference to "Nowhere" is still waiting.
    Scene dropped;
    LoadErrors e;
    LoadSceneText(dropped, Wrap(R"({"name": "A", "behaviours": [{"type": "LoaderProbe", "door": "Nowhere"}]})"),
                  "old.json", e);
  }
  Scene s;
  LoadErrors e;
  LoadSceneText(s, Wrap(R"({"name": "B", "behaviours": [{"type": "LoaderProbe", "door": "B"}]})"), "new.json", e);
  // If waiting references were kept in a list shared between scenes, "Nowhere" would be looked up
  // here and reported as dangling.
  EXPECT_TRUE(ResolveReferences(s, e)) << e.Joined();
  EXPECT_EQ(s.Find("B")->Get<LoaderProbe>()->door, s.Find("B"));
  // Resolving twice does nothing more.
  EXPECT_TRUE(ResolveReferences(s, e));
}

TEST(SceneLoader, IndexFiles) {
  for (const char* index : {"demo_index.json", "index.json"}) {
    SCOPED_TRACE(index);
    Scene s;
    LoadErrors e;
    EXPECT_TRUE(LoadSceneIndex(s, LOCKROOM_TEST_ASSETS, index, e)) << e.Joined();
    EXPECT_GT(s.Count(), 5u);
  }
  Scene s;
  LoadErrors e;
  EXPECT_FALSE(LoadSceneIndex(s, LOCKROOM_TEST_ASSETS, "no_such_index.json", e));
  ASSERT_EQ(e.list.size(), 1u);
  EXPECT_NE(e.list[0].find("scene/no_such_index.json: cannot read the file"), std::string::npos);
}
