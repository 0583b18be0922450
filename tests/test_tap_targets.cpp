// Tap targets on the real game: viewpoint lists, per-frame gating of box and mesh
// colliders, taps through real picking, the blocker and its wait icon, the ready-made
// targets and the in-scene arrows.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <set>

#include "game_fixture.h"
#include "inventory/ItemManager.h"
#include "navigation/BlockPanel.h"
#include "navigation/Obj_Set.h"
#include "navigation/TapCameraMove.h"
#include "navigation/TapCollider.h"
#include "navigation/TapFadeCameraMove.h"
#include "inventory/TapItemGet.h"
#include "navigation/ViewpointList.h"
#include "platform/scene_loader.h"
#include "shell/FadeManager.h"
#include "test_navigation_fixture.h"

namespace {

using lr::Json;
using navtest::GameRun;

// A box target whose tap does nothing but count. The count tells a tap that reached OnTap from one
// that picking merely reported as a hit.
class CountingTap : public TapCollider {
  LR_BEHAVIOUR(CountingTap)
 public:
  int taps = 0;
  void OnTap() override { ++taps; }
};

// The same counter on the mesh family, so that AddTarget can place either kind and the gating and
// tap tests hold both to the same rules.
class CountingMeshTap : public MeshCollider {
  LR_BEHAVIOUR(CountingMeshTap)
 public:
  int taps = 0;
  void OnTap() override { ++taps; }
};

// A puzzle tap with its own per-frame work that does not call the base.
class BusyTap : public TapCollider {
  LR_BEHAVIOUR(BusyTap)
 public:
  int updates = 0;
  // Hides the base Update on purpose. If the gating lived only in TapCollider's own Update, a
  // target like this one would never be switched.
  void Update() override { ++updates; }
};

// An in-scene arrow that notes what the screen showed when it appeared.
class ProbeArrow : public TapCameraMove {
  LR_BEHAVIOUR(ProbeArrow)
 public:
  float fovSeen = 0;
  bool backSeen = false;
  // The values have to be taken here: once the command has returned, the camera and buttons are in
  // their final state and no longer tell in which order they were set. A later activation
  // overwrites an earlier one, so the fields describe the latest appearance.
  void OnEnable() override {
    fovSeen = lr::E().MainCamera()->fieldOfView;
    backSeen = CameraManager::Instance->ButtonBack->activeSelf();
  }
};

// ------------------------------------------------------------------ viewpoint lists

struct ListCase {
  const char* list;
  const char* view;
  bool allowed;
};

// Runs the list grammar as a table: pieces are split at ';' and compared whole, and no piece is
// trimmed, so " Pie" does not allow "Pie".
TEST(TapTargetList, Forms) {
  const ListCase cases[] = {
      {"Any", "Room1Start", true},
      {"Any", "Title", true},
      {"Pie", "Pie", true},
      {"Pie", "pie", false},           // exact, case-sensitive
      {"Horo", "HoroBtn", false},      // a name inside another is no match
      {"HoroBtn", "Horo", false},
      {"Pie;TableArea", "Pie", true},
      {"Pie;TableArea", "TableArea", true},
      {"Pie;TableArea", "Btn01", false},
      {"Pie;TableArea", "Pie;TableArea", false},
      {"Pie;", "Pie", true},
      {"Pie;", "", false},             // the empty piece matches nothing
      {";Pie", "Pie", true},
      {"Pie;;TableArea", "TableArea", true},
      {";", "", false},
      {"", "", false},
      {"Any;Pie", "Room1Start", false},  // "Any" only alone
      {"Any;Pie", "Pie", true},
      {" Pie", "Pie", false},
  };
  for (const ListCase& c : cases) {
    // A new list for each row, so that no row is answered from the parse of the row before.
    ViewpointList l;
    EXPECT_EQ(l.Allows(c.list, c.view), c.allowed) << "\"" << c.list << "\" at \"" << c.view << "\"";
  }
}

// Allows is asked for every target on every frame, so the split text is kept and compared with the
// text passed in. The parse counter makes that visible.
TEST(TapTargetList, ParsedOnceUntilTheTextChanges) {
  ViewpointList l;
  std::string text = "Pie;TableArea;Btn01";
  for (int i = 0; i < 1000; ++i) {
    // Odd rounds ask for "Pie" and even ones for "Btn01", so hits on different pieces and the miss
    // below share one parse: 2000 questions, parses() still 1.
    EXPECT_TRUE(l.Allows(text, i % 2 ? "Pie" : "Btn01"));
    EXPECT_FALSE(l.Allows(text, "Room1Start"));
  }
  EXPECT_EQ(l.parses(), 1);
  EXPECT_EQ(l.Names(text), (std::vector<std::string>{"Pie", "TableArea", "Btn01"}));
  text = "Room1Start";  // a sequence may retarget a tap by changing the text
  EXPECT_TRUE(l.Allows(text, "Room1Start"));
  EXPECT_FALSE(l.Allows(text, "Pie"));
  // One parse for each text. The Names call on the old text and the second question on the new one
  // added none.
  EXPECT_EQ(l.parses(), 2);
}

// ------------------------------------------------------------------ in the room

// A small box (or mesh) 0.8 in front of the camera of `view`.
template <class T>
T* AddTarget(GameRun& run, const std::string& name, const std::string& view, const std::string& list,
             bool mesh = false) {
  // `view` must be a key of the viewpoint table, since at() throws on an unknown name.
  const auto& row = run.cm().CameraPositionInfoes.at(view);
  lr::GameObject* g = run.engine().scene.Create(name);
  // Straight ahead along the viewpoint's own rotation, so the target's centre lies in the middle
  // of the picture there. Targets made for the same view share this spot and overlap, which
  // matters to a test that taps one of them.
  g->SetWorldPosition(row.Position + lr::Forward(lr::EulerToQuat(row.Rotate)) * 0.8f);
  g->collider = std::make_unique<lr::Collider>();
  g->collider->size = {0.2f, 0.2f, 0.2f};
  if (mesh) {
    g->collider->kind = lr::ColliderKind::Mesh;
    auto m = std::make_shared<lr::MeshData>();
    float h = 0.1f;
    // The bits of i choose the corner: bit 0 the sign of x, bit 1 of y, bit 2 of z. For example i
    // = 5 (binary 101) gives (h, -h, h). The index list below relies on this numbering.
    for (int i = 0; i < 8; ++i) m->positions.push_back({i & 1 ? h : -h, i & 2 ? h : -h, i & 4 ? h : -h});
    // Two triangles for each of the six faces, 36 indices. The first six use corners 0 to 3, where
    // bit 2 is clear, and so form the face at z = -h.
    m->indices = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1, 2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
    g->collider->mesh = m;
  }
  T* t = g->Add<T>();
  // The list is set only after the behaviour was added. Tests that look at the collider therefore
  // move to a viewpoint first, which makes the gate read the new text.
  t->EnableCameraPositionName = list;
  return t;
}

// Walks the whole viewpoint table through the driver and reads the collider flag itself, without
// picking, so another object in front of the target cannot change the answer. The game is left at
// the last viewpoint in the table's order; go to the wanted one again before testing anything
// else.
std::set<std::string> EnabledAt(GameRun& run, lr::GameObject* g) {
  std::set<std::string> out;
  for (const auto& [name, row] : run.cm().CameraPositionInfoes) {
    run.Cmd("goto " + name);
    if (g->collider->enabled) out.insert(name);
  }
  return out;
}

TEST(TapTargets, GatedByTheirViewpointList) {
  struct Case {
    const char* list;
    std::set<std::string> views;  // empty: every viewpoint
    bool mesh;
  };
  const Case cases[] = {
      {"Pie;TableArea", {"Pie", "TableArea"}, false},
      {"Pie;", {"Pie"}, false},
      {"Horo", {"Horo"}, false},
      {"Pie;TableArea", {"Pie", "TableArea"}, true},  // a pie piece: a mesh collider
      {"Any", {}, false},
  };
  // One game serves all cases, as each case already visits every viewpoint. The running number k
  // keeps the object names distinct.
  GameRun run("tap");
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.list) + (c.mesh ? " (mesh)" : ""));
    std::string name = "Target" + std::to_string(k++);
    // The two AddTarget calls return unrelated pointer types, so each branch goes on to gameObject
    // to give the conditional a common type.
    lr::GameObject* g = c.mesh ? AddTarget<CountingMeshTap>(run, name, "Pie", c.list, true)->gameObject
                               : AddTarget<CountingTap>(run, name, "Pie", c.list)->gameObject;
    auto got = EnabledAt(run, g);
    // The names in `got` are distinct keys of the same table, so an equal count means that no
    // viewpoint was left out.
    if (c.views.empty()) EXPECT_EQ(got.size(), run.cm().CameraPositionInfoes.size());
    else EXPECT_EQ(got, c.views);
    g->SetActive(false);
  }
}

