#include "platform/scene_loader.h"

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

#include "platform/device.h"
#include "platform/json_text.h"
#include "platform/ui.h"

namespace lr {

using nlohmann::json;

// Objects nest this many generations at most; the game's interface uses 7.
constexpr int kMaxChildDepth = 40;

// A JSON number that fits a float (a double such as 1e300 does not).
static bool GetFloat(const json& j, float& out) {
  if (!j.is_number()) return false;
  const double d = j.get<double>();
  if (!jsontext::FitsFloat(d)) return false;
  out = float(d);
  return true;
}

static bool GetInt(const json& j, int& out) {
  if (j.is_number_unsigned()) {
    if (j.get<uint64_t>() > uint64_t(std::numeric_limits<int>::max())) return false;
  } else if (j.is_number_integer()) {
    const int64_t v = j.get<int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
  } else {
    return false;
  }
  out = j.get<int>();
  return true;
}

std::string LoadErrors::Joined() const {
  std::string s;
  for (auto& e : list) s += e + "\n";
  return s;
}

bool ParseColor(const json& j, vec4& out) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    unsigned v[4] = {0, 0, 0, 255};
    auto nib = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
      int hi = nib(s[1 + i * 2]), lo = nib(s[2 + i * 2]);
      if (hi < 0 || lo < 0) return false;  // strtoul would take signs and spaces
      v[i] = unsigned(hi * 16 + lo);
    }
    out = vec4(v[0], v[1], v[2], v[3]) / 255.0f;
    return true;
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    vec4 c(1.0f);
    for (size_t i = 0; i < j.size(); ++i)
      if (!GetFloat(j[i], c[int(i)])) return false;
    out = c;
    return true;
  }
  return false;
}

static bool ParseVec(const json& j, vec3& out, size_t minN = 3) {
  if (!j.is_array() || j.size() < minN || j.size() > 3) return false;
  vec3 v{0};
  for (size_t i = 0; i < j.size(); ++i) {
    if (!GetFloat(j[i], v[int(i)])) return false;
  }
  out = v;
  return true;
}

static bool ParseVec2(const json& j, vec2& out) {
  vec2 v;
  if (!j.is_array() || j.size() != 2 || !GetFloat(j[0], v.x) || !GetFloat(j[1], v.y)) return false;
  out = v;
  return true;
}

// ------------------------------------------------------------------ pending references

struct PendingRef {
  // Not owned: the behaviour must still be alive when ResolveReferences runs.
  Behaviour* owner;
  std::string field;
  // One path for a single reference, any number for a list; empty only for an empty list.
  std::vector<std::string> paths;
  std::string where;  // for messages
};

// References wait on the scene they belong to, so that a scene dropped before
// ResolveReferences leaves nothing behind for the next one.
static std::vector<PendingRef>& Pending(Scene& scene) {
  // Created on first use. The cast below is unchecked, so loaderState must hold nothing but this
  // vector.
  if (!scene.loaderState) scene.loaderState = std::make_shared<std::vector<PendingRef>>();
  return *std::static_pointer_cast<std::vector<PendingRef>>(scene.loaderState);
}

// Writes JSON values into fields; records unknown keys and type errors.
class LoadVisitor : public FieldVisitor {
 public:
  LoadVisitor(const json& j, std::string where, LoadErrors& errs, Behaviour* owner, std::vector<PendingRef>& pending)
      : j_(j), where_(std::move(where)), errs_(errs), owner_(owner), pending_(pending) {}
  // The names that Fields asked for, whether or not the JSON had them. LoadObject compares the
  // JSON keys with this map afterwards to find unknown ones.
  std::map<std::string, bool> seen;

