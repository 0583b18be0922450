// The room scene: generated from its description and up to date, loadable, every viewpoint
// standing in open space and looking at something, the sliding doors where the door table
// puts them, and clear messages for a broken description.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "navigation/CameraPositionInfo.h"
#include "platform/lrmath.h"
#include "platform/object.h"
#include "platform/image_file.h"
#include "platform/scene_loader.h"

// The generator itself (its code library), so the test needs no tool binary.
#include "../tools/gen_room/gen_room.h"

namespace {

using lr::vec3;

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

const std::string kAssets = LOCKROOM_TEST_ASSETS;
const std::string kStation = std::string(LOCKROOM_SRC) + "/assets/room/station.json";
const std::string kRoom = kAssets + "/scene/room.json";

struct Aabb {
  vec3 lo, hi;
  bool Contains(vec3 p, float margin = 0) const {
    return p.x > lo.x + margin && p.x < hi.x - margin && p.y > lo.y + margin && p.y < hi.y - margin &&
           p.z > lo.z + margin && p.z < hi.z - margin;
  }
};

struct Solid {
  std::string path;
  Aabb box;
};

// The loaded room, once for every test of this file.
class Room : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scene_ = new lr::Scene();
    lr::LoadErrors errs;
    lr::LoadSceneText(*scene_, ReadFile(kRoom), "scene/room.json", errs);
    lr::ResolveReferences(*scene_, errs);
    loadErrors_ = new std::string(errs.Joined());
    station_ = new nlohmann::json(nlohmann::json::parse(ReadFile(kStation), nullptr, true, true));
  }
  static void TearDownTestSuite() {
    delete scene_;
    delete loadErrors_;
    delete station_;
  }

  // World boxes of everything solid a camera could end up in: every box, cylinder and
  // sphere except the sky and the planet far outside.
  static std::vector<Solid> Solids() {
    std::vector<Solid> out;
    scene_->ForEach([&](lr::GameObject* g) {
      if (!g->renderer || g->renderer->prim == lr::Prim::Mesh || g->renderer->prim == lr::Prim::None) return;
      std::string p = g->Path();
      if (p.rfind("Space/", 0) == 0) return;
      vec3 s = g->renderer->size * 0.5f;
      lr::mat4 m = g->WorldMatrix();
      Aabb b{vec3(1e9f), vec3(-1e9f)};
      for (int i = 0; i < 8; ++i) {
        vec3 c((i & 1) ? s.x : -s.x, (i & 2) ? s.y : -s.y, (i & 4) ? s.z : -s.z);
        vec3 w = vec3(m * lr::vec4(c, 1));
        b.lo = glm::min(b.lo, w);
        b.hi = glm::max(b.hi, w);
      }
      out.push_back({p, b});
    });
    return out;
  }

  // How far along the ray (o, unit d) the first solid is (1e9 for none); solids whose path
  // starts with `skip` let the ray through.
  static float Cast(const std::vector<Solid>& solids, vec3 o, vec3 d, const std::string& skip = "\x01") {
    float best = 1e9f;
    for (auto& s : solids) {
      if (s.path.rfind(skip, 0) == 0) continue;
      float t0 = 0, t1 = 1e9f;
      bool hit = true;
      for (int a = 0; a < 3 && hit; ++a) {
        if (std::fabs(d[a]) < 1e-7f) {
          if (o[a] < s.box.lo[a] || o[a] > s.box.hi[a]) hit = false;
          continue;
        }
        float u0 = (s.box.lo[a] - o[a]) / d[a], u1 = (s.box.hi[a] - o[a]) / d[a];
        if (u0 > u1) std::swap(u0, u1);
        t0 = std::max(t0, u0), t1 = std::min(t1, u1);
        if (t0 > t1) hit = false;
      }
      if (hit) best = std::min(best, t0);
    }
    return best;
  }

  static lr::Scene* scene_;
  static std::string* loadErrors_;
  static nlohmann::json* station_;
};
lr::Scene* Room::scene_ = nullptr;
std::string* Room::loadErrors_ = nullptr;
nlohmann::json* Room::station_ = nullptr;