TEST(TapTargets, TapsReachOnlyTheEnabledTargetThroughPicking) {
  GameRun run("tap");
  // The two targets stand before different viewpoints and their lists share no name, so at most
  // one of them is enabled at a time.
  auto* box = AddTarget<CountingTap>(run, "BoxTarget", "Pie", "Pie;TableArea");
  auto* mesh = AddTarget<CountingMeshTap>(run, "MeshTarget", "Btn01", "Btn01", true);
  run.Cmd("goto Pie");
  Json a = run.Cmd("tap BoxTarget");
  EXPECT_EQ(a["hit"], "BoxTarget");
  EXPECT_EQ(box->taps, 1);
  // Not at a viewpoint of its list: the driver refuses, and a finger on the spot picks nothing.
  run.Cmd("goto Btn01");
  Json refused = run.Cmd("tap BoxTarget", false);
  EXPECT_FALSE(refused["ok"]);
  EXPECT_NE(refused["error"].get<std::string>().find("not tappable at \"Btn01\""), std::string::npos);
  EXPECT_EQ(run.Cmd("tap MeshTarget")["hit"], "MeshTarget");
  EXPECT_EQ(mesh->taps, 1);
  EXPECT_EQ(box->taps, 1);
  // Behind the blocker nothing reaches a target.
  run.block().ShowBlockNoIcon();
  // The blocker gives a different answer from a wrong viewpoint: the reply carries a `blocked`
  // flag, and the target's count stays at 1.
  Json blocked = run.Cmd("tap MeshTarget");
  EXPECT_EQ(blocked["blocked"], true);
  mesh->gameObject->Click();  // even a click that bypasses picking
  EXPECT_EQ(mesh->taps, 1);
  // Lifted before the last check, so that only the inactive object can explain the refusal.
  run.block().HideBlock();
  // An inactive object is never tappable.
  mesh->gameObject->SetActive(false);
  EXPECT_FALSE(run.Cmd("tap MeshTarget", false)["ok"]);
}