  void Err(const char* name, const std::string& msg) {
    errs_.list.push_back(where_ + ": field '" + name + "': " + msg);
  }
  const json* Get(const char* name) {
    seen[name] = true;
    auto it = j_.find(name);
    if (it == j_.end()) return nullptr;
    return &*it;
  }
  void Field(const char* n, bool& v) override {
    if (auto* x = Get(n)) {
      if (x->is_boolean()) v = x->get<bool>(); else Err(n, "expected true or false");
    }
  }
  void Field(const char* n, int& v) override {
    if (auto* x = Get(n)) {
      if (!GetInt(*x, v)) Err(n, x->is_number_integer() ? "integer out of range" : "expected an integer");
    }
  }
  void Field(const char* n, float& v) override {
    if (auto* x = Get(n)) {
      if (!GetFloat(*x, v)) Err(n, x->is_number() ? "number out of range" : "expected a number");
    }
  }
  void Field(const char* n, std::string& v) override {
    if (auto* x = Get(n)) {
      if (x->is_string()) v = x->get<std::string>(); else Err(n, "expected a string");
    }
  }
  void Field(const char* n, vec3& v) override {
    if (auto* x = Get(n)) {
      if (!ParseVec(*x, v, 2)) Err(n, "expected [x, y, z]");
    }
  }
  void Field(const char* n, vec4& v) override {
    if (auto* x = Get(n)) {
      if (!ParseColor(*x, v)) Err(n, "expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]");
    }
  }
  template <class T, class Take>
  void List(const char* n, std::vector<T>& v, Take take, const char* what) {
    if (auto* x = Get(n)) {
      if (!x->is_array()) {
        Err(n, std::string("expected a list of ") + what);
        return;
      }
      std::vector<T> out;
      for (auto& e : *x) {
        T one{};
        if (!take(e, one)) {
          Err(n, std::string("expected a list of ") + what);
          return;
        }
        out.push_back(std::move(one));
      }
      v = out;
    }
  }
  void Field(const char* n, std::vector<std::string>& v) override {
    List(n, v, [](const json& e, std::string& o) { return e.is_string() && (o = e.get<std::string>(), true); },
         "strings");
  }
  void Field(const char* n, std::vector<int>& v) override { List(n, v, GetInt, "integers (32-bit)"); }
  void Field(const char* n, std::vector<float>& v) override { List(n, v, GetFloat, "numbers (32-bit floats)"); }
  void Field(const char* n, std::vector<vec3>& v) override {
    if (auto* x = Get(n)) {
      if (!x->is_array()) return Err(n, "expected a list of [x, y, z]");
      std::vector<vec3> out;
      for (auto& e : *x) {
        vec3 p;
        if (!ParseVec(e, p)) return Err(n, "expected a list of [x, y, z]");
        out.push_back(p);
      }
      v = out;
    }
  }
  void Ref(const char* n, bool many) {
    auto* x = Get(n);
    if (!x) return;
    PendingRef p{owner_, n, {}, where_};
    if (!many) {
      if (x->is_null()) return;
      if (!x->is_string()) return Err(n, "expected an object path");
      p.paths.push_back(x->get<std::string>());
    } else {
      if (!x->is_array()) return Err(n, "expected a list of object paths");
      for (auto& e : *x) {
        if (!e.is_string()) return Err(n, "expected a list of object paths");
        p.paths.push_back(e.get<std::string>());
      }
    }
    pending_.push_back(std::move(p));
  }
  void Field(const char* n, GameObject*&) override { Ref(n, false); }
  void Field(const char* n, std::vector<GameObject*>&) override { Ref(n, true); }
  void FieldBehaviour(const char* n, Behaviour*&, const char*) override { Ref(n, false); }
  void FieldBehaviours(const char* n, std::vector<Behaviour*>&, const char*) override { Ref(n, true); }

 private:
  const json& j_;
  std::string where_;
  LoadErrors& errs_;
  Behaviour* owner_;
  std::vector<PendingRef>& pending_;
};

