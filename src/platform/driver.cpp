// The script driver: one command a line, one JSON answer a line.
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/app.h"
#include "platform/scene_loader.h"
#include "platform/ui.h"

namespace lr {

using json = Json;

namespace {

// The carriage return is in the set because getline leaves it on scripts with CRLF endings. A line
// of blanks gives "" early, since substr would throw if it were handed npos as a start.
std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// Takes the answer by value and hands it back, so fields set earlier, such as cmd, stay beside the
// error. The false ok is also what RunScript turns into its exit code.
json Fail(json ans, const std::string& msg) {
  ans["ok"] = false;
  ans["error"] = msg;
  return ans;
}

// "here" unless the game names the place ("\"Room1Start\"").
std::string PlaceName(App& app) {
  std::string p = app.hooks.place ? app.hooks.place() : std::string();
  return p.empty() ? std::string("here") : p;
}

// Tests the object and its collider only. Whether a finger can reach it from the present camera is
// settled later by AimAt.
bool Tappable(GameObject* g) { return g->activeInHierarchy() && g->collider && g->collider->enabled; }

// The game's own key wins. An empty one falls back to an integer field Idx, so an object with Idx
// 3 answers to the key "3". With neither, the key is "".
std::string KeyOf(App& app, Behaviour* b) {
  if (app.hooks.selectorKey) {
    std::string k = app.hooks.selectorKey(b);
    if (!k.empty()) return k;
  }
  json f = DumpFields(b);
  if (f.contains("Idx") && f["Idx"].is_number_integer()) return std::to_string(f["Idx"].get<int>());
  return "";
}

// Selector → candidates (scene order).
std::vector<GameObject*> Select(App& app, const std::string& sel, std::vector<Behaviour*>* behaviours = nullptr) {
  std::vector<GameObject*> out;
  Scene& scene = app.engine->scene;
  std::string cls = sel, key;
  int nth = -1;
  char mode = 0;
  // The first ':' is looked for before any '#', so "Door:a#2" asks for the key "a#2". "Door#2"
  // asks for the third Door, as the count starts at 0.
  if (auto p = sel.find(':'); p != std::string::npos) {
    cls = sel.substr(0, p);
    key = sel.substr(p + 1);
    mode = ':';
  } else if (auto p2 = sel.find('#'); p2 != std::string::npos) {
    cls = sel.substr(0, p2);
    nth = std::atoi(sel.substr(p2 + 1).c_str());
    mode = '#';
  }
  if (TypeRegistry::Get().Has(cls)) {
    int k = 0;
    scene.ForEach([&](GameObject* g) {
      for (auto& b : g->behaviours) {
        if (cls != b->TypeName()) continue;
        // k counts each behaviour of the type, taken or not, so the number after '#' is a position
        // in scene order.
        bool take = mode == 0 || (mode == ':' && KeyOf(app, b.get()) == key) || (mode == '#' && k == nth);
        ++k;
        if (take) {
          // An object with two matching behaviours is listed twice. This keeps both lists in step,
          // index by index, which "get status" relies on.
          out.push_back(g);
          if (behaviours) behaviours->push_back(b.get());
        }
      }
    });
    // With a key or a number, no match is the final answer. A bare type name without instances
    // goes on to be tried as an object name.
    if (!out.empty() || mode != 0) return out;
  }
  // Not a behaviour type: a path or an object name (which may itself hold ':' or '#').
  {
    // An object that Find returns wins alone; otherwise all objects with exactly this name are
    // taken. The behaviours list stays empty on this path.
    if (GameObject* g = scene.Find(sel)) {
      out.push_back(g);
      return out;
    }
    scene.ForEach([&](GameObject* g) {
      if (g->name == sel) out.push_back(g);
    });
  }
  return out;
}

// Prefer the candidate tappable now, then an active one.
GameObject* PickCandidate(const std::vector<GameObject*>& c, bool ui) {
  // For interface elements being active is enough, as they need no collider to be pressed. The
  // result is null only for an empty list, so callers check for that first.
  for (auto* g : c)
    if (ui ? g->activeInHierarchy() : Tappable(g)) return g;
  for (auto* g : c)
    if (g->activeInHierarchy()) return g;
  return c.empty() ? nullptr : c.front();
}

json HitJson(GameObject* g) { return g ? json(g->name) : json(nullptr); }

// The tap goes through Engine::Tap, so its click handlers have run before the answer is built. A
// blocked tap or one that hits nothing still answers ok; read hit and blocked to tell them apart.
json DoTapAt(App& app, json ans, float x, float y) {
  TapResult r = app.engine->Tap(x, y);
  ans["hit"] = HitJson(r.hit);
  ans["blocked"] = r.blocked;
  return ans;
}

double R4(double v) {
  double r = std::round(v * 10000.0) / 10000.0;
  // A value such as -0.00001 rounds to negative zero, which equals 0 here and is replaced by plain
  // 0.0, so answers compare equal as text.
  return r == 0 ? 0.0 : r;  // no "-0"
}
json V3(vec3 v) { return json::array({R4(v.x), R4(v.y), R4(v.z)}); }

json UiInfo(App& app, GameObject* g) {
  json v;
  v["name"] = g->name;
  v["active"] = g->activeSelf();
  v["visible"] = g->activeInHierarchy();
  bool interactable = g->activeInHierarchy();
  if (auto* b = g->Get<Button>()) interactable = interactable && b->interactable;
  if (auto* f = g->Get<InputField>()) interactable = interactable && f->interactable;
  v["interactable"] = interactable;
  if (auto* im = g->Get<Image>()) {
    v["sprite"] = im->sprite;
    // Alpha 0 to 1 is reported as 0 to 255, so 0.5 gives 128. An image's alpha takes precedence
    // over that of a text on the same object.
    v["opacity"] = std::lround(im->color.a * 255.0f);
  }
  if (auto* t = g->Get<Text>()) {
    v["text"] = t->text;
    if (!v.contains("opacity")) v["opacity"] = std::lround(t->color.a * 255.0f);
  }
  // Comes after the Text block on purpose: for an input field the typed text replaces the label's
  // text.
  if (auto* f = g->Get<InputField>()) v["text"] = f->text;
  if (g->rect) {
    v["anchoredPosition"] = json::array({g->rect->anchoredPosition.x, g->rect->anchoredPosition.y});
    v["sizeDelta"] = json::array({g->rect->sizeDelta.x, g->rect->sizeDelta.y});
    // The layout is computed afresh before the pixels are read, so the rectangle reflects changes
    // made since the last frame.
    UiLayout::Compute(app.engine->scene, app.engine->screen());
    PixelRect p = UiLayout::ToPixels(g, app.engine->screen());
    v["screenRect"] = json::array({p.x, p.y, p.w, p.h});
  }
  return v;
}

json Get(App& app, json ans, const std::string& rest) {
  std::string key = rest, arg;
  if (auto sp = rest.find(' '); sp != std::string::npos) {
    key = rest.substr(0, sp);
    arg = Trim(rest.substr(sp + 1));
  }
  Engine& e = *app.engine;
  if (auto it = app.hooks.get.find(key); it != app.hooks.get.end()) {
    json value;
    std::string err;
    if (!it->second(arg, value, err)) return Fail(ans, err);
    ans["value"] = value;
    return ans;
  }
  if (key == "camera") {
    Camera* c = e.MainCamera();
    if (!c) return Fail(ans, "no camera in the scene");
    ans["value"] = {{"position", V3(c->gameObject->WorldPosition())}, {"euler", V3(c->gameObject->WorldEuler())},
                    {"fov", R4(c->fieldOfView)}};
    return ans;
  }
  if (key == "screen") {
    // The logical screen the game lays out on, picks and draws (pixels).
    ans["value"] = {{"w", e.screen().x}, {"h", e.screen().y}};
    return ans;
  }
  if (key == "fov") {
    Camera* c = e.MainCamera();
    if (!c) return Fail(ans, "no camera in the scene");
    ans["value"] = R4(c->fieldOfView);
    return ans;
  }
  if (key == "sounds") {
    json a = json::array();
    for (auto& [n, t] : e.soundLog) a.push_back({{"name", n}, {"t", std::round(t * 1000) / 1000}});
    e.soundLog.clear();
    ans["value"] = a;
    return ans;
  }
  if (key == "events") {
    json a = json::array();
    for (auto& ev : e.analytics->Take()) {
      json p = json::object();
      for (auto& [k, v] : ev.params) p[k] = v;
      a.push_back({{"name", ev.name}, {"t", std::round(ev.time * 1000) / 1000}, {"params", p}});
    }
    ans["value"] = a;
    return ans;
  }
  if (key == "steps") {
    ans["value"] = e.scheduler.TakeTrace();
    return ans;
  }
  auto objectGetter = app.hooks.getOf.find(key);
  if (key == "active" || key == "transform" || key == "status" || key == "ui" || objectGetter != app.hooks.getOf.end()) {
    if (arg.empty()) return Fail(ans, "get " + key + " needs an object");
    std::vector<Behaviour*> bs;
    auto cands = Select(app, arg, &bs);
    if (cands.empty()) return Fail(ans, "no object matches \"" + arg + "\"");
    GameObject* g = PickCandidate(cands, key == "ui");
    if (key == "active") {
      ans["value"] = {{"self", g->activeSelf()}, {"hierarchy", g->activeInHierarchy()}};
    } else if (key == "transform") {
      ans["value"] = {{"position", V3(g->WorldPosition())},
                      {"euler", V3(g->WorldEuler())},
                      {"localEuler", V3(g->localEuler())},
                      {"scale", V3(g->localScale)},
                      {"active", g->activeInHierarchy()}};
    } else if (key == "status") {
      Behaviour* b = nullptr;
      for (size_t i = 0; i < cands.size() && i < bs.size(); ++i)
        if (cands[i] == g) b = bs[i];
      if (!b && !g->behaviours.empty()) b = g->behaviours.front().get();
      if (!b) return Fail(ans, "\"" + arg + "\" has no behaviour");
      json v;
      v["type"] = b->TypeName();
      json fields = DumpFields(b);
      for (auto& [k, x] : fields.items()) v[k] = x;
      ans["value"] = v;
    } else if (key == "ui") {
      ans["value"] = UiInfo(app, g);
    } else {
      json value;
      std::string err;
      if (!objectGetter->second(g, value, err)) return Fail(ans, err);
      ans["value"] = value;
    }
    return ans;
  }
  return Fail(ans, "unknown get key \"" + key + "\"");
}

// Asks about both the element hit and its click target, the same test Engine::Tap makes, so the
// driver and the engine agree on what is blocked.
bool IsBlocker(Engine& e, GameObject* ui) {
  return e.isBlocker && (e.isBlocker(ui) || e.isBlocker(UiLayout::ClickTarget(ui)));
}

// Points of a collider (local) a finger would aim at: the centre of a box, then the middle of
// each of its faces (a box partly hidden behind another is tapped where it shows); for a mesh
// the centre of its bounds first, then its triangles' centroids (a concave shape may miss its centre).
std::vector<vec3> AimPoints(const Collider& c) {
  std::vector<vec3> pts;
  if (c.kind != ColliderKind::Mesh || !c.mesh || c.mesh->positions.empty()) {
    pts.push_back(c.center);
    for (int axis = 0; axis < 3; ++axis)
      for (float side : {0.5f, -0.5f}) {
        vec3 p = c.center;
        p[axis] += side * c.size[axis] * 0.98f;  // just inside the face
        pts.push_back(p);
      }
    return pts;
  }
  const MeshData& m = *c.mesh;
  vec3 lo = m.positions[0], hi = m.positions[0];
  for (auto& p : m.positions) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  pts.push_back((lo + hi) * 0.5f);
  for (size_t i = 0; i + 2 < m.indices.size() && pts.size() < 65; i += 3)
    pts.push_back((m.positions[m.indices[i]] + m.positions[m.indices[i + 1]] + m.positions[m.indices[i + 2]]) / 3.0f);
  return pts;
}

// Where a finger taps g; "" with the pixel, or why it cannot.
std::string AimAt(App& app, Camera* cam, GameObject* g, const std::string& sel, vec2& px) {
  Engine& e = *app.engine;
  std::string why;
  mat4 w = g->WorldMatrix();
  bool onScreen = false;
  for (vec3 local : AimPoints(*g->collider)) {
    vec3 s = cam->WorldToScreen(e.screen(), vec3(w * vec4(local, 1)));
    if (s.z <= 0 || s.x < 0 || s.y < 0 || s.x >= e.screen().x || s.y >= e.screen().y) continue;
    onScreen = true;
    // What would the finger hit first?
    GameObject* ui = UiLayout::HitTest(e.scene, e.screen(), s.x, s.y);
    if (ui) {
      if (IsBlocker(e, ui)) {
        px = {s.x, s.y};
        return "";
      }
      if (why.empty()) why = "the interface element \"" + ui->name + "\" is on top of \"" + sel + "\"";
      continue;
    }
    PickHit h = e.PickRoom(cam->ScreenRay(e.screen(), s.x, s.y));
    if (h.object == g) {
      px = {s.x, s.y};
      return "";
    }
    if (why.empty())
      why = "\"" + (h.object ? h.object->name : std::string("nothing")) + "\" is picked before \"" + sel + "\"";
  }
  if (!onScreen) return "\"" + sel + "\" is not on the screen at " + PlaceName(app);
  return why;
}

// Where a finger taps the first object of a selector it reaches now; "" with the pixel,
// else the first one's reason.
std::string AimSelector(App& app, const std::string& sel, vec2& px) {
  auto cands = Select(app, sel);
  if (cands.empty()) return "no object matches \"" + sel + "\"";
  Engine& e = *app.engine;
  Camera* cam = e.MainCamera();
  if (!cam) return "no camera in the scene";
  UiLayout::Compute(e.scene, e.screen());
  std::string why;
  for (GameObject* g : cands) {
    if (!Tappable(g)) continue;
    std::string err = AimAt(app, cam, g, sel, px);
    if (err.empty()) return "";
    if (why.empty()) why = err;
  }
  if (why.empty()) why = "\"" + sel + "\" is not tappable at " + PlaceName(app);
  return why;
}

json Tap(App& app, json ans, const std::string& sel) {
  vec2 px;
  std::string why = AimSelector(app, sel, px);
  if (!why.empty()) return Fail(ans, why);
  return DoTapAt(app, ans, px.x, px.y);
}

// get aim SELECTOR: the pixel `tap SELECTOR` would tap, without tapping (for tests that
// tap with a real pointer, as in a browser).
json Aim(App& app, json ans, const std::string& sel) {
  vec2 px;
  std::string why = AimSelector(app, sel, px);
  if (!why.empty()) return Fail(ans, why);
  ans["value"] = {{"x", px.x}, {"y", px.y}};
  return ans;
}

json Press(App& app, json ans, const std::string& name) {
  auto cands = Select(app, name);
  if (cands.empty()) return Fail(ans, "no interface element \"" + name + "\"");
  GameObject* g = PickCandidate(cands, true);
  if (!g->rect) return Fail(ans, "\"" + name + "\" is not an interface element");
  if (!g->activeInHierarchy()) return Fail(ans, "\"" + name + "\" is hidden");
  if (auto* b = g->Get<Button>(); b && !b->interactable) return Fail(ans, "\"" + name + "\" is not interactable");
  Engine& e = *app.engine;
  UiLayout::Compute(e.scene, e.screen());
  PixelRect p = UiLayout::ToPixels(g, e.screen());
  // Aims at the centre of the rectangle alone; unlike Tap it tries no other points.
  float x = p.x + p.w / 2, y = p.y + p.h / 2;
  if (x < 0 || y < 0 || x >= e.screen().x || y >= e.screen().y)
    return Fail(ans, "\"" + name + "\" is off the screen");
  // The same finger as tap: the input blocker answers blocked, anything else on top is an error.
  GameObject* ui = UiLayout::HitTest(e.scene, e.screen(), x, y);
  if (!ui) return Fail(ans, "\"" + name + "\" does not take taps (nothing there receives them)");
  // The element hit may be g itself or one that passes its clicks to g. A blocker is let through
  // so that the tap can answer blocked.
  if (!IsBlocker(e, ui) && ui != g && UiLayout::ClickTarget(ui) != g)
    return Fail(ans, "the interface element \"" + ui->name + "\" is on top of \"" + name + "\"");
  return DoTapAt(app, ans, x, y);
}

}  // namespace

std::string DriverUnescape(const std::string& s) {
  std::string o;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      char c = s[++i];
      if (c == 'n') o += '\n';
      else if (c == 't') o += '\t';
      else o += c;  // \\ and \"
    } else {
      o += s[i];
    }
  }
  return o;
}