// Both targets occupy the same spot, which does no harm here because nothing is tapped; only their
// collider flags are read and forced.
TEST(TapTargets, GatingRunsEveryFrameAndAfterEveryMove) {
  GameRun run("tap");
  auto* t = AddTarget<CountingTap>(run, "T", "Pie", "Pie");
  auto* busy = AddTarget<BusyTap>(run, "Busy", "Pie", "Pie");
  // Plain pointers into colliders that the game objects own, usable only while the run and its
  // objects exist.
  lr::Collider* c = t->gameObject->collider.get();
  lr::Collider* cb = busy->gameObject->collider.get();
  run.Cmd("goto Pie");
  EXPECT_TRUE(c->enabled);
  // Forced to the wrong state without a move, so only a check made on each frame can put it right.
  // A gate that ran on viewpoint changes alone would leave both off.
  c->enabled = cb->enabled = false;
  run.Frames(1);
  EXPECT_TRUE(c->enabled);
  EXPECT_TRUE(cb->enabled);  // gated although its Update does not call the base
  // Shows that the override really ran, so the enabled collider was not the work of an inherited
  // Update.
  EXPECT_GT(busy->updates, 0);
  // A press is followed at once by the new state, before any frame runs.
  run.Cmd("press BtnFooter_Back");
  EXPECT_EQ(run.Get("view"), "TableArea");
  EXPECT_FALSE(c->enabled);
  EXPECT_FALSE(cb->enabled);
  // The same in the other direction: a collider switched on at a viewpoint outside its list is off
  // again after one frame.
  c->enabled = true;
  run.Frames(1);
  EXPECT_FALSE(c->enabled);
}