// Second pass: only reference fields, resolved against the scene.
class ResolveVisitor : public FieldVisitor {
 public:
  // Carries a single reference. Fields runs through all of the owner's fields, and only the one
  // whose name matches p_.field is written.
  ResolveVisitor(Scene& s, const PendingRef& p, LoadErrors& e) : scene_(s), p_(p), errs_(e) {}
  // Plain values were set in the first pass and must not change now, so these do nothing.
  void Field(const char*, bool&) override {}
  void Field(const char*, int&) override {}
  void Field(const char*, float&) override {}
  void Field(const char*, std::string&) override {}
  void Field(const char*, vec3&) override {}
  void Field(const char*, vec4&) override {}
  void Field(const char*, std::vector<std::string>&) override {}
  void Field(const char*, std::vector<int>&) override {}
  void Field(const char*, std::vector<float>&) override {}
  void Field(const char*, std::vector<vec3>&) override {}
  GameObject* Find(const std::string& path) {
    GameObject* g = scene_.Find(path);
    if (!g) errs_.list.push_back(p_.where + ": field '" + p_.field + "': no object at \"" + path + "\"");
    return g;
  }
  // Reports two different failures: no object at the path, which Find records, or an object that
  // lacks a behaviour of the wanted type.
  Behaviour* FindB(const std::string& path, const char* type) {
    GameObject* g = Find(path);
    if (!g) return nullptr;
    Behaviour* b = g->GetByType(type);
    if (!b)
      errs_.list.push_back(p_.where + ": field '" + p_.field + "': object \"" + path + "\" has no " + type);
    return b;
  }
  void Field(const char* n, GameObject*& v) override {
    if (p_.field == n && !p_.paths.empty()) v = Find(p_.paths[0]);
  }
  void Field(const char* n, std::vector<GameObject*>& v) override {
    if (p_.field != n) return;
    v.clear();
    // A path that is not found adds a null, so the entries keep the positions they have in the
    // JSON list. Code that walks the list has to expect nulls.
    for (auto& p : p_.paths) v.push_back(Find(p));
  }
  void FieldBehaviour(const char* n, Behaviour*& v, const char* type) override {
    if (p_.field == n && !p_.paths.empty()) v = FindB(p_.paths[0], type);
  }
  void FieldBehaviours(const char* n, std::vector<Behaviour*>& v, const char* type) override {
    if (p_.field != n) return;
    v.clear();
    for (auto& p : p_.paths) v.push_back(FindB(p, type));
  }

 private:
  Scene& scene_;
  const PendingRef& p_;
  LoadErrors& errs_;
};

// ------------------------------------------------------------------ dump

class DumpVisitor : public FieldVisitor {
 public:
  using json = nlohmann::ordered_json;
  // The ordered JSON type keeps keys in the order in which Fields visits them; plain json would
  // sort them by name.
  json out = json::object();
  static json V3(vec3 v) { return json::array({v.x, v.y, v.z}); }
  static std::string P(GameObject* g) { return g ? g->Path() : ""; }
  void Field(const char* n, bool& v) override { out[n] = v; }
  void Field(const char* n, int& v) override { out[n] = v; }
  void Field(const char* n, float& v) override { out[n] = v; }
  void Field(const char* n, std::string& v) override { out[n] = v; }
  void Field(const char* n, vec3& v) override { out[n] = V3(v); }
  // Written as four numbers, a form that ParseColor reads back without scaling.
  void Field(const char* n, vec4& v) override { out[n] = json::array({v.x, v.y, v.z, v.w}); }
  void Field(const char* n, std::vector<std::string>& v) override { out[n] = v; }
  void Field(const char* n, std::vector<int>& v) override { out[n] = v; }
  void Field(const char* n, std::vector<float>& v) override { out[n] = v; }
  void Field(const char* n, std::vector<vec3>& v) override {
    json a = json::array();
    for (auto& x : v) a.push_back(V3(x));
    out[n] = a;
  }
  // References are dumped as object paths, the form the loader reads. An unset one becomes null,
  // which Ref accepts for a single reference but not inside a list.
  void Field(const char* n, GameObject*& v) override { out[n] = v ? json(P(v)) : json(nullptr); }
  void Field(const char* n, std::vector<GameObject*>& v) override {
    json a = json::array();
    for (auto* x : v) a.push_back(x ? json(P(x)) : json(nullptr));
    out[n] = a;
  }
  void FieldBehaviour(const char* n, Behaviour*& v, const char*) override {
    // Writes the path of the object that holds the behaviour; the type is not needed, since the
    // field itself states it on loading.
    out[n] = v ? json(P(v->gameObject)) : json(nullptr);
  }
  void FieldBehaviours(const char* n, std::vector<Behaviour*>& v, const char*) override {
    json a = json::array();
    for (auto* x : v) a.push_back(x ? json(P(x->gameObject)) : json(nullptr));
    out[n] = a;
  }
};