namespace {

// Key names of the `key` command.
const std::map<std::string, int>& KeyNames() {
  static const std::map<std::string, int> names = {
      {"Left", Keys::Left},   {"Right", Keys::Right},         {"Down", Keys::Down},   {"Up", Keys::Up},
      {"Escape", Keys::Escape}, {"Backspace", Keys::Backspace}, {"Enter", Keys::Enter}, {"Tab", Keys::Tab},
      {"Space", Keys::Space}};
  return names;
}

}  // namespace

json RunCommandOnce(App& app, const std::string& rawLine);

// A command after which the game could not save says so in its answer: "saveError" holds
// what the window's notice says; a change that the driver asked for (set) fails.
json RunCommand(App& app, const std::string& rawLine) {
  app.FinishLoading();  // a command may reach any part of the station
  json ans = RunCommandOnce(app, rawLine);
  if (app.hooks.saveProblem) {
    const std::string problem = app.hooks.saveProblem();
    if (!problem.empty()) ans["saveError"] = problem;
  }
  return ans;
}

json RunCommandOnce(App& app, const std::string& rawLine) {
  std::string line = Trim(rawLine);
  json ans;
  ans["cmd"] = line;
  ans["ok"] = true;
  std::string cmd = line, rest;
  if (auto sp = line.find(' '); sp != std::string::npos) {
    cmd = line.substr(0, sp);
    rest = Trim(line.substr(sp + 1));
  }
  Engine* e = app.engine.get();
  if (cmd == "wait") {
    char* end = nullptr;
    double s = std::strtod(rest.c_str(), &end);
    if (rest.empty() || *end || !std::isfinite(s) || s < 0 || s > 1e6) return Fail(ans, "wait expects seconds");
    app.Step(int(std::llround(s * 60.0)));
    ans["t"] = std::round(app.engine->time * 1000) / 1000;
    return ans;
  }
  if (cmd == "frames") {
    char* end = nullptr;
    long n = std::strtol(rest.c_str(), &end, 10);
    if (rest.empty() || *end || n < 0 || n > 100000000L) return Fail(ans, "frames expects a count");
    app.Step(int(n));
    ans["t"] = std::round(app.engine->time * 1000) / 1000;
    return ans;
  }
  if (cmd == "tap") return Tap(app, ans, rest);
  if (cmd == "tapat") {
    std::istringstream is(rest);
    float x, y;
    if (!(is >> x >> y)) return Fail(ans, "tapat expects X Y");
    return DoTapAt(app, ans, x, y);
  }
  if (cmd == "press") return Press(app, ans, rest);
  if (cmd == "key") {
    auto it = KeyNames().find(rest);
    if (it == KeyNames().end()) return Fail(ans, "key expects Left, Right, Down, Up, Escape, Backspace, Enter, Tab or Space");
    e->Key(it->second);
    return ans;
  }
  if (cmd == "type") {
    // Text typed on the keyboard goes to the field being edited, if any.
    ans["typed"] = e->focusedInput != nullptr;
    e->TypeText(DriverUnescape(rest));
    return ans;
  }
  if (cmd == "get" && rest.rfind("aim ", 0) == 0) return Aim(app, ans, Trim(rest.substr(4)));
  if (cmd == "get") return Get(app, ans, rest);
  if (cmd == "restart") {
    app.Restart();
    return ans;
  }
  if (cmd == "shot") {
    if (rest.empty()) return Fail(ans, "shot expects a file name");
    if (!app.backend->IsWindow()) return Fail(ans, "shot needs window mode (run without --headless)");
    FrameDraw fd;
    e->BuildFrame(fd);
    app.backend->Draw(fd, e->resources);
    std::string err;
    if (!app.backend->Shot(rest, &err)) return Fail(ans, err);
    ans["file"] = rest;
    return ans;
  }
  if (auto it = app.hooks.commands.find(cmd); it != app.hooks.commands.end()) {
    std::string err;
    if (!it->second(rest, ans, err)) return Fail(ans, err);
    return ans;
  }
  return Fail(ans, "unknown command \"" + cmd + "\"");
}

