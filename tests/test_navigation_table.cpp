// The viewpoint table: its size, the shape every lookup relies on (neighbours that resolve,
// rings and chains that close, Back leading home, the field-of-view columns), and what the
// room's map fixes, stated once in the map's own form: the hubs as its areas' rings and
// chains, the Back of every other viewpoint, the fields of view, and the placements of the
// hubs and the special shots. Every other placement is the level designer's: where it stands
// and what it frames is checked in tests/test_room.cpp and tests/test_clues.cpp.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "navigation/CameraPositionInfo.h"

namespace {

using Table = std::map<std::string, CameraPositionInfo>;
using Opt = std::optional<std::string>;
using Fov = std::optional<int>;

// Built on first use and then shared by the tests, so references to rows and names taken from it
// stay valid for the whole run.
const Table& T() {
  static const Table t = BuildCameraPositionInfoes();
  return t;
}

// Turns a link into a table key: "Sector2Left-m" becomes "Sector2Left", and a name without the
// suffix comes back unchanged. The size check comes first because size() - 2 would wrap round for
// a shorter string.
std::string StripM(std::string s) {
  if (s.size() >= 2 && s.compare(s.size() - 2, 2, "-m") == 0) s.resize(s.size() - 2);
  return s;
}

std::vector<std::string> Words(const char* s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// ------------------------------------------------------------------ what the map gives

// The hubs, area by area, in the order Right leads (a ring returns to its first view; a chain
// ends). Links within sectors 2 to 5 and the camera pair glide ("-m"); the others are instant.
struct Area {
  const char* views;
  bool ring, glides;
  Opt back;
  Fov fov, ipad;
};
const Area kAreas[] = {
    {"Room1Start Room1Door Room1Desk", true, false, {}, 70, 60},
    {"Sector1Back Sector1Window Sector1Door Sector1Table", true, false, {}, {}, {}},
    {"Sector2Left Sector2Center Sector2Right", false, true, "Rouka12", {}, 40},
    {"CameraLeft CameraRight", false, true, "PC2Area", {}, {}},
    {"Sector3Left Sector3Center Sector3Right", false, true, "Rouka345", {}, 52},
    {"Sector3SemiRight Sector3SemiLeft", false, false, "Sector3Left", 75, 65},
    {"Sector3SemiRight_Air Sector3SemiLeft_Air", false, false, {}, 75, 65},
    {"Sector4Left Sector4Right", false, true, "Rouka345", {}, {}},
    {"Sector5Left Sector5Right", false, true, "Rouka345", 70, 60},
};

// Every other viewpoint by its Back ("" = none, "Any" = where the player came from).
const std::pair<const char*, const char*> kBacks[] = {
    {"", "Title End End_Omake WindowStarBtn_Act Mecha_Act Suit_Act Antena_Act"},
    {"Room1Start", "LRBtn_Before LRBtn_After ColorBtn_Before ColorBtn_After MeterBtn_Area Doll1"},
    {"MeterBtn_Area", "MeterBtn_Before"},
    {"Room1Door", "NoBtn Door0_Before"},
    {"Room1Desk", "PutBook Meter2 PC1Area Book Doll3"},
    {"PC1Area", "PC1"},
    {"Sector1Back", "Battery0 Btn01Hint"},
    {"Sector1Window", "WinTableArea ShelfBtn Box Meter1 WindowStar"},
    {"Sector1Door", "WindowStarBtn WindowStarBtn_After Doll6"},
    {"Sector1Table", "TableArea WindowBase Tablet1 WindowEarth"},
    {"TableArea", "Btn01 Pie"},
    {"Rouka345", "Rouka12 Door3 Door3Set Door4 Door4Btn Door5"},
    {"Rouka12", "Rouka345 Door1 Door2 Block Map"},
    {"Sector2Center", "PC2Area BoxArea Doll8"},
    {"PC2Area", "HexaBtn CameraBtn"},
    {"Sector2Right", "MarsHint HexaArea"},
    {"HexaArea", "DoorBtn Hexa"},
    {"Sector2Left", "WindowBtn MarsArea"},
    {"MarsArea", "MarsBtn Mars_After Doll9"},
    {"Sector3Center", "Mecha Doll12"},
    {"Sector3Right", "Battery2 Monitor"},
    {"Battery2", "AntenaBtn"},
    {"Sector3Left", "PC3Area"},
    {"PC3Area", "Wrench WorldBtn WorldBtn_After PC3 Doll13"},
    {"PC3", "MechaHint"},
    {"Any", "Gravity"},
    {"Sector3SemiLeft", "Suit DollBtnArea"},
    {"Suit", "GravityHint Out1"},
    {"DollBtnArea", "DollBtn"},
    {"Out1", "Out2_Act Out2"},
    {"Out2", "Out3_Act Out3"},
    {"Out3", "Out4_Act Out4"},
    {"Out4", "Out5_Act Out5 Out9"},
    {"Out5", "Out6_Act Out6"},
    {"Sector4Left", "RingStar RingStar_After Battery3 Doll17"},
    {"Battery3", "HoroBtn"},
    {"Sector4Right", "Handle0 Handle1 Handle2 Handle3 HandleHint Horo"},
    {"Sector5Left", "Ship1 Ship2 Ship3 LastBtn"},
    {"Sector5Right", "Battery4 Doll20"},
    {"Battery4", "BatteryHint Doll19"},
    {"BoxArea", "Doll11"},
    {"Sector3SemiRight", "Doll14"},
    {"Horo", "Doll16"},
    {"Ship1", "Doll18"},
};

// The fields of view of viewpoints that are no hubs; every other one has neither column.
struct FovRow {
  const char* name;
  Fov fov, ipad;
};
const FovRow kFovs[] = {
    {"ColorBtn_After", {}, 53}, {"MeterBtn_Before", 33, 28}, {"Btn01", {}, 63},  {"Rouka12", {}, 52},
    {"Rouka345", {}, 52},       {"Hexa", {}, 60},            {"Gravity", 75, 65}, {"Suit", 75, 65},
    {"Suit_Act", 75, 65},       {"GravityHint", 75, 65},     {"DollBtn", {}, 60}, {"HoroBtn", 34, 28},
    {"Horo", {}, 58},           {"Doll19", 50, 45},
};

// The placements the map gives: the hubs and the special shots.
struct Placement {
  const char* name;
  lr::vec3 pos, rot;
};
const Placement kPlacements[] = {
    {"Room1Start", {143.5f, 1.7f, -46.12f}, {5, -130, 0}},
    {"Room1Door", {142, 1.7f, -51.32f}, {4, -16, 0}},
    {"Room1Desk", {139, 1.7f, -46.42f}, {5, -232, 0}},
    {"Sector1Back", {146.304f, 1.7f, -37.017f}, {4, 218, 0}},
    {"Sector1Window", {146.372f, 1.7f, -43.403f}, {4, 315, 0}},
    {"Sector1Door", {140.8f, 1.7f, -43.46f}, {4, 37, 0}},
    {"Sector1Table", {140.228f, 1.7f, -37.337f}, {4, 135, 0}},
    {"Sector2Center", {144, 1.7f, -25}, {5, 58, 0}},
    {"Sector2Right", {144, 1.7f, -25}, {5, 80, 0}},
    {"Sector2Left", {144, 1.7f, -25}, {5, 30, 0}},
    {"CameraLeft", {171.92f, 9.09f, -24.54f}, {5, 241, 0}},
    {"CameraRight", {171.92f, 9.09f, -24.54f}, {5, 285, 0}},
    {"Sector3Center", {165.299f, 2.2f, -43.832f}, {2, 180, 0}},
    {"Sector3Right", {167.564f, 2.2f, -45.277f}, {2, 223, 0}},
    {"Sector3Left", {163.665f, 2.2f, -45.277f}, {2, 137, 0}},
    {"Sector3SemiLeft", {175, 2.5f, -53.217f}, {3, 110, 0}},
    {"Sector3SemiRight", {181.168f, 2.5f, -46.286f}, {3, 157, 0}},
    {"Sector3SemiLeft_Air", {175, 5.8f, -53.25f}, {20, 110, 0}},
    {"Sector3SemiRight_Air", {181.288f, 5.8f, -46.464f}, {20, 157, 0}},
    {"Sector4Left", {163.509f, 1.7f, -30.544f}, {4, 28, 0}},
    {"Sector4Right", {163.509f, 1.7f, -30.544f}, {4, 64, 0}},
    {"Sector5Left", {171.026f, 2.2f, -34.085f}, {12, 82, 0}},
    {"Sector5Right", {171.026f, 2.2f, -33.025f}, {12, 117, 0}},
    {"Title", {122, 27, 39}, {13, -202, 0}},
    {"End", {150, 6, -75}, {18, -206, 0}},
    {"End_Omake", {140.3f, 6.57f, -38.76f}, {3, -196, 0}},
    {"Rouka12", {157.4f, 2, -33.4f}, {1, -90, 0}},
    {"Rouka345", {153.02f, 2, -33.4f}, {1, 90, 0}},
    {"Gravity", {183.816f, 1.491f, -56.101f}, {27, 103, 0}},
    {"WindowStarBtn_Act", {146.073f, 1.678f, -38.119f}, {20, 49, 0}},
    {"Mecha_Act", {165.347f, 0.756f, -48.567f}, {-17, 180, 0}},
    {"Suit_Act", {187.794f, 1.477f, -59.273f}, {-6, 77, 0}},
    {"Antena_Act", {161.77f, 4.83f, -21.592f}, {-20, -70, 0}},
    {"Out1", {181.53f, 1.04f, -24.786f}, {-3, -81, 0}},
    {"Out2_Act", {174.85f, 3.369f, -24.055f}, {-3, -81, 0}},
    {"Out2", {174.876f, 3.779f, -24.067f}, {-2, -53, 0}},
    {"MarsBtn", {149.6413f, 1.3044f, -16.4981f}, {30, 28, -0.898f}},
    {"AntenaBtn", {159.776f, -1.964f, -56.034f}, {36, 248, -1}},
    {"Book", {142.008f, 0.5416341f, -49.594f}, {17, 491, 0}},
};

std::set<std::string> Hubs() {
  std::set<std::string> out;
  for (const Area& a : kAreas)
    for (const std::string& v : Words(a.views)) out.insert(v);
  return out;
}

// ------------------------------------------------------------------ the table's shape

TEST(NavigationTable, HasEveryViewpointOnceAndBuildsTheSameTwice) {
  EXPECT_EQ(T().size(), 139u);
  EXPECT_EQ(BuildCameraPositionInfoes(), T());
  for (const auto& [name, row] : T()) {
    EXPECT_EQ(name.find("-m"), std::string::npos) << name;
    EXPECT_EQ(name.find("-roll"), std::string::npos) << name;
    EXPECT_EQ(name.find(';'), std::string::npos) << name;
  }
  EXPECT_EQ(T().count("Any"), 0u);
  // Keys compare exactly.
  EXPECT_EQ(T().count("room1start"), 0u);
  EXPECT_EQ(T().count("Room1Start "), 0u);
}

// Guards against dangling links: a misspelt neighbour would otherwise only be noticed when a
// player tried to move there.
TEST(NavigationTable, EveryNeighbourIsAKeyOrAny) {
  int anyBacks = 0;
  for (const auto& [name, row] : T()) {
    for (const Opt* n : {&row.moveNames.Left, &row.moveNames.Right, &row.moveNames.Back}) {
      if (!*n) continue;
      // A present but empty name is an error; a row without a neighbour must leave the optional
      // unset, which the line above skips.
      EXPECT_FALSE((*n)->empty()) << name;
      std::string key = StripM(**n);
      if (key == "Any") continue;
      EXPECT_EQ(T().count(key), 1u) << name << " -> " << **n;
    }
    // An unset Back compares unequal to Opt("Any"), so rows without a way back are not counted.
    if (row.moveNames.Back == Opt("Any")) ++anyBacks;
    EXPECT_NE(row.moveNames.Left, Opt("Any")) << name;
    EXPECT_NE(row.moveNames.Right, Opt("Any")) << name;
  }
  EXPECT_EQ(anyBacks, 1);  // only "Gravity"
}

TEST(NavigationTable, GroupsOfRows) {
  int hubs = 0, backOnly = 0, none = 0, withFov = 0;
  std::set<std::string> noArrows;
  for (const auto& [name, row] : T()) {
    const auto& m = row.moveNames;
    if (m.Left || m.Right) ++hubs;
    else if (m.Back) ++backOnly;
    else {
      ++none;
      noArrows.insert(name);
    }
    if (row.FOV || row.iPad_FOV) ++withFov;
  }
  EXPECT_EQ(hubs, 23);
  EXPECT_EQ(backOnly, 109);
  EXPECT_EQ(none, 7);
  // Hubs with a column: room 1, sectors 2, 3 and 5 and the four semi views; then 14 close-ups.
  EXPECT_EQ(withFov, 15 + 14);
  EXPECT_EQ(noArrows, (std::set<std::string>{"Title", "End", "End_Omake", "WindowStarBtn_Act", "Mecha_Act",
                                             "Suit_Act", "Antena_Act"}));
}

TEST(NavigationTable, RingsAndChainsClose) {
  auto step = [](std::string from, const Opt MoveNames::*dir) {
    const auto& n = T().at(from).moveNames.*dir;
    return n ? StripM(*n) : std::string("<none>");
  };
  // Room 1 is a ring of three, sector 1 a ring of four, both ways round.
  std::string v = "Room1Start";
  std::vector<std::string> lefts;
  // The assignment advances v and also yields the value that is stored, so lefts holds the three
  // stops after the start.
  for (int i = 0; i < 3; ++i) lefts.push_back(v = step(v, &MoveNames::Left));
  EXPECT_EQ(lefts, (std::vector<std::string>{"Room1Desk", "Room1Door", "Room1Start"}));
  EXPECT_EQ(step("Room1Start", &MoveNames::Right), "Room1Door");
  for (const char* start : {"Sector1Back", "Sector1Window", "Sector1Door", "Sector1Table"}) {
    std::string a = start, b = start;
    // Each direction is walked separately with its own variable, so a broken Left link cannot be
    // hidden by a sound Right one.
    for (int i = 0; i < 4; ++i) {
      a = step(a, &MoveNames::Left);
      b = step(b, &MoveNames::Right);
    }
    EXPECT_EQ(a, start);
    EXPECT_EQ(b, start);
  }
  // Left then Right (and Right then Left) returns wherever both exist.
  for (const auto& [name, row] : T()) {
    if (row.moveNames.Left) EXPECT_EQ(step(step(name, &MoveNames::Left), &MoveNames::Right), name);
    if (row.moveNames.Right) EXPECT_EQ(step(step(name, &MoveNames::Right), &MoveNames::Left), name);
  }
  // The corridor turns about.
  EXPECT_EQ(step("Rouka12", &MoveNames::Back), "Rouka345");
  EXPECT_EQ(step("Rouka345", &MoveNames::Back), "Rouka12");
  // Sector-2, sector-4 and camera-pair views turn in place.
  for (auto group : {std::vector<std::string>{"Sector2Center", "Sector2Left", "Sector2Right"},
                     std::vector<std::string>{"Sector4Left", "Sector4Right"},
                     std::vector<std::string>{"CameraLeft", "CameraRight"}})
    for (const auto& n : group) EXPECT_EQ(T().at(n).Position, T().at(group.front()).Position) << n;
}

TEST(NavigationTable, BackLeadsEveryCloseUpHomeToAHub) {
  // Following Back from any close-up reaches a hub (or a shot) without looping.
  for (const auto& [name, row] : T()) {
    std::string v = name;
    for (int hops = 0;; ++hops) {
      // Turns an endless loop into a failure. "Doll16" needs two hops, through "Horo" to
      // "Sector4Right", so the bound leaves ample room for longer chains.
      ASSERT_LT(hops, 12) << name;
      const auto& m = T().at(v).moveNames;
      // The order matters: !m.Back is tested before *m.Back is read. "Any" ends the walk because
      // it has no row for at() to find.
      if (m.Left || m.Right || !m.Back || *m.Back == "Any") break;
      // These two have only Back links and point at each other, so without this stop the walk
      // would circle until the hop limit failed it.
      if (v == "Rouka12" || v == "Rouka345") break;  // the corridor pair
      v = StripM(*m.Back);
    }
  }
}

// Only the two button close-ups roll; apart from the three outside shots, every camera stands
// within the station's reach.
TEST(NavigationTable, RollsAndReach) {
  std::set<std::string> rolled;
  for (const auto& [name, row] : T()) {
    if (row.Rotate.z != 0) rolled.insert(name);
    if (name == "Title" || name == "End" || name == "End_Omake") continue;
    const lr::vec3 p = row.Position;
    EXPECT_TRUE(p.x >= 139 && p.x <= 191.316f && p.y >= -2.009229f && p.y <= 9.09f && p.z >= -62.375f &&
                p.z <= -14.122f)
        << name << " at " << p.x << ", " << p.y << ", " << p.z;
  }
  EXPECT_EQ(rolled, (std::set<std::string>{"MarsBtn", "AntenaBtn"}));
}

// ------------------------------------------------------------------ the table against the map

TEST(NavigationTable, HubsAreTheGivenRingsAndChains) {
  std::set<std::string> hubs;
  for (const auto& [name, row] : T())
    if (row.moveNames.Left || row.moveNames.Right) hubs.insert(name);
  EXPECT_EQ(hubs, Hubs());
  for (const Area& a : kAreas) {
    const std::vector<std::string> v = Words(a.views);
    const size_t n = v.size();
    auto link = [&](size_t i) { return Opt(v[i] + (a.glides ? "-m" : "")); };
    for (size_t i = 0; i < n; ++i) {
      SCOPED_TRACE(v[i]);
      ASSERT_EQ(T().count(v[i]), 1u);
      const CameraPositionInfo& r = T().at(v[i]);
      EXPECT_EQ(r.moveNames.Right, i + 1 < n ? link(i + 1) : a.ring ? link(0) : Opt());
      EXPECT_EQ(r.moveNames.Left, i > 0 ? link(i - 1) : a.ring ? link(n - 1) : Opt());
      EXPECT_EQ(r.moveNames.Back, a.back);
      EXPECT_EQ(r.FOV, a.fov);
      EXPECT_EQ(r.iPad_FOV, a.ipad);
    }
  }
}

TEST(NavigationTable, EveryOtherViewpointHasItsGivenBack) {
  size_t listed = 0;
  for (const auto& [back, views] : kBacks)
    for (const std::string& v : Words(views)) {
      SCOPED_TRACE(v);
      ++listed;
      ASSERT_EQ(T().count(v), 1u);
      const MoveNames& m = T().at(v).moveNames;
      EXPECT_EQ(m.Back, *back ? Opt(back) : Opt());
      EXPECT_EQ(m.Left, Opt());
      EXPECT_EQ(m.Right, Opt());
    }
  EXPECT_EQ(listed, 115u);
}

TEST(NavigationTable, FieldsOfViewAreTheGivenOnes) {
  const std::set<std::string> hubs = Hubs();
  std::map<std::string, std::pair<Fov, Fov>> given;
  for (const FovRow& f : kFovs) given[f.name] = {f.fov, f.ipad};
  for (const auto& [name, row] : T()) {
    if (hubs.count(name)) continue;  // their columns go with their area
    SCOPED_TRACE(name);
    auto it = given.find(name);
    EXPECT_EQ(row.FOV, it == given.end() ? Fov() : it->second.first);
    EXPECT_EQ(row.iPad_FOV, it == given.end() ? Fov() : it->second.second);
  }
}

TEST(NavigationTable, GivenPlacementsAreExact) {
  for (const Placement& p : kPlacements) {
    SCOPED_TRACE(p.name);
    auto it = T().find(p.name);
    ASSERT_NE(it, T().end());
    EXPECT_EQ(it->second.Position, p.pos);
    EXPECT_EQ(it->second.Rotate, p.rot);
  }
  // Every hub's placement is given.
  std::set<std::string> placed;
  for (const Placement& p : kPlacements) placed.insert(p.name);
  for (const std::string& h : Hubs()) EXPECT_TRUE(placed.count(h)) << h;
}

// Each viewpoint inside an area or a declared zone of the station's source:
// Room.EveryViewpointStandsInOpenSpace (tests/test_room.cpp).

}  // namespace