// Runs the behaviour's own Fields with a visitor that only reads. The visitor adds no "type" key
// of its own, so a caller that wants a loadable entry has to supply it.
nlohmann::ordered_json DumpFields(Behaviour* b) {
  DumpVisitor d;
  b->Fields(d);
  return d.out;
}

// ------------------------------------------------------------------ objects

static const char* kObjectKeys[] = {"name", "pos", "rot", "scale", "active", "shape", "size", "color", "texture",
                                    "emissive", "unlit", "doubleSided", "visible", "background", "mesh", "collider", "light",
                                    "tile", "rect", "behaviours", "children", "note"};

static std::shared_ptr<MeshData> ParseMesh(const json& j, std::string& err) {
  auto m = std::make_shared<MeshData>();
  if (!j.is_object() || !j.contains("positions") || !j.contains("indices")) {
    err = "expected {\"positions\": [...], \"indices\": [...]}";
    return nullptr;
  }
  auto& p = j["positions"];
  auto& ix = j["indices"];
  if (!p.is_array() || p.size() % 3 || !ix.is_array() || ix.size() % 3) {
    err = "positions and indices must be flat lists in threes";
    return nullptr;
  }
  for (size_t i = 0; i < p.size(); i += 3) {
    vec3 v;
    if (!GetFloat(p[i], v.x) || !GetFloat(p[i + 1], v.y) || !GetFloat(p[i + 2], v.z)) {
      err = "positions must be numbers";
      return nullptr;
    }
    m->positions.push_back(v);
    m->lo = m->positions.size() == 1 ? v : glm::min(m->lo, v);
    m->hi = m->positions.size() == 1 ? v : glm::max(m->hi, v);
  }
  m->bounded = !m->positions.empty();
  for (auto& x : ix) {
    if (!x.is_number_unsigned() || x.get<size_t>() >= m->positions.size()) {
      err = "index out of range";
      return nullptr;
    }
    m->indices.push_back(x.get<unsigned>());
  }
  if (j.contains("uvs")) {
    auto& u = j["uvs"];
    if (!u.is_array() || u.size() != m->positions.size() * 2) {
      err = "uvs must be a flat list of two numbers per position";
      return nullptr;
    }
    for (size_t i = 0; i < u.size(); i += 2) {
      vec2 t;
      if (!GetFloat(u[i], t.x) || !GetFloat(u[i + 1], t.y)) {
        err = "uvs must be numbers";
        return nullptr;
      }
      m->uvs.push_back(t);
    }
  }
  // Flat normals per vertex (averaged).
  m->normals.assign(m->positions.size(), vec3(0));
  for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
    vec3 a = m->positions[m->indices[i]], b = m->positions[m->indices[i + 1]], c = m->positions[m->indices[i + 2]];
    vec3 n = glm::cross(b - a, c - a);
    for (int k = 0; k < 3; ++k) m->normals[m->indices[i + k]] += n;
  }
  for (auto& n : m->normals) n = glm::length(n) > 0 ? glm::normalize(n) : vec3(0, 1, 0);
  return m;
}