TEST(TapTargets, CameraMoveTargetGoesWhereItSays) {
  GameRun run("tap");
  AddTarget<TapCameraMove>(run, "ToPC1", "Room1Desk", "Room1Desk")->MovePositionName = "PC1Area";
  // The "-m" ending asks for a glide and is not part of the viewpoint's name: the view reads
  // "Sector2Right" afterwards.
  AddTarget<TapCameraMove>(run, "ToRight", "Sector2Center", "Sector2Center")->MovePositionName = "Sector2Right-m";
  // "Any" as a destination means back to the viewpoint the player came from.
  AddTarget<TapCameraMove>(run, "Return", "Gravity", "Gravity")->MovePositionName = "Any";
  run.Cmd("goto Room1Desk");
  run.Cmd("tap TapCameraMove:PC1Area");  // selected by its target viewpoint
  EXPECT_EQ(run.Get("view"), "PC1Area");
  EXPECT_EQ(run.Get("arrows")["back"], true);
  run.Cmd("goto Sector2Center");
  run.Cmd("tap ToRight");
  // The view already has its new name while the glide is still running; the blocker is what keeps
  // taps away until it ends.
  EXPECT_EQ(run.Get("view"), "Sector2Right");
  EXPECT_TRUE(run.block().IsBlocking());  // a glide
  run.Wait(1.25);
  EXPECT_FALSE(run.block().IsBlocking());
  run.Cmd("goto Sector3SemiLeft");
  // Moves on from Sector3SemiLeft through the camera manager itself, so that is the viewpoint the
  // Return target must lead back to.
  run.cm().ChangeCameraPosition(std::string("Gravity"));
  run.Cmd("tap Return");
  EXPECT_EQ(run.Get("view"), "Sector3SemiLeft");
}

TEST(TapTargets, FadeMoveTargetVisitsItsViewpointsBehindTheFade) {
  GameRun run("tap");
  auto* t = AddTarget<TapFadeCameraMove>(run, "ToOutside", "Suit", "Suit");
  // A list of stops in order; the last one is where the player ends up. The selector below names
  // the target by its first stop.
  t->MovePositionName = {"Suit_Act", "Out1"};
  run.Cmd("goto Suit");
  run.Cmd("tap TapFadeCameraMove:Suit_Act");
  EXPECT_TRUE(run.block().IsBlocking());
  std::set<std::string> seen;
  // Steps 360 single frames and notes the view after each. Suit_Act is only a stop on the way, so
  // a look at the end alone would miss it.
  for (int i = 0; i < 60 * 6; ++i) {
    run.Frames(1);
    seen.insert(run.cm().CurrentPositionName);
  }
  EXPECT_TRUE(seen.count("Suit_Act"));
  EXPECT_EQ(run.Get("view"), "Out1");
  EXPECT_FALSE(run.block().IsBlocking());
}

TEST(TapTargets, InSceneArrowsShowOnlyAtTheirOneViewpoint) {
  GameRun run("tap");
  auto* a = AddTarget<TapCameraMove>(run, "ArrowA", "Room1Start", "Room1Start");
  auto* b = AddTarget<TapCameraMove>(run, "ArrowB", "Room1Start", "Room1Start;Room1Desk");
  auto* f = AddTarget<TapFadeCameraMove>(run, "ArrowF", "Room1Desk", "Room1Desk");
  a->MovePositionName = b->MovePositionName = "Room1Door";
  f->MovePositionName = {"Room1Door"};
  // Being listed here makes a target an arrow: the camera manager then switches the whole object
  // on and off, where an ordinary target only has its collider gated.
  run.cm().Arrows = {a, b};
  run.cm().ArrowsFade = {f};
  run.Cmd("goto Room1Start");
  EXPECT_TRUE(a->gameObject->activeSelf());
  EXPECT_FALSE(b->gameObject->activeSelf());  // a list never belongs to one viewpoint
  EXPECT_FALSE(f->gameObject->activeSelf());
  run.Cmd("goto Room1Desk");
  EXPECT_FALSE(a->gameObject->activeSelf());
  EXPECT_FALSE(b->gameObject->activeSelf());
  EXPECT_TRUE(f->gameObject->activeSelf());
  run.Cmd("goto Room1Start");
  // ArrowB stands on the same spot but is inactive, so the tap can only find ArrowA.
  run.Cmd("tap ArrowA");
  EXPECT_EQ(run.Get("view"), "Room1Door");
  EXPECT_FALSE(a->gameObject->activeSelf());
}