// The scene the game loads is what the generator makes of today's description.
TEST_F(Room, BuiltSceneIsTheOneTheDescriptionGives) {
  genroom::Output out;
  std::string err;
  ASSERT_TRUE(genroom::Generate(ReadFile(kStation), out, err, true)) << err;
  EXPECT_TRUE(out.roomJson == ReadFile(kRoom))
      << "the build's scene/room.json is not what assets/room/station.json gives";
  // The pictures it makes are there and match (a stray pixel is allowed for other maths libraries).
  for (auto& pic : out.pictures) {
    SCOPED_TRACE(pic.file);
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    ASSERT_TRUE(lr::ReadImage(kAssets + "/" + pic.file, &w, &h, &px)) << "the build wrote no " << pic.file;
    ASSERT_EQ(w, pic.w);
    ASSERT_EQ(h, pic.h);
    size_t differ = 0;
    for (size_t i = 0; i < pic.rgba.size(); ++i)
      if (std::abs(int(px[i]) - int(pic.rgba[i])) > 8) ++differ;
    EXPECT_LT(differ, pic.rgba.size() / 1000);
  }
}

TEST_F(Room, SceneLoadsWithoutErrors) {
  EXPECT_EQ(*loadErrors_, "");
  for (const char* path : {"Station/Room1/Floor", "Station/SemiArea/Ceiling", "Openings/StarWindow/Glass",
                           "Openings/EarthWindow/Glass", "Openings/Sector2Window/Glass", "Space/Earth",
                           "Lights/Sun", "Placeholders"})
    EXPECT_TRUE(scene_->Find(path)) << path;
}

// Each viewpoint stands in an area or a declared place outside, and neither the camera nor
// its near plane (on a tall phone and on a tablet) is inside anything solid.
TEST_F(Room, EveryViewpointStandsInOpenSpace) {
  struct Region {
    std::string name;
    float b[6];
  };
  std::vector<Region> regions;
  for (auto& a : (*station_)["areas"])
    regions.push_back({a["name"].get<std::string>(),
                       {a["x"][0].get<float>(), a["x"][1].get<float>(), a["y"][0].get<float>(), a["y"][1].get<float>(),
                        a["z"][0].get<float>(), a["z"][1].get<float>()}});
  for (auto& z : (*station_)["zones"]) {
    Region r{z["name"].get<std::string>(), {}};
    for (int i = 0; i < 6; ++i) r.b[i] = z["box"][i].get<float>();
    regions.push_back(r);
  }
  auto solids = Solids();
  auto table = BuildCameraPositionInfoes();
  ASSERT_EQ(table.size(), 139u);
  for (auto& [name, row] : table) {
    SCOPED_TRACE(name);
    vec3 p = row.Position;
    bool inside = false;
    for (auto& r : regions)
      if (p.x >= r.b[0] && p.x <= r.b[1] && p.y >= r.b[2] && p.y <= r.b[3] && p.z >= r.b[4] && p.z <= r.b[5])
        inside = true;
    EXPECT_TRUE(inside) << "outside every area and zone";

    // Near-plane corners for the widest tablet frame and the tallest phone frame.
    lr::quat q = lr::EulerToQuat(row.Rotate);
    vec3 fwd = q * vec3(0, 0, 1), right = q * vec3(1, 0, 0), up = q * vec3(0, 1, 0);
    std::vector<vec3> probes{p};
    const float nearClip = 0.05f;
    for (auto [vfov, aspect] : {std::pair{float(row.iPad_FOV.value_or(50)), 1536.0f / 2048.0f},
                                std::pair{float(row.FOV.value_or(60)), 1125.0f / 2436.0f}}) {
      float th = std::tan(glm::radians(vfov / 2)) * nearClip, tw = th * aspect;
      for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f}) probes.push_back(p + fwd * nearClip + right * (sx * tw) + up * (sy * th));
    }
    for (auto& s : solids)
      for (auto& pr : probes)
        if (s.box.Contains(pr, 0.001f)) {
          ADD_FAILURE() << "camera or its near plane inside " << s.path;
          goto next;
        }
  next:;
  }
}

// Every viewpoint has part of the station near the middle of its frame (within 6 degrees of
// the view axis, 40 units away at most), apart from the views that look out into space (the
// ending shots look at their dioramas, which the endings bring).
TEST_F(Room, EveryViewpointLooksAtTheStation) {
  const std::set<std::string> intoSpace = {"Title", "End", "End_Omake"};
  auto solids = Solids();
  auto cast = [&](vec3 o, vec3 d) { return Cast(solids, o, d); };
  for (auto& [name, row] : BuildCameraPositionInfoes()) {
    if (intoSpace.count(name)) continue;
    SCOPED_TRACE(name);
    float nearest = 1e9f;
    for (float h : {0.0f, -6.0f, 6.0f})
      for (float v : {0.0f, -6.0f, 6.0f}) {
        vec3 e = row.Rotate + vec3(v, h, 0);
        nearest = std::min(nearest, cast(row.Position, lr::EulerToQuat(e) * vec3(0, 0, 1)));
      }
    EXPECT_LT(nearest, 40.0f) << "nothing of the station near the middle of the frame";
    EXPECT_GT(cast(row.Position, lr::EulerToQuat(row.Rotate) * vec3(0, 0, 1)), 0.1f)
        << "the view axis starts against something";
  }
}

