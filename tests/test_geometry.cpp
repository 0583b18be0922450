// The room's geometry as a player sees it, audited on the real loaded game: no two solid
// objects pass into each other (beyond a few millimetres, a child set into its parent and
// a part wholly inside another aside) and nothing floats (every object is joined to the
// station's walls, floor or ceiling through a chain of objects that touch). Checked at
// the launch look, with every lock open (trays out, lids off) and its reward still lying
// there, and with the rewards taken, per area; the finished areas must be clean, the others
// report their counts (LR_GEOMETRY_ALL=1 lists them). Each moving part (drawers, trays, lids,
// stacked blocks) is also set alone in its open and closed poses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "platform/engine.h"

namespace {

constexpr float kIntersectTol = 0.004f;  // deeper than this is a visible intersection
constexpr float kTouchTol = 0.003f;      // closer than this is resting on or mounted to

// An object's volume as an oriented box in world space.
struct Solid {
  lr::GameObject* g = nullptr;
  lr::vec3 c{0};
  lr::vec3 axis[3];
  lr::vec3 half{0};
  bool structure = false;  // the station's shell: walls, floors, ceilings, frames
  bool flat = false;       // a picture or plane: no volume of its own
  bool mesh = false;       // judged by its box for support only: too coarse for intersections
  bool sphere = false;
  bool round = false;  // a cylinder with a round section: its box may spin about its axis (local y)
  std::string area;
};

// A round cylinder is the same whatever its spin about its axis, so its box is spun to face
// the other solid (square to the other's box, or to the line between the two): a turned disc
// does not reach out by its box's corners, nor a post beside a drum by the drum's.
Solid FacingBox(Solid a, const Solid& b, bool alongCentres = false) {
  if (!a.round) return a;
  const lr::vec3 ax = a.axis[1];
  lr::vec3 d = b.c - a.c;
  if (!b.round && !alongCentres) {
    float best = 2;
    for (const lr::vec3& l : b.axis)
      if (std::fabs(glm::dot(l, ax)) < best) best = std::fabs(glm::dot(l, ax)), d = l;
  }
  d -= ax * glm::dot(d, ax);
  if (glm::length(d) < 1e-5f) return a;
  a.axis[0] = glm::normalize(d);
  a.axis[2] = glm::cross(a.axis[0], ax);
  return a;
}

// Overlap of two boxes along the separating axes: the smallest overlap (the penetration
// depth when positive, minus the gap when negative).
float MinOverlap(const Solid& a, const Solid& b) {
  std::vector<lr::vec3> axes;
  for (int i = 0; i < 3; ++i) axes.push_back(a.axis[i]), axes.push_back(b.axis[i]);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      lr::vec3 x = glm::cross(a.axis[i], b.axis[j]);
      if (glm::length(x) > 1e-4f) axes.push_back(glm::normalize(x));
    }
  const lr::vec3 t = b.c - a.c;
  float best = 1e9f;
  for (const lr::vec3& l : axes) {
    float ra = 0, rb = 0;
    for (int i = 0; i < 3; ++i) {
      ra += std::fabs(glm::dot(a.axis[i], l)) * a.half[i];
      rb += std::fabs(glm::dot(b.axis[i], l)) * b.half[i];
    }
    best = std::min(best, ra + rb - std::fabs(glm::dot(t, l)));
  }
  return best;
}

// Whether every corner of `in` lies inside `out` (within the tolerance).
bool Inside(const Solid& in, const Solid& out) {
  for (int k = 0; k < 8; ++k) {
    lr::vec3 p = in.c;
    for (int i = 0; i < 3; ++i) p += in.axis[i] * (in.half[i] * ((k >> i & 1) ? 1.f : -1.f));
    const lr::vec3 d = p - out.c;
    for (int i = 0; i < 3; ++i)
      if (std::fabs(glm::dot(d, out.axis[i])) > out.half[i] + kIntersectTol + 1e-4f) return false;
  }
  return true;
}

bool Related(const lr::GameObject* a, const lr::GameObject* b) {
  for (const lr::GameObject* p = a->parent; p; p = p->parent)
    if (p == b) return true;
  for (const lr::GameObject* p = b->parent; p; p = p->parent)
    if (p == a) return true;
  return false;
}