TEST(TapTargets, ArrowsAppearAfterButtonsAndFieldOfView) {
  GameRun run("tap");
  auto* probe = AddTarget<ProbeArrow>(run, "Probe", "MeterBtn_Before", "MeterBtn_Before");
  run.cm().Arrows = {probe};
  // OnEnable fires when an inactive object becomes active, so the probe must first be hidden at
  // another viewpoint. The assertion guards that precondition.
  run.Cmd("goto Room1Start");
  ASSERT_FALSE(probe->gameObject->activeSelf());
  run.Cmd("goto MeterBtn_Before");
  ASSERT_TRUE(probe->gameObject->activeSelf());
  // 33 * 0.92 = 30.36, to be met already inside OnEnable. An arrow shown before the camera was set
  // would have noted the field of view of Room1Start.
  EXPECT_NEAR(probe->fovSeen, 33 * 0.92f, 1e-4f);  // already the new viewpoint's
  EXPECT_TRUE(probe->backSeen);
}

// `where` answers with real viewpoints only: the empty piece after a trailing ';' and the unknown
// name "Piee" are dropped, while "Any" is given back as it is.
TEST(TapTargets, DriverWhereAndSelectorKeys) {
  GameRun run("tap");
  AddTarget<CountingTap>(run, "ListTarget", "Pie", "Pie;TableArea;");
  AddTarget<CountingTap>(run, "AnyTarget", "Pie", "Any");
  AddTarget<CountingTap>(run, "TypoTarget", "Pie", "Piee;Pie");
  // The selector drops the "-m" as well, so this target is found below as "Out1", its first stop.
  AddTarget<TapFadeCameraMove>(run, "Fade", "Suit", "Suit")->MovePositionName = {"Out1-m", "Out2"};
  AddTarget<TapItemGet>(run, "Wrench", "Wrench", "Wrench")->item_Name = "Wrench";
  EXPECT_EQ(run.Get("where ListTarget"), (Json{"Pie", "TableArea"}));
  EXPECT_EQ(run.Get("where AnyTarget"), (Json{"Any"}));
  EXPECT_EQ(run.Get("where TypoTarget"), (Json{"Pie"}));
  EXPECT_EQ(run.Get("where TapFadeCameraMove:Out1"), (Json{"Suit"}));
  EXPECT_EQ(run.Get("where TapItemGet:Wrench"), (Json{"Wrench"}));
  run.Cmd("goto Room1Start");
  EXPECT_EQ(run.Cmd("tap ListTarget", false)["error"], "\"ListTarget\" is not tappable at \"Room1Start\"");
}

TEST(TapTargets, SceneDataBindsTheirFields) {
  // A bare scene without a game: the test covers only how the text fills the behaviours' fields.
  lr::Scene scene;
  lr::LoadErrors errors;
  const char* text = R"({"objects": [
    {"name": "A"}, {"name": "B"},
    {"name": "Set", "behaviours": [{"type": "Obj_Set", "Objs": ["A", "B"]}]},
    {"name": "Move", "collider": "box", "behaviours": [
      {"type": "TapCameraMove", "EnableCameraPositionName": "Room1Desk", "MovePositionName": "PC1Area-m"}]},
    {"name": "Fade", "collider": "box", "behaviours": [
      {"type": "TapFadeCameraMove", "EnableCameraPositionName": "Suit", "MovePositionName": ["Suit_Act", "Out1"]}]},
    {"name": "Item", "collider": "box", "behaviours": [
      {"type": "TapItemGet", "EnableCameraPositionName": "Wrench", "item_Name": "Wrench"}]},
    {"name": "Piece", "shape": "mesh", "collider": "mesh",
     "mesh": {"positions": [0,0,0, 1,0,0, 0,1,0], "indices": [0,1,2]}, "behaviours": [
      {"type": "MeshCollider", "EnableCameraPositionName": "Pie;TableArea"}]}
  ]})";
  ASSERT_TRUE(lr::LoadSceneText(scene, text, "test", errors)) << errors.Joined();
  // The second step, after all objects exist: Objs holds names in the text and pointers in the
  // behaviour. Both steps are asserted because the lines below dereference what they find.
  ASSERT_TRUE(lr::ResolveReferences(scene, errors)) << errors.Joined();
  auto* set = scene.Find("Set")->Get<Obj_Set>();
  ASSERT_EQ(set->Objs.size(), 2u);
  EXPECT_EQ(set->Objs[1], scene.Find("B"));
  auto* move = scene.Find("Move")->Get<TapCameraMove>();
  EXPECT_EQ(move->EnableCameraPositionName, "Room1Desk");
  // The "-m" stays in the loaded field; it is read when the move is made, not at loading.
  EXPECT_EQ(move->MovePositionName, "PC1Area-m");
  EXPECT_EQ(scene.Find("Fade")->Get<TapFadeCameraMove>()->MovePositionName,
            (std::vector<std::string>{"Suit_Act", "Out1"}));
  EXPECT_EQ(scene.Find("Item")->Get<TapItemGet>()->item_Name, "Wrench");
  EXPECT_EQ(scene.Find("Piece")->Get<MeshCollider>()->EnableCameraPositionName, "Pie;TableArea");
}

}  // namespace