// The Earth shows through the Earth window: over the neighbouring module's roof in the top of
// the window from the hub that faces it, and over most of the close-up's window; and it stands
// clear of the station, its near side inside the sky.
TEST_F(Room, TheEarthShowsThroughItsWindowAndClearsTheStation) {
  const nlohmann::json& earth = (*station_)["space"]["earth"];
  const lr::GameObject* planet = scene_->Find("Space/Earth");
  ASSERT_TRUE(planet);
  const vec3 c = planet->WorldPosition();
  const float r = earth["radius"].get<float>();
  nlohmann::json win;
  for (auto& o : (*station_)["openings"])
    if (o["name"] == "EarthWindow") win = o["box"];
  ASSERT_TRUE(win.is_array());
  auto solids = Solids();
  auto earthAt = [&](vec3 o, vec3 d) {  // the near crossing of the planet's sphere, 1e9 for none
    const vec3 oc = o - c;
    const float b = glm::dot(oc, d), disc = b * b - (glm::dot(oc, oc) - r * r);
    return disc < 0 ? 1e9f : -b - std::sqrt(disc);
  };
  // The share of rays from a viewpoint through the opening's outer face that meet the Earth
  // before anything of the station (the window's own glass and frame aside).
  auto share = [&](const char* view) {
    const vec3 eye = BuildCameraPositionInfoes().at(view).Position;
    int rays = 0, seen = 0;
    for (int i = 0; i < 24; ++i)
      for (int k = 0; k < 24; ++k) {
        const vec3 p(win[1].get<float>(), win[2].get<float>() + (win[3].get<float>() - win[2].get<float>()) * (i + 0.5f) / 24,
                     win[4].get<float>() + (win[5].get<float>() - win[4].get<float>()) * (k + 0.5f) / 24);
        const vec3 d = glm::normalize(p - eye);
        ++rays;
        if (earthAt(eye, d) < Cast(solids, eye, d, "Openings/EarthWindow")) ++seen;
      }
    std::printf("earth through its window from %s: %d of %d rays\n", view, seen, rays);
    return float(seen) / rays;
  };
  EXPECT_GT(share("Sector1Table"), 0.08f) << "from the hub the window shows no Earth";
  EXPECT_GT(share("WindowEarth"), 0.2f) << "the close-up's window shows little of the Earth";
  float gap = 1e9f;
  std::string nearest;
  for (auto& s : solids) {
    const vec3 q = glm::clamp(c, s.box.lo, s.box.hi);
    if (glm::distance(q, c) - r < gap) gap = glm::distance(q, c) - r, nearest = s.path;
  }
  EXPECT_GT(gap, 5.0f) << "the Earth comes close to " << nearest;
  const nlohmann::json& sky = (*station_)["space"];
  const vec3 skyC(sky["center"][0].get<float>(), sky["center"][1].get<float>(), sky["center"][2].get<float>());
  // Its limb seen from the middle of the dome is what reaches farthest of what shows.
  const float d = glm::distance(skyC, c);
  EXPECT_LT(std::sqrt(std::max(0.0f, d * d - r * r)), sky["radius"].get<float>() * 0.95f)
      << "the Earth's limb stands beyond the sky";
}