bool Starts(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// A deliberate case the audit passes over, with its reason.
struct Allowed {
  const char* path;  // an object path or a prefix of one
  const char* kind;  // "floats" or "intersects"
  const char* why;
  const char* with = "";  // for an intersection: what the other object's path starts with ("" any)
};
const Allowed kAllowed[] = {
    {"Outside/DriftDoll/", "floats", "the doll drifts free outside the hull"},
    {"Hull/AntennaMount", "intersects", "the dish's arm turns in a socket on top of its mount", "Outside/Antenna/"},
    {"GravityHall/Board/", "intersects", "the board's pistons rise out of the floor", "Station/SemiArea/Floor"},
    {"Room1/NoBtnLock/Keypad/Bracket", "intersects",
     "the keypad's bracket reaches the recessed door leaf; slid open with the leaf, its back goes into the wall "
     "behind the keypad, hidden by it"},
    {"Corridor/Door3Socket/Socket/After1/Key/", "intersects", "door 3's block key seated in its slot"},
    {"Doors/", "intersects", "a door leaf runs in its frame's channel", "Openings/"},
    {"Doors/", "intersects", "a door leaf slides into the pocket inside its wall", "Exterior/"},
    {"Sector2/MarsDial/Face/Pedestal", "intersects", "the star dial's post is set into the console and the dial"},
    {"Sector1/BoxLock/Dial2/", "intersects",
     "the dial box is pushed into its hole in the cabinet, its face level with the other dials", "Sector1/BoxLock/"},
    {"GravityHall/Capsule/Cover/Window", "intersects",
     "the capsule's window is a flat pane set into the round cover as deep as the curve, so no gap shows at its sides",
     "GravityHall/Capsule/Cover/Body"},
    {"GravityHall/Capsule/Suit/", "intersects",
     "the suit stands inside the shut cover, drawn as a solid drum whose band rings it", "GravityHall/Capsule/Cover/"},
};

bool IsAllowed(const std::string& path, const char* kind, const std::string& other = "") {
  for (const Allowed& a : kAllowed)
    if (std::string(a.kind) == kind && Starts(path, a.path) && Starts(other, a.with)) return true;
  return false;
}

struct Finding {
  std::string area, kind, what;
};

class Geometry : public gametest::GameTest {
 protected:
  std::vector<Solid> Solids();
  std::vector<Finding> Audit();
  std::map<std::string, std::pair<lr::vec3, lr::vec3>> areaBounds_;
};

// Every drawn solid of the scene, with its area (the room whose shell holds its centre).
std::vector<Solid> Geometry::Solids() {
  lr::Engine& e = *app_->engine;
  areaBounds_.clear();
  if (lr::GameObject* station = e.scene.Find("Station"))
    for (lr::GameObject* room : station->children) {
      lr::vec3 lo(1e9f), hi(-1e9f);
      e.scene.ForEach([&](lr::GameObject* g) {
        if (!g->renderer || !Starts(g->Path(), ("Station/" + room->name + "/").c_str())) return;
        const lr::vec3 p = g->WorldPosition();
        const lr::vec3 h = g->renderer->size * 0.5f;
        lo = glm::min(lo, p - h), hi = glm::max(hi, p + h);
      });
      areaBounds_[room->name] = {lo - lr::vec3(0.15f), hi + lr::vec3(0.15f)};  // with its walls and doors
    }
  std::vector<Solid> out;
  e.scene.ForEach([&](lr::GameObject* g) {
    if (!g->renderer || !g->renderer->visible || !g->activeInHierarchy() || g->rect) return;
    const lr::Renderer& r = *g->renderer;
    if (r.prim == lr::Prim::None) return;
    Solid s;
    s.g = g;
    lr::vec3 centre(0), size = r.size;
    if (r.prim == lr::Prim::Mesh) {
      if (!r.mesh || r.mesh->positions.empty()) return;
      lr::vec3 lo(1e9f), hi(-1e9f);
      for (const lr::vec3& q : r.mesh->positions) lo = glm::min(lo, q), hi = glm::max(hi, q);
      centre = (lo + hi) * 0.5f, size = hi - lo;
    }
    if (r.prim == lr::Prim::Plane) size.y = 0, s.flat = true;
    s.mesh = r.prim == lr::Prim::Mesh;
    s.sphere = r.prim == lr::Prim::Sphere;
    const lr::mat4 m = g->WorldMatrix();
    s.c = lr::vec3(m * lr::vec4(centre, 1));
    for (int i = 0; i < 3; ++i) {
      const lr::vec3 col(m[i]);
      const float len = glm::length(col);
      s.axis[i] = len > 0 ? col / len : lr::vec3(i == 0, i == 1, i == 2);
      s.half[i] = std::fabs(size[i]) * 0.5f * len;
    }
    if (s.half[0] + s.half[1] + s.half[2] <= 0) return;
    s.round = r.prim == lr::Prim::Cylinder && std::fabs(s.half[0] - s.half[2]) < 1e-4f;
    const std::string p = g->Path();
    if (Starts(p, "Space/")) return;  // the sky around everything, the Earth and the Moon far off
    s.structure = Starts(p, "Station/") || Starts(p, "Exterior/") || Starts(p, "Openings/");
    s.area = "Outside";
    for (auto& [name, b] : areaBounds_)
      if (glm::all(glm::greaterThanEqual(s.c, b.first)) && glm::all(glm::lessThanEqual(s.c, b.second))) {
        s.area = name;
        break;
      }
    out.push_back(s);
  });
  return out;
}

std::vector<Finding> Geometry::Audit() {
  const std::vector<Solid> all = Solids();
  const size_t n = all.size();
  std::vector<Finding> found;
  std::vector<std::vector<size_t>> touching(n);
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j) {
      const Solid &a = all[i], &b = all[j];
      if (glm::distance(a.c, b.c) > glm::length(a.half) + glm::length(b.half) + kTouchTol) continue;
      // Every box round a solid holds it, so the least overlap of two such pairs is the nearer truth.
      const Solid fa = FacingBox(a, b), ca = FacingBox(a, b, true);
      const float o = std::min({MinOverlap(a, b), MinOverlap(fa, FacingBox(b, fa)),
                                MinOverlap(ca, FacingBox(b, ca, true))});
      if (o < -kTouchTol) continue;
      touching[i].push_back(j), touching[j].push_back(i);
      if (o <= kIntersectTol || a.flat || b.flat || a.mesh || b.mesh || (a.structure && b.structure) ||
          Related(a.g, b.g) || Inside(a, b) || Inside(b, a))
        continue;
      // A lamp or a knob sunk into a face up to its middle is a dome, as modelled.
      if ((a.sphere && o <= a.half.x + kIntersectTol) || (b.sphere && o <= b.half.x + kIntersectTol)) continue;
      const std::string pa = a.g->Path(), pb = b.g->Path();
      if (IsAllowed(pa, "intersects", pb) || IsAllowed(pb, "intersects", pa)) continue;
      char depth[32];
      std::snprintf(depth, sizeof depth, " (%.0f mm)", o * 1000);
      found.push_back({a.structure ? b.area : a.area, "intersects", pa + " x " + pb + depth});
    }
  // Support: what a chain of touching objects joins to the shell.
  std::vector<bool> held(n, false);
  std::vector<size_t> todo;
  for (size_t i = 0; i < n; ++i)
    if (all[i].structure) held[i] = true, todo.push_back(i);
  while (!todo.empty()) {
    const size_t i = todo.back();
    todo.pop_back();
    for (size_t j : touching[i])
      if (!held[j]) held[j] = true, todo.push_back(j);
  }
  for (size_t i = 0; i < n; ++i) {
    if (held[i]) continue;
    const std::string p = all[i].g->Path();
    if (IsAllowed(p, "floats")) continue;
    // Name the nearest held object, so that the gap can be closed.
    float gap = 1e9f;
    std::string near;
    for (size_t j = 0; j < n; ++j)
      if (held[j] && glm::distance(all[i].c, all[j].c) < 3.f) {
        const float o = -MinOverlap(all[i], all[j]);
        if (o < gap) gap = o, near = all[j].g->Path();
      }
    char buf[48];
    std::snprintf(buf, sizeof buf, " (%.0f mm from ", gap * 1000);
    found.push_back({all[i].area, "floats", p + buf + near + ")"});
  }
  return found;
}