namespace {

TEST(TapTargets, ItemPickUpWaitsForAFreeSlot) {
  GameRun run("tap");
  ItemManager* items = ItemManager::Instance;
  ASSERT_NE(items, nullptr);
  auto* wrench = AddTarget<TapItemGet>(run, "WrenchObj", "Wrench", "Wrench");
  wrench->item_Name = "Wrench";
  // Six items fill the bar. The assertion below makes sure of it, as the refusal being tested
  // depends on a full bar.
  for (const char* n : {"Card1", "Card2", "Card3", "Card4", "Tablet", "Book"}) items->GetItemNoSE(n);
  ASSERT_TRUE(items->isItemMax());
  std::string carried = run.record().getItems;
  run.Cmd("goto Wrench");
  // Reading the sounds empties the list, so the later check sees only what the refused tap played.
  run.Get("sounds");
  run.Cmd("tap TapItemGet:Wrench");
  EXPECT_TRUE(wrench->gameObject->activeSelf());  // stays in the room
  EXPECT_EQ(run.record().getItems, carried);
  EXPECT_FALSE(run.record().isGetWrench);
  EXPECT_TRUE(run.Get("sounds").empty());
  // Once a slot is free the same tap picks it up.
  items->DeleteItem("Book");
  run.Cmd("tap TapItemGet:Wrench");
  EXPECT_FALSE(wrench->gameObject->activeSelf());
  // Book has left the record and Wrench is appended at the end, each name followed by ';'. The
  // other items keep their order.
  EXPECT_EQ(run.record().getItems, "Card1;Card2;Card3;Card4;Tablet;Wrench;");
  EXPECT_TRUE(run.record().isGetWrench);
  Json s = run.Get("sounds");
  // Asserted, since the next line reads the first element.
  ASSERT_FALSE(s.empty());
  EXPECT_EQ(s[0]["name"], "ItemGet");
  EXPECT_FALSE(run.Cmd("tap TapItemGet:Wrench", false)["ok"]);  // gone
}

}  // namespace

// ------------------------------------------------------------------ the wait icon

namespace {

class WaitIcon : public gametest::GameTest {
 protected:
  void SetUp() override {
    FreshDir("wait");
    StartApp();
    NewGame();
  }
  bool Icon() { return Value("get blocker")["icon"].get<bool>(); }
  // Frames until the blocker falls (at most `seconds`); when the icon first showed, -1 never.
  double IconShowsAfter(double seconds) {
    double shown = -1;
    for (double t = 0; t < seconds && Blocked(); t += 1.0 / 60) {
      if (shown < 0 && Icon()) shown = t;
      Cmd("frames 1");
    }
    return shown;
  }
};

// Raised without its icon, the blocker shows it once taps have been kept out for half a
// second of a still picture; lowered, both go.
TEST_F(WaitIcon, ShowsAfterHalfASecondOfAStillPictureAndGoesWithTheBlocker) {
  Cmd("goto Room1Start");
  BlockPanel::Instance->ShowBlockNoIcon();
  Wait(0.45);
  EXPECT_FALSE(Icon());
  Wait(0.1);
  EXPECT_TRUE(Icon());
  BlockPanel::Instance->HideBlock();
  EXPECT_EQ(Value("get blocker"), (Json{{"panel", false}, {"icon", false}}));
  // Raised again: the half second counts from the new raise.
  Wait(1);
  BlockPanel::Instance->ShowBlockNoIcon();
  Wait(0.45);
  EXPECT_FALSE(Icon());
  BlockPanel::Instance->HideBlock();
}

// A glide between hub views, and a fade, show the player the game is busy: no icon.
TEST_F(WaitIcon, NotWhileTheCameraGlidesOrTheScreenFades) {
  Cmd("goto Sector2Center");
  Cmd("press BtnFooter_Left");
  ASSERT_TRUE(Blocked());
  EXPECT_EQ(IconShowsAfter(3), -1) << "the glide shows the wait";
  Cmd("goto Suit");
  Cmd("set isClearGravity true");
  FadeManager::Instance->FadeChangePositon({"Out1"});
  EXPECT_EQ(IconShowsAfter(8), -1) << "the fade shows the wait";
}

// The long waits of play: a push on the gravity board (the boxes settle for seconds), a ring
// turn (over a second); the icon comes half a second in.
TEST_F(WaitIcon, ShowsDuringAGravityPushAndARingTurn) {
  RaiseGravityBoard();
  ASSERT_EQ(View(), "Sector3SemiLeft_Air");
  ASSERT_FALSE(Blocked());
  Tap("Gravity_Tap:6");
  EXPECT_NEAR(IconShowsAfter(10), 0.5, 0.05);
  EXPECT_FALSE(Icon());

  Cmd("set isClearHandle true");
  Cmd("goto RingStar");
  Tap("Ring_Tap:0");
  EXPECT_NEAR(IconShowsAfter(3), 0.5, 0.05);
}

}  // namespace