// The leaves stand at the door table's closed origins; closed they cover the opening, open
// they clear it.
TEST_F(Room, DoorLeavesStandClosedAndCoverTheirOpenings) {
  struct Door {
    const char* path;
    const char* opening;
    int axis;  // 0 x, 2 z
    vec3 closedL, closedR, openL, openR;
  };
  const Door doors[] = {
      {"Doors/Door0", "Door0", 0, {138.5186f, 0, -46.23906f}, {143.5246f, 0, -46.23906f}, {137.635f, 0, -46.23906f},
       {144.457f, 0, -46.23906f}},
      {"Doors/Door1", "Door1", 0, {145.5556f, 0, -35.915f}, {145.5596f, 0, -35.915f}, {144.647f, 0, -35.915f},
       {146.486f, 0, -35.915f}},
      {"Doors/Door2", "Door2", 0, {143.057f, 0, -31.22198f}, {148.057f, 0, -31.22202f}, {142.181f, 0, -31.22198f},
       {148.882f, 0, -31.22202f}},
      {"Doors/Door3", "Door3", 0, {167.904f, 0, -35.813f}, {162.904f, 0, -35.813f}, {168.875f, 0, -35.813f},
       {161.909f, 0, -35.813f}},
      {"Doors/Door4", "Door4", 0, {163.335f, 0, -30.94198f}, {168.335f, 0, -30.94198f}, {162.339f, 0, -30.94198f},
       {169.431f, 0, -30.94198f}},
      {"Doors/Door5", "Door5", 2, {168.258f, 0.05f, -30.966f}, {168.258f, 0.05f, -35.966f},
       {168.258f, 0.05f, -29.902f}, {168.258f, 0.05f, -36.988f}},
      {"Doors/Mecha", "MechaDoor", 2, {174.99f, -0.3041749f, -56.65f}, {174.99f, -0.3041749f, -56.65f},
       {174.99f, -0.3041749f, -54.13f}, {174.99f, -0.3041749f, -59.25f}},
  };
  std::map<std::string, nlohmann::json> openings;
  for (auto& o : (*station_)["openings"]) openings[o["name"].get<std::string>()] = o;
  for (const Door& d : doors) {
    SCOPED_TRACE(d.path);
    lr::GameObject* l = scene_->Find(std::string(d.path) + "/MoveL");
    lr::GameObject* r = scene_->Find(std::string(d.path) + "/MoveR");
    ASSERT_TRUE(l && r);
    EXPECT_LT(glm::length(l->WorldPosition() - d.closedL), 1e-4f);
    EXPECT_LT(glm::length(r->WorldPosition() - d.closedR), 1e-4f);
    // The places the doors' code moves the leaves to: the markers beside them, exactly.
    for (auto [name, at] : {std::pair{"ClosedL", d.closedL}, {"ClosedR", d.closedR}, {"OpenL", d.openL}, {"OpenR", d.openR}}) {
      lr::GameObject* m = scene_->Find(std::string(d.path) + "/" + name);
      ASSERT_TRUE(m) << name;
      EXPECT_TRUE(m->WorldPosition() == at) << name;
    }
    ASSERT_TRUE(openings.count(d.opening));
    auto& box = openings[d.opening]["box"];
    float lo = box[d.axis == 0 ? 0 : 4].get<float>(), hi = box[d.axis == 0 ? 1 : 5].get<float>();
    // Extent of a leaf's panel along the sliding axis, with the leaf at a given origin.
    auto span = [&](lr::GameObject* leaf, vec3 at) {
      lr::GameObject* panel = leaf->Child("Panel");
      EXPECT_TRUE(panel);
      float c = at[d.axis] + panel->localPosition[d.axis], h = panel->renderer->size[d.axis] / 2;
      return std::pair{c - h, c + h};
    };
    auto [la, lb] = span(l, d.closedL);
    auto [ra, rb] = span(r, d.closedR);
    // Closed: the two panels meet and reach past both edges of the opening.
    EXPECT_LE(std::min(la, ra), lo);
    EXPECT_GE(std::max(lb, rb), hi);
    EXPECT_LE(std::max(la, ra), std::min(lb, rb) + 1e-4f) << "gap between the closed leaves";
    // Open: neither panel reaches into the opening.
    auto [oa, ob] = span(l, d.openL);
    auto [pa, pb] = span(r, d.openR);
    for (auto [a, b] : {std::pair{oa, ob}, std::pair{pa, pb}})
      EXPECT_TRUE(b <= lo + 3e-3f || a >= hi - 3e-3f) << "an open leaf stands in the opening " << a << ".." << b;
  }
}