// The record's puzzle flags ("isClear...") and pick-up flags ("isGet...").
std::vector<std::string> RecordFlags(const char* prefix) {
  std::vector<std::string> names;
#define LR_RECORD_FIELD(type, member, def, keep) names.push_back(#member);
#include "state/GameDataFields.inc"
#undef LR_RECORD_FIELD
  std::vector<std::string> out;
  for (const std::string& f : names)
    if (Starts(f, prefix) && f != "isClear" && f != "isClearAll") out.push_back(f);
  return out;
}

// The areas a player has seen finished: these must be clean.
const std::set<std::string> kFinished = {"Room1",   "Sector1",     "Sector1Alcove", "Corridor", "Sector2", "Sector3",
                                         "Sector3Neck", "Sector3Deck", "Sector4", "Sector5", "SemiArea", "Outside"};

// The measure itself, on boxes whose answer is known: flush contact is no intersection, a
// gap is negative, a box turned 45 degrees reaches out by its half diagonal.
TEST(GeometryMeasure, OverlapAndInsideOfKnownBoxes) {
  auto box = [](lr::vec3 c, lr::vec3 size, float yaw = 0) {
    Solid s;
    const lr::mat4 m = glm::rotate(lr::mat4(1), glm::radians(yaw), lr::vec3(0, 1, 0));
    for (int i = 0; i < 3; ++i) s.axis[i] = lr::vec3(m[i]);
    s.c = c, s.half = size * 0.5f;
    return s;
  };
  const Solid unit = box({0, 0, 0}, {1, 1, 1});
  const struct {
    const char* what;
    Solid other;
    float overlap;
    bool inside;
  } cases[] = {
      {"resting on top", box({0, 1, 0}, {1, 1, 1}), 0.0f, false},
      {"sunk 10 mm", box({0, 0.99f, 0}, {1, 1, 1}), 0.01f, false},
      {"5 mm above", box({0, 1.005f, 0}, {1, 1, 1}), -0.005f, false},
      {"set into it", box({0, 0.3f, 0}, {0.2f, 0.2f, 0.2f}), 0.3f, true},
      {"proud by 3 mm", box({0, 0.403f, 0}, {0.2f, 0.2f, 0.2f}), 0.197f, true},
      {"proud by 6 mm", box({0, 0.406f, 0}, {0.2f, 0.2f, 0.2f}), 0.194f, false},
      {"turned 45 degrees beside it", box({1.2f, 0, 0}, {0.4f, 0.4f, 0.4f}, 45), 0.5f + 0.2f * std::sqrt(2.f) - 1.2f,
       false},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(MinOverlap(unit, c.other), c.overlap, 1e-4f) << c.what;
    EXPECT_EQ(Inside(c.other, unit), c.inside) << c.what;
  }
  // Two turntables 27 cm across, 30 cm apart, each spun 45 degrees: their boxes' corners
  // cross by 4 cm, the discs do not; spun to face each other they are 3 cm apart.
  Solid a = box({0, 0, 0}, {0.27f, 0.04f, 0.27f}, 45), b = box({0.3f, 0, 0}, {0.27f, 0.04f, 0.27f}, 45);
  a.round = b.round = true;
  EXPECT_NEAR(MinOverlap(a, b), 0.04f, 1e-3f);
  const Solid fa = FacingBox(a, b);
  EXPECT_NEAR(MinOverlap(fa, FacingBox(b, fa)), -0.03f, 1e-4f);
  // A disc beside a wall is squared to the wall.
  EXPECT_NEAR(MinOverlap(FacingBox(a, box({0.185f, 0, 0}, {0.1f, 1, 1})), box({0.185f, 0, 0}, {0.1f, 1, 1})), 0.0f,
              1e-4f);
}