static void LoadObject(Scene& scene, const json& j, GameObject* parent, const std::string& file, LoadErrors& errs,
                       int depth = 0) {
  if (!j.is_object()) {
    errs.list.push_back(file + ": an object must be a JSON object");
    return;
  }
  std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : std::string();
  std::string path = (parent ? parent->Path() + "/" : std::string()) + name;
  std::string where = file + ": object '" + path + "'";
  auto err = [&](const std::string& field, const std::string& msg) {
    errs.list.push_back(where + ": field '" + field + "': " + msg);
  };
  if (!j.contains("name") || !j["name"].is_string() || name.empty()) {
    errs.list.push_back(where + ": missing \"name\"");
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = false;
    for (auto* k : kObjectKeys)
      if (it.key() == k) known = true;
    if (!known) err(it.key(), "unknown field");
  }
  GameObject* g = scene.Create(name, parent);
  g->source = file;
  if (j.contains("active")) {
    if (j["active"].is_boolean()) g->SetActive(j["active"].get<bool>()); else err("active", "expected true or false");
  }
  vec3 v;
  if (j.contains("pos")) {
    if (ParseVec(j["pos"], v)) g->localPosition = v; else err("pos", "expected [x, y, z]");
  }
  if (j.contains("rot")) {
    if (ParseVec(j["rot"], v)) g->SetLocalEuler(v); else err("rot", "expected [x, y, z] degrees");
  }
  if (j.contains("scale")) {
    float f;
    if (GetFloat(j["scale"], f)) g->localScale = vec3(f);
    else if (ParseVec(j["scale"], v)) g->localScale = v;
    else err("scale", "expected [x, y, z] or a number");
  }
  if (j.contains("shape")) {
    static const std::map<std::string, Prim> shapes = {{"box", Prim::Box},       {"cylinder", Prim::Cylinder},
                                                       {"sphere", Prim::Sphere}, {"plane", Prim::Plane},
                                                       {"mesh", Prim::Mesh},     {"none", Prim::None}};
    g->renderer = std::make_unique<Renderer>();
    auto s = j["shape"];
    if (!s.is_string() || !shapes.count(s.get<std::string>())) {
      err("shape", "expected box, cylinder, sphere, plane, mesh or none");
    } else {
      g->renderer->prim = shapes.at(s.get<std::string>());
    }
    if (j.contains("size")) {
      if (ParseVec(j["size"], v)) g->renderer->size = v; else err("size", "expected [x, y, z]");
    }
    auto& m = g->renderer->material;
    if (j.contains("color") && !ParseColor(j["color"], m.color)) err("color", "expected \"#rrggbb\" or \"#rrggbbaa\"");
    if (j.contains("texture")) {
      if (j["texture"].is_string()) m.texture = j["texture"].get<std::string>(); else err("texture", "expected a string");
    }
    if (j.contains("emissive")) {
      vec4 e;
      if (ParseColor(j["emissive"], e)) m.emissive = vec3(e) * e.a; else err("emissive", "expected a colour");
    }
    if (j.contains("unlit")) {
      if (j["unlit"].is_boolean()) m.unlit = j["unlit"].get<bool>(); else err("unlit", "expected true or false");
    }
    if (j.contains("tile")) {
      float t;
      if (GetFloat(j["tile"], t) && t >= 0 && t <= 1000) m.tile = t; else err("tile", "expected metres, 0 to 1000");
    }
    if (j.contains("doubleSided")) {
      if (j["doubleSided"].is_boolean()) m.doubleSided = j["doubleSided"].get<bool>();
      else err("doubleSided", "expected true or false");
    }
    if (j.contains("visible")) {
      if (j["visible"].is_boolean()) g->renderer->visible = j["visible"].get<bool>();
      else err("visible", "expected true or false");
    }
    if (j.contains("background")) {
      if (j["background"].is_boolean()) g->renderer->background = j["background"].get<bool>();
      else err("background", "expected true or false");
    }
    if (g->renderer->prim == Prim::Mesh) {
      if (!j.contains("mesh")) {
        err("mesh", "a mesh shape needs \"mesh\"");
      } else {
        std::string e;
        g->renderer->mesh = ParseMesh(j["mesh"], e);
        if (!g->renderer->mesh) err("mesh", e);
      }
    }
  } else {
    for (const char* k : {"size", "color", "texture", "tile", "emissive", "unlit", "doubleSided", "mesh", "visible", "background"})
      if (j.contains(k)) err(k, "needs a \"shape\"");
  }
  if (j.contains("collider")) {
    auto& c = j["collider"];
    auto col = std::make_unique<Collider>();
    // By default a collider matches the shape.
    if (g->renderer) {
      col->size = g->renderer->size;
      if (g->renderer->prim == Prim::Plane) col->size.y = 0.02f;
    }
    std::string type;
    if (c.is_string()) type = c.get<std::string>();
    else if (c.is_object()) {
      type = "box";
      if (c.contains("type")) {
        if (c["type"].is_string()) type = c["type"].get<std::string>();
        else err("collider.type", "expected \"box\" or \"mesh\"");
      }
      for (auto it = c.begin(); it != c.end(); ++it)
        if (it.key() != "type" && it.key() != "center" && it.key() != "size" && it.key() != "enabled" &&
            it.key() != "priority")
          err("collider." + it.key(), "unknown field");
      if (c.contains("center") && !ParseVec(c["center"], col->center)) err("collider.center", "expected [x, y, z]");
      if (c.contains("size") && !ParseVec(c["size"], col->size)) err("collider.size", "expected [x, y, z]");
      if (c.contains("enabled")) {
        if (c["enabled"].is_boolean()) col->enabled = c["enabled"].get<bool>();
        else err("collider.enabled", "expected true or false");
      }
      if (c.contains("priority")) {
        if (c["priority"].is_number_integer()) col->priority = c["priority"].get<int>();
        else err("collider.priority", "expected a whole number");
      }
    } else {
      err("collider", "expected \"box\", \"mesh\" or an object");
    }
    if (type == "box") col->kind = ColliderKind::Box;
    else if (type == "mesh") {
      col->kind = ColliderKind::Mesh;
      if (g->renderer && g->renderer->mesh) col->mesh = g->renderer->mesh;
      else err("collider", "a mesh collider needs a mesh shape");
    } else if (!type.empty()) err("collider", "unknown collider type \"" + type + "\"");
    g->collider = std::move(col);
  }
  if (j.contains("light")) {
    auto& l = j["light"];
    g->light = std::make_unique<Light>();
    if (!l.is_object()) err("light", "expected an object");
    else {
      for (auto it = l.begin(); it != l.end(); ++it)
        if (it.key() != "kind" && it.key() != "color" && it.key() != "intensity" && it.key() != "range")
          err("light." + it.key(), "unknown field");
      if (l.contains("kind")) {
        const json& k = l["kind"];
        if (k == "directional") g->light->kind = Light::Directional;
        else if (k != "point") err("light.kind", "expected point or directional");
      }
      vec4 c;
      if (l.contains("color")) {
        if (ParseColor(l["color"], c)) g->light->color = vec3(c); else err("light.color", "expected a colour");
      }
      for (const char* k : {"intensity", "range"}) {
        if (!l.contains(k)) continue;
        if (!GetFloat(l[k], k[0] == 'i' ? g->light->intensity : g->light->range))
          err(std::string("light.") + k, "expected a number");
      }
    }
  }
  if (j.contains("rect")) {
    auto& r = j["rect"];
    g->rect = std::make_unique<RectTransform>();
    if (!r.is_object()) err("rect", "expected an object");
    else {
      for (auto it = r.begin(); it != r.end(); ++it) {
        vec2* dst = nullptr;
        const std::string& k = it.key();
        if (k == "anchorMin") dst = &g->rect->anchorMin;
        else if (k == "anchorMax") dst = &g->rect->anchorMax;
        else if (k == "pivot") dst = &g->rect->pivot;
        else if (k == "pos") dst = &g->rect->anchoredPosition;
        else if (k == "size") dst = &g->rect->sizeDelta;
        else if (k == "anchor") {
          // Shorthand: one point for both anchors.
          vec2 a;
          if (ParseVec2(it.value(), a)) g->rect->anchorMin = g->rect->anchorMax = a;
          else err("rect.anchor", "expected [x, y]");
          continue;
        } else if (k == "stretch") {
          if (it.value() == true) {
            g->rect->anchorMin = {0, 0};
            g->rect->anchorMax = {1, 1};
            g->rect->sizeDelta = {0, 0};
          }
          continue;
        } else {
          err("rect." + k, "unknown field");
          continue;
        }
        if (!ParseVec2(it.value(), *dst)) err("rect." + k, "expected [x, y]");
      }
    }
  }
  if (j.contains("behaviours")) {
    auto& bs = j["behaviours"];
    if (!bs.is_array()) err("behaviours", "expected a list");
    else
      for (auto& bj : bs) {
        if (!bj.is_object() || !bj.contains("type") || !bj["type"].is_string()) {
          err("behaviours", "each behaviour needs a \"type\"");
          continue;
        }
        std::string type = bj["type"].get<std::string>();
        auto b = TypeRegistry::Get().Create(type);
        if (!b) {
          errs.list.push_back(where + ": unknown behaviour type \"" + type + "\"");
          continue;
        }
        Behaviour* bp = g->AddBehaviour(std::move(b));
        LoadVisitor lv(bj, where + ": behaviour " + type, errs, bp, Pending(scene));
        bp->Fields(lv);
        for (auto it = bj.begin(); it != bj.end(); ++it)
          if (it.key() != "type" && !lv.seen.count(it.key()))
            errs.list.push_back(where + ": behaviour " + type + ": field '" + it.key() + "': unknown field");
      }
  }
  if (j.contains("children")) {
    auto& cs = j["children"];
    if (!cs.is_array()) err("children", "expected a list");
    else if (depth + 1 >= kMaxChildDepth && !cs.empty())
      err("children", "nested deeper than " + std::to_string(kMaxChildDepth) + " levels; not loaded");
    else
      for (auto& c : cs) LoadObject(scene, c, g, file, errs, depth + 1);
  }
}