// A broken description is refused with a message that says where.
// No leaf of one door passes into a leaf of another, whichever of them stands open: the
// pockets of doors 3, 4 and 5 meet in the walls at the corridor's east end.
TEST_F(Room, NoDoorLeafCrossesAnotherOpenOrClosed) {
  struct Leaf {
    std::string path;
    Aabb at[2];  // closed, open
  };
  std::vector<Leaf> leaves;
  lr::GameObject* doors = scene_->Find("Doors");
  ASSERT_TRUE(doors);
  for (lr::GameObject* door : doors->children)
    for (const char* side : {"L", "R"}) {
      lr::GameObject* leaf = door->Child(std::string("Move") + side);
      ASSERT_TRUE(leaf) << door->name;
      lr::GameObject* panel = leaf->Child("Panel");
      ASSERT_TRUE(panel && panel->renderer) << door->name;
      Leaf l{door->name + "/" + side, {}};
      for (int open = 0; open < 2; ++open) {
        lr::GameObject* marker = door->Child(std::string(open ? "Open" : "Closed") + side);
        ASSERT_TRUE(marker) << door->name;
        const vec3 c = marker->WorldPosition() + panel->localPosition, h = panel->renderer->size * 0.5f;
        l.at[open] = {c - h, c + h};
      }
      leaves.push_back(l);
    }
  for (size_t i = 0; i < leaves.size(); ++i)
    for (size_t j = i + 1; j < leaves.size(); ++j) {
      if (leaves[i].path.substr(0, leaves[i].path.size() - 1) == leaves[j].path.substr(0, leaves[j].path.size() - 1))
        continue;  // the two leaves of one door meet by design
      for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b) {
          const Aabb &p = leaves[i].at[a], &q = leaves[j].at[b];
          const vec3 lo = glm::max(p.lo, q.lo), hi = glm::min(p.hi, q.hi);
          EXPECT_FALSE(glm::all(glm::greaterThan(hi - lo, vec3(0.004f))))
              << leaves[i].path << (a ? " open" : " closed") << " x " << leaves[j].path << (b ? " open" : " closed");
        }
    }
}