// The launch look; every lock open with what it hands out still lying in its tray; and all
// of it taken.
TEST_F(Geometry, NothingFloatsAndNothingPassesIntoAnything) {
  const struct Look {
    const char* name;
    std::vector<const char*> flags;
  } looks[] = {{"launch", {}}, {"opened", {"isClear"}}, {"emptied", {"isClear", "isGet"}}};
  for (const Look& look : looks) {
    SCOPED_TRACE(look.name);
    FreshDir("geometry");
    StartApp();
    ASSERT_EQ(app_->loadErrors, "");
    std::vector<std::pair<std::string, std::string>> rec;
    for (const char* prefix : look.flags)
      for (const std::string& f : RecordFlags(prefix)) rec.push_back({f, "true"});
    if (rec.empty()) NewGame();
    else ContinueWith(rec);
    Wait(3);  // sequences and tweens come to rest
    std::map<std::string, std::map<std::string, int>> counts;
    for (const Finding& f : Audit()) {
      ++counts[f.area][f.kind];
      if (kFinished.count(f.area)) ADD_FAILURE() << f.area << ": " << f.kind << ": " << f.what;
      else if (getenv("LR_GEOMETRY_ALL")) std::printf("  %s: %s: %s\n", f.area.c_str(), f.kind.c_str(), f.what.c_str());
    }
    for (auto& [area, k] : counts)
      std::printf("geometry %s %s: %d intersecting, %d floating\n", look.name, area.c_str(), k["intersects"],
                  k["floats"]);
    TearDown();
  }
}