// ------------------------------------------------------------------ presses that show

namespace {

class Presses : public gametest::GameTest {
 protected:
  void SetUp() override {
    FreshDir("press");
    StartApp();
    NewGame();
  }
  // Where the key and everything on it stand and how they look (active, colour).
  std::string Look(lr::GameObject* g) {
    std::string out;
    std::function<void(lr::GameObject*)> walk = [&](lr::GameObject* o) {
      const lr::vec3 p = o->WorldPosition();
      char buf[160];
      const lr::vec4 c = o->renderer ? o->renderer->material.color : lr::vec4(0);
      std::snprintf(buf, sizeof buf, "%s %d %.4f %.4f %.4f %.3f %.3f %.3f;", o->name.c_str(), o->activeSelf() ? 1 : 0, p.x,
                    p.y, p.z, c.r, c.g, c.b);
      out += buf;
      for (auto* k : o->children) walk(k);
    };
    walk(g);
    return out;
  }
};

// Every kind of key shows its press in a picture taken a tenth of a second after the tap,
// the keys that only record a sequence among them, and is back at rest soon after.
TEST_F(Presses, EveryKeyStillShowsItsPressATenthOfASecondLater) {
  struct Case {
    const char* view;
    const char* tap;
    const char* flags;  // set before the tap ("" none)
  } cases[] = {
      {"LRBtn_Before", "LRBtn_Tap:1", ""},                              // the arrows (push)
      {"WindowStarBtn", "WinStarBtn_Tap:2", "isClearWindowStar"},       // the star buttons (flash)
      {"DoorBtn", "DoorBtn_Tap:3", ""},                                 // the dice keys (deep push)
      {"NoBtn", "NoBtn_Tap:1", ""},                                     // the keypad (swap)
      {"HexaBtn", "HexaBtn_Tap:0", "isClearHexa"},                      // a light, 0.1 s in its row
      {"MarsBtn", "Mars_Tap:1", ""},                                    // the star dial's keys (its own push)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tap);
    if (*c.flags) Cmd(std::string("set ") + c.flags + " true");
    Cmd(std::string("goto ") + c.view);
    Cmd("frames 1");
    const std::string hit = Cmd(std::string("tap ") + c.tap)["hit"].get<std::string>();
    // The tapped key: the object of that name under its lock.
    lr::GameObject* lock = app_->engine->scene.Find(Value(std::string("get status ") + c.tap)["JudgeClass"].get<std::string>());
    ASSERT_NE(lock, nullptr);
    lr::GameObject* key = nullptr;
    std::function<void(lr::GameObject*)> find = [&](lr::GameObject* o) {
      if (!key && o->name == hit) key = o;
      for (auto* k : o->children) find(k);
    };
    find(lock);
    ASSERT_NE(key, nullptr) << hit;
    const std::string pressed = Look(key);
    Wait(0.1);
    EXPECT_EQ(Look(key), pressed) << "the press is gone after a tenth of a second";
    Wait(1.0);
    EXPECT_NE(Look(key), pressed) << "the key never came back";
  }
}

}  // namespace