TEST(RoomGenerator, BadDescriptionsAreRefusedWithTheirPlace) {
  const std::string base = R"({"palettes": {"hull": {"wall": "#888888", "roof": "#999999"},
                                             "a": {"floor": "#111111", "wall": "#222222", "ceiling": "#333333"}},
                               "areas": [AREAS], "openings": [OPENINGS]})";
  auto with = [&](const std::string& areas, const std::string& openings = "") {
    std::string s = base;
    s.replace(s.find("AREAS"), 5, areas);
    s.replace(s.find("OPENINGS"), 8, openings);
    return s;
  };
  const std::string room = R"({"name": "R", "palette": "a", "x": [0, 4], "z": [0, 4], "y": [0, 3]})";
  // The title's scene: a horizon (limb, angle round the planet's centre, from where the mesh starts).
  auto titled = [&](const std::string& earth) {
    std::string s = with(room);
    s.insert(s.size() - 1, R"(, "title": {"camera": {"pos": [2, 6, -20], "rot": [10, 0, 0]}, "earth": )" + earth +
                               R"(, "station": {"at": [0, 0, 8], "scale": 0.05}})");
    return s;
  };
  const std::string earth = R"({"distance": 50, "angle": 60, "limb": 5, "from": 20, "span": 30, "glow": "#ffffff80"})";
  struct Case {
    std::string text, message;
  } cases[] = {
      {"{not json", "not valid JSON"},
      {with(room + "," + room), "areas[1] (R): the name is used twice"},
      {with(R"({"name": "R", "palette": "b", "x": [0, 4], "z": [0, 4], "y": [0, 3]})"), "palette \"b\" has no"},
      {with(R"({"name": "R", "palette": "a", "x": [0, 4], "z": [0, 4], "y": [0, 3], "colour": "#fff"})"),
       "unknown field \"colour\""},
      {with(R"({"name": "R", "palette": "a", "x": [0, 0.01], "z": [0, 4], "y": [0, 3]})"), "too small"},
      {with(room, R"({"name": "D", "box": [1, 2, 0, 2, 4, 4], "frame": "a.wall"})"), "openings[0] (D): the box is empty"},
      {with(room, R"({"name": "D", "box": [1, 2, 0, 2, 3.9, 4.2], "frame": "a.trim"})"), "no palette entry \"a.trim\""},
      {R"({"palettes": {}, "areas": [], "placeholders": []})", "station: unknown field \"placeholders\""},
      {with(R"({"name": "R", "palette": "a", "x": [0, 4], "z": [0, 4], "y": [0, 3], "ports": ["Up"]})"),
       "areas[0] (R): ports: expected a list of sides"},
      {with(R"({"name": "R", "palette": "a", "x": [0, 4], "z": [0, 4], "y": [0, 3], "mark": 4})"),
       "areas[0] (R): mark: expected a text"},
      {titled(R"({"distance": 50, "angle": 20, "limb": 5, "from": 30, "span": 30, "glow": "#ffffff80"})"),
       "title: earth: needs 0 < from < angle"},
      {titled(R"({"distance": 50, "angle": 60, "limb": 5, "from": 20, "span": 30})"), "title: earth: missing \"glow\""},
      // A leaf trimmed by its whole width would be no leaf at all.
      {[&] {
         std::string s = with(room);
         s.insert(s.size() - 1, R"(, "doors": [{"name": "D", "axis": "x", "height": 2, "color": "#ffffff", "trimR": 1,
              "closedL": [0, 0, 4], "closedR": [2, 0, 4], "openL": [-1, 0, 4], "openR": [3, 0, 4]}])");
         return s;
       }(),
       "doors[0] (D): trimR must lie between 0 and the leaf's width"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    genroom::Output out;
    std::string err;
    EXPECT_FALSE(genroom::Generate(c.text, out, err, false));
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
  // The smallest good description builds a closed box.
  genroom::Output out;
  std::string err;
  ASSERT_TRUE(genroom::Generate(with(room), out, err, false)) << err;
  lr::Scene scene;
  lr::LoadErrors errs;
  EXPECT_TRUE(lr::LoadSceneText(scene, out.roomJson, "generated", errs)) << errs.Joined();
  for (const char* p : {"Station/R/Floor", "Station/R/Ceiling", "Exterior/R/Roof", "Exterior/R/North.Wall",
                        "Station/R/South.Skin", "Exterior/R/East.Wall", "Station/R/West.Skin"})
    EXPECT_TRUE(scene.Find(p)) << p;
  // With a title: the horizon in the camera's frame and the model of the area.
  ASSERT_TRUE(genroom::Generate(titled(earth), out, err, false)) << err;
  lr::Scene titledScene;
  EXPECT_TRUE(lr::LoadSceneText(titledScene, out.roomJson, "generated", errs)) << errs.Joined();
  for (const char* p : {"TitleScene/Horizon/Earth", "TitleScene/Horizon/Glow", "TitleScene/Station/R"})
    EXPECT_TRUE(titledScene.Find(p)) << p;
}

// A marked area's hull: its name stencilled mid-wall and hatches in the bays round it, each a
// plane just off the plating with its picture made, clear where painted and nowhere else; a
// window in the bay keeps the mark off it.
TEST(RoomGenerator, AMarkedAreaGetsItsNameAndHatchesOnItsHull) {
  const std::string text = R"({"settings": {"ribSpacing": 3.0},
      "palettes": {"hull": {"wall": "#888888", "roof": "#999999"},
                   "a": {"floor": "#111111", "wall": "#222222", "ceiling": "#333333", "stripe": "#3a7bc4"}},
      "areas": [{"name": "R", "mark": "SECTOR 9", "palette": "a", "x": [0, 15], "z": [0, 4], "y": [0, 3]}],
      "openings": [{"name": "W", "kind": "window", "box": [7, 8, 1.2, 1.8, 3.9, 4.4], "frame": "a.wall"}]})";
  genroom::Output out;
  std::string err;
  ASSERT_TRUE(genroom::Generate(text, out, err, true)) << err;
  lr::Scene scene;
  lr::LoadErrors errs;
  ASSERT_TRUE(lr::LoadSceneText(scene, out.roomJson, "generated", errs)) << errs.Joined();
  EXPECT_TRUE(scene.Find("Exterior/R/South.Mark")) << "mid-wall on the south";
  EXPECT_FALSE(scene.Find("Exterior/R/North.Mark")) << "the north wall's middle bay holds the window";
  int hatches = 0;
  scene.ForEach([&](lr::GameObject* g) {
    if (g->name.find(".Hatch") != std::string::npos || g->name.find(".Mark") != std::string::npos) {
      ++hatches;
      ASSERT_TRUE(g->renderer) << g->name;
      EXPECT_EQ(g->renderer->prim, lr::Prim::Plane) << g->name;
    }
  });
  EXPECT_GE(hatches, 4);
  int painted = 0, clear = 0;
  bool mark = false, hatch = false;
  for (auto& p : out.pictures) {
    if (p.file == "room/hull_R_mark.png") mark = true;
    if (p.file == "room/hull_R_hatch.png") hatch = true;
    if (p.file.rfind("room/hull_R_", 0) != 0) continue;
    for (size_t i = 3; i < p.rgba.size(); i += 4) (p.rgba[i] > 128 ? painted : clear) += p.rgba[i] == 0 || p.rgba[i] > 128;
  }
  EXPECT_TRUE(mark && hatch);
  EXPECT_GT(painted, 1000);
  EXPECT_GT(clear, painted) << "a decal, not a plate";
}

}  // namespace