// Each moving part alone in its open and its closed pose (a drawer, a tray, a lid, the
// stacked blocks), set up as a continue sets it up: what it meets in that pose must be clean.
// The findings that do not touch the part belong to the looks above.
TEST_F(Geometry, MovingPartsMeetNothingOpenOrClosed) {
  const struct Pose {
    const char* name;
    std::vector<std::pair<std::string, std::string>> record;
    std::vector<const char*> parts;  // path prefixes of what moves
  } poses[] = {
      {"dial cabinet: box fitted, drawer shut", {{"isClearPutBox", "true"}}, {"Sector1/BoxLock/Dial2/", "Sector1/BoxLock/Drawer"}},
      {"dial cabinet: drawer open on block 3", {{"isClearPutBox", "true"}, {"isClearBox", "true"}},
       {"Sector1/BoxLock/Drawer", "Sector1/BoxLock/Block3"}},
      {"star box: lid slid aside", {{"isClearShelfBtn", "true"}, {"isClearWindowStar", "true"}, {"isClearWindowStarBtn", "true"}},
       {"Sector1/StarBox/", "Sector1/CardReader/"}},
      {"shelf slid away from the star window", {{"isClearShelfBtn", "true"}}, {"Sector1/Shelf", "Sector1/ShelfBtnLock/"}},
      {"bookshelf cover open", {{"isClearPutBook", "true"}, {"isClearBook", "true"}}, {"Room1/Bookshelf/"}},
      {"block tray stacked 1 2 3", {{"BlockStatus", "\"123\""}}, {"Corridor/BlockTray/"}},
      {"block tray stacked 3 2 1", {{"BlockStatus", "\"321\""}}, {"Corridor/BlockTray/"}},
      {"block 2's box open", {{"isClearCameraBtn", "true"}}, {"Sector2/PC2/BlockBox/"}},
      {"block 1 raised from the star console", {{"isClearWindowBtn", "true"}, {"isClearMars", "true"}}, {"Sector2/MarsDial/Block1"}},
  };
  for (const Pose& pose : poses) {
    SCOPED_TRACE(pose.name);
    FreshDir("geometry");
    StartApp();
    ASSERT_EQ(app_->loadErrors, "");
    ContinueWith(pose.record);
    Wait(3);
    int touching = 0;
    for (const Finding& f : Audit()) {
      bool mine = false;
      for (const char* p : pose.parts) mine = mine || f.what.find(p) != std::string::npos;
      if (!mine) continue;
      ++touching;
      if (kFinished.count(f.area)) ADD_FAILURE() << f.area << ": " << f.kind << ": " << f.what;
    }
    std::printf("geometry pose %s: %d findings on the part\n", pose.name, touching);
    TearDown();
  }
}

}  // namespace