bool LoadSceneText(Scene& scene, const std::string& text, const std::string& file, LoadErrors& errs) {
  json j;
  jsontext::Error perr;
  if (!jsontext::ParseText(text, &j, &perr)) {
    errs.list.push_back(file + ": not valid JSON: " + perr.message);
    return false;
  }
  return LoadSceneTree(scene, j, file, errs);
}

bool LoadSceneTree(Scene& scene, const nlohmann::json& j, const std::string& file, LoadErrors& errs) {
  size_t before = errs.list.size();
  if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
    errs.list.push_back(file + ": expected {\"objects\": [...]}");
    return false;
  }
  for (auto& o : j["objects"]) {
    try {
      LoadObject(scene, o, nullptr, file, errs);
    } catch (const std::exception& e) {
      // A value of an unexpected kind that no check above caught: report it, keep loading.
      std::string name = o.is_object() && o.contains("name") && o["name"].is_string() ? o["name"].get<std::string>() : "";
      errs.list.push_back(file + ": object '" + name + "': " + e.what());
    }
  }
  return errs.list.size() == before;
}

std::string SceneFileLabel(const std::string& file) {
  auto slash = file.rfind("/assets/");
  return slash == std::string::npos ? file : file.substr(slash + 8);
}

bool LoadSceneFile(Scene& scene, const std::string& file, LoadErrors& errs) {
  std::string why;
  auto text = Device::ReadFile(file, &why, jsontext::kMaxFileBytes);
  const std::string label = SceneFileLabel(file);
  if (!text) {
    errs.list.push_back(label + ": cannot read the file: " + why);
    return false;
  }
  return LoadSceneText(scene, *text, label, errs);
}