namespace {

// One line of at most kMaxScriptLine bytes; false at the end of the input (or when a read
// was cut short by a stop signal). *tooLong: the line went on past the limit.
bool ReadLine(std::istream& in, std::string& line, bool* tooLong) {
  line.clear();
  *tooLong = false;
  std::streambuf* sb = in.rdbuf();
  if (!sb) return false;
  for (;;) {
    const int c = sb->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      in.setstate(std::ios::eofbit);
      return !line.empty();
    }
    if (c == '\n') return true;
    if (line.size() >= kMaxScriptLine) {
      *tooLong = true;
      return true;
    }
    line += char(c);
  }
}

}  // namespace

int RunScript(App& app, std::istream& in, std::ostream& out) {
  int rc = 0;
  std::string line;
  bool tooLong = false;
  while (!StopRequested() && ReadLine(in, line, &tooLong)) {
    if (tooLong) {
      // No command is that long: the input is no script (/dev/zero, a picture); stop reading.
      json ans = Fail(json{{"cmd", line.substr(0, 40) + "..."}}, "a driver line is longer than 1 MiB; the script ends here");
      out << ans.dump(-1, ' ', false, json::error_handler_t::replace) << "\n";
      out.flush();
      return 1;
    }
    std::string t = Trim(line);
    if (t.empty() || t[0] == '#') continue;
    json ans = RunCommand(app, t);
    if (!ans["ok"].get<bool>()) rc = 1;
    out << ans.dump(-1, ' ', false, json::error_handler_t::replace) << "\n";
    out.flush();
  }
  return rc;
}

}  // namespace lr
