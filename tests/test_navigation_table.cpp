// The viewpoint table: its size, spot-checked rows, and the shape every lookup relies on
// (neighbours that resolve, rings and chains that close, the field-of-view columns).
#include <gtest/gtest.h>

#include <set>

#include "navigation/CameraPositionInfo.h"

namespace {

using Table = std::map<std::string, CameraPositionInfo>;
using Opt = std::optional<std::string>;

const Table& T() {
  static const Table t = BuildCameraPositionInfoes();
  return t;
}

std::string StripM(std::string s) {
  if (s.size() >= 2 && s.compare(s.size() - 2, 2, "-m") == 0) s.resize(s.size() - 2);
  return s;
}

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

struct RowCase {
  const char* name;
  lr::vec3 pos, rot;
  Opt left, right, back;
  std::optional<int> fov, ipad;
};

// Rows from every group: the three room-1 hubs, a gliding chain, the camera pair, the
// semi and air views, the only roll rows, the field-of-view list, the special shots.
const RowCase kRows[] = {
    {"Room1Start", {143.5f, 1.7f, -46.12f}, {5, -130, 0}, "Room1Desk", "Room1Door", {}, 70, 60},
    {"Room1Door", {142, 1.7f, -51.32f}, {4, -16, 0}, "Room1Start", "Room1Desk", {}, 70, 60},
    {"Room1Desk", {139, 1.7f, -46.42f}, {5, -232, 0}, "Room1Door", "Room1Start", {}, 70, 60},
    {"Sector1Table", {140.228f, 1.7f, -37.337f}, {4, 135, 0}, "Sector1Door", "Sector1Back", {}, {}, {}},
    {"Sector2Center", {144, 1.7f, -25}, {5, 58, 0}, "Sector2Left-m", "Sector2Right-m", "Rouka12", {}, 40},
    {"Sector2Left", {144, 1.7f, -25}, {5, 30, 0}, {}, "Sector2Center-m", "Rouka12", {}, 40},
    {"CameraRight", {171.92f, 9.09f, -24.54f}, {5, 285, 0}, "CameraLeft-m", {}, "PC2Area", {}, {}},
    {"Sector3Right", {167.564f, 2.2f, -45.277f}, {2, 223, 0}, "Sector3Center-m", {}, "Rouka345", {}, 52},
    {"Sector3SemiLeft", {175, 2.5f, -53.217f}, {3, 110, 0}, "Sector3SemiRight", {}, "Sector3Left", 75, 65},
    {"Sector3SemiRight_Air", {181.288f, 5.8f, -46.464f}, {20, 157, 0}, {}, "Sector3SemiLeft_Air", {}, 75, 65},
    {"Sector4Right", {163.509f, 1.7f, -30.544f}, {4, 64, 0}, "Sector4Left-m", {}, "Rouka345", {}, {}},
    {"Sector5Right", {171.026f, 2.2f, -33.025f}, {12, 117, 0}, "Sector5Left-m", {}, "Rouka345", 70, 60},
    {"Title", {122, 27, 39}, {13, -202, 0}, {}, {}, {}, {}, {}},
    {"End", {150, 6, -75}, {18, -206, 0}, {}, {}, {}, {}, {}},
    {"End_Omake", {140.3f, 6.57f, -38.76f}, {3, -196, 0}, {}, {}, {}, {}, {}},
    {"Rouka12", {157.4f, 2, -33.4f}, {1, -90, 0}, {}, {}, "Rouka345", {}, 52},
    {"Rouka345", {153.02f, 2, -33.4f}, {1, 90, 0}, {}, {}, "Rouka12", {}, 52},
    {"Gravity", {183.816f, 1.491f, -56.101f}, {27, 103, 0}, {}, {}, "Any", 75, 65},
    {"MarsBtn", {149.6413f, 1.3044f, -16.4981f}, {30, 28, -0.898f}, {}, {}, "MarsArea", {}, {}},
    {"AntenaBtn", {159.776f, -1.964f, -56.034f}, {36, 248, -1}, {}, {}, "Battery2", {}, {}},
    {"Book", {142.008f, 0.5416341f, -49.594f}, {17, 491, 0}, {}, {}, "Room1Desk", {}, {}},
    {"Out2", {174.876f, 3.779f, -24.067f}, {-2, -53, 0}, {}, {}, "Out1", {}, {}},
    {"Suit_Act", {187.794f, 1.477f, -59.273f}, {-6, 77, 0}, {}, {}, {}, 75, 65},
    {"Antena_Act", {161.77f, 4.83f, -21.592f}, {-20, -70, 0}, {}, {}, {}, {}, {}},
    {"MeterBtn_Before", {}, {}, {}, {}, "MeterBtn_Area", 33, 28},
    {"HoroBtn", {}, {}, {}, {}, "Battery3", 34, 28},
    {"Doll19", {}, {}, {}, {}, "Battery4", 50, 45},
    {"ColorBtn_After", {}, {}, {}, {}, "Room1Start", {}, 53},
    {"Horo", {}, {}, {}, {}, "Sector4Right", {}, 58},
    {"Doll16", {}, {}, {}, {}, "Horo", {}, {}},
    {"MechaHint", {}, {}, {}, {}, "PC3", {}, {}},
    {"Out9", {}, {}, {}, {}, "Out4", {}, {}},
    {"Out6_Act", {}, {}, {}, {}, "Out5", {}, {}},
};

TEST(NavigationTable, SpotCheckedRows) {
  for (const RowCase& c : kRows) {
    SCOPED_TRACE(c.name);
    auto it = T().find(c.name);
    ASSERT_NE(it, T().end());
    const CameraPositionInfo& r = it->second;
    // Rows whose placement is the level designer's are checked for links and fields only.
    if (c.pos != lr::vec3(0) || c.rot != lr::vec3(0)) {
      EXPECT_EQ(r.Position, c.pos);
      EXPECT_EQ(r.Rotate, c.rot);
    }
    EXPECT_EQ(r.moveNames.Left, c.left);
    EXPECT_EQ(r.moveNames.Right, c.right);
    EXPECT_EQ(r.moveNames.Back, c.back);
    EXPECT_EQ(r.FOV, c.fov);
    EXPECT_EQ(r.iPad_FOV, c.ipad);
  }
}

TEST(NavigationTable, EveryNeighbourIsAKeyOrAny) {
  int anyBacks = 0;
  for (const auto& [name, row] : T()) {
    for (const Opt* n : {&row.moveNames.Left, &row.moveNames.Right, &row.moveNames.Back}) {
      if (!*n) continue;
      EXPECT_FALSE((*n)->empty()) << name;
      std::string key = StripM(**n);
      if (key == "Any") continue;
      EXPECT_EQ(T().count(key), 1u) << name << " -> " << **n;
    }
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
  for (int i = 0; i < 3; ++i) lefts.push_back(v = step(v, &MoveNames::Left));
  EXPECT_EQ(lefts, (std::vector<std::string>{"Room1Desk", "Room1Door", "Room1Start"}));
  EXPECT_EQ(step("Room1Start", &MoveNames::Right), "Room1Door");
  for (const char* start : {"Sector1Back", "Sector1Window", "Sector1Door", "Sector1Table"}) {
    std::string a = start, b = start;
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
      ASSERT_LT(hops, 12) << name;
      const auto& m = T().at(v).moveNames;
      if (m.Left || m.Right || !m.Back || *m.Back == "Any") break;
      if (v == "Rouka12" || v == "Rouka345") break;  // the corridor pair
      v = StripM(*m.Back);
    }
  }
}

// Each viewpoint inside an area or a declared zone of the station's source:
// Room.EveryViewpointStandsInOpenSpace (tests/test_room.cpp).

}  // namespace