bool ResolveReferences(Scene& scene, LoadErrors& errs, bool more) {
  size_t before = errs.list.size();
  auto pending = std::move(Pending(scene));
  Pending(scene).clear();
  for (auto& p : pending) {
    if (more && std::any_of(p.paths.begin(), p.paths.end(), [&](const std::string& path) { return !scene.Find(path); })) {
      Pending(scene).push_back(std::move(p));
      continue;
    }
    ResolveVisitor rv(scene, p, errs);
    p.owner->Fields(rv);
  }
  return errs.list.size() == before;
}

std::vector<Behaviour*> WaitingOwners(Scene& scene) {
  std::vector<Behaviour*> out;
  for (const PendingRef& p : Pending(scene)) out.push_back(p.owner);
  return out;
}

namespace {
// A file of the form {"<key>": [...]}: false (with the reason) when it is not.
bool ListFile(const std::string& text, const std::string& label, const char* key, json* doc, LoadErrors& errs) {
  jsontext::Error perr;
  if (!jsontext::ParseText(text, doc, &perr)) {
    errs.list.push_back(label + ": not valid JSON: " + perr.message);
    return false;
  }
  if (!doc->is_object() || !doc->contains(key) || !(*doc)[key].is_array()) {
    errs.list.push_back(label + ": expected {\"" + key + "\": [...]}");
    return false;
  }
  return true;
}

// The file names of a list; `at` names the list in the message of a name that is none.
void FileNames(const json& list, const std::string& at, std::vector<std::string>* out, LoadErrors& errs) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].is_string()) out->push_back(list[i].get<std::string>());
    else errs.list.push_back(at + "[" + std::to_string(i) + "]: expected a file name");
  }
}
}  // namespace

bool ParsePlayOrder(const std::string& text, const std::string& label, std::vector<PlayPart>* parts,
                    LoadErrors& errs) {
  json j;
  if (!ListFile(text, label, "parts", &j, errs)) return false;
  const json& list = j["parts"];
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string at = label + ": parts[" + std::to_string(i) + "]";
    if (!list[i].is_object() || !list[i].contains("name") || !list[i]["name"].is_string()) {
      errs.list.push_back(at + ": expected {\"name\": \"...\", \"scenes\": [...]}");
      continue;
    }
    PlayPart part;
    part.name = list[i]["name"].get<std::string>();
    for (auto [key, out] : {std::pair{"scenes", &part.scenes}, std::pair{"files", &part.files}})
      if (list[i].contains(key)) {
        if (list[i][key].is_array()) FileNames(list[i][key], at + ": " + key, out, errs);
        else errs.list.push_back(at + ": " + key + ": expected a list of file names");
      }
    parts->push_back(std::move(part));
  }
  return true;
}

std::vector<size_t> PartOfEach(const std::vector<PlayPart>& parts, const std::vector<std::string>& files) {
  std::vector<size_t> of(files.size(), 0);
  for (size_t i = 0; i < files.size(); ++i)
    for (size_t k = 0; k < parts.size(); ++k)
      if (std::find(parts[k].scenes.begin(), parts[k].scenes.end(), files[i]) != parts[k].scenes.end()) {
        of[i] = k;
        break;
      }
  return of;
}

bool ParseSceneIndex(const std::string& text, const std::string& label, std::vector<std::string>* files,
                     LoadErrors& errs) {
  json j;
  if (!ListFile(text, label, "files", &j, errs)) return false;
  FileNames(j["files"], label + ": files", files, errs);
  return true;
}

bool LoadSceneIndex(Scene& scene, const std::string& assets, const std::string& indexFile, LoadErrors& errs) {
  std::string idx = assets + "/scene/" + indexFile;
  std::string why;
  auto text = Device::ReadFile(idx, &why, jsontext::kMaxFileBytes);
  if (!text) {
    errs.list.push_back("scene/" + indexFile + ": cannot read the file: " + why);
    return false;
  }
  std::vector<std::string> files;
  if (!ParseSceneIndex(*text, "scene/" + indexFile, &files, errs)) return false;
  for (auto& f : files) LoadSceneFile(scene, assets + "/scene/" + f, errs);
  ResolveReferences(scene, errs);
  return errs.ok();
}

}  // namespace lr
