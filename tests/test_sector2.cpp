// The corridor, sector 2, the camera pair and sector 3 in the running game: the star dial's
// direction switch and its last-four-positions status, the hexagon switches' rule at the
// door buttons' success, the block tray's stack and its take-back, door 3 that takes only the
// assembled block, the mast camera's viewfinder and its Back, the arm mechanism's buttons and
// the mecha door, and the doors between the corridor and these sectors both ways. Driven
// through the script driver at the real viewpoints; the save file and the scene read back.
// Also each lock's solved look after a continue, and the launch look after the title with the
// locks played halfway (their general rows are in test_areas.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "platform/engine.h"
#include "state/StartResetManager.h"
#include "puzzles/Sector2.h"
// What the clue pictures show.
#include "../tools/gen_sector2_art/art.hpp"

namespace {

using lr::Json;

class Sector2 : public gametest::GameTest {
 protected:
  void SetUp() override {
    FreshDir("sector2");
    StartApp();
    ASSERT_EQ(app_->loadErrors, "");
  }

  Json Fields(const std::string& sel) { return Value("get status " + sel); }

  // One star-dial key at MarsBtn, and the clock run until its turn has been judged.
  void StarKey(int idx) {
    Cmd("goto MarsBtn");
    Tap("Mars_Tap:" + std::to_string(idx));
    if (idx == 0) return;
    Wait(idx == 9 ? 1.8 : idx + 2.4);
  }
  std::vector<int> MechaStatus() {
    std::vector<int> out;
    const Json f = Fields("Mecha_Judge");
    for (auto& v : f["Status"]) out.push_back(v.get<int>());
    return out;
  }
};

bool SameRotation(lr::quat a, lr::quat b) { return std::fabs(glm::dot(a, b)) > 0.9999f; }

void ExpectNear(lr::vec3 a, lr::vec3 b, const std::string& what) {
  EXPECT_LT(glm::length(a - b), 0.002f) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                        << ", " << b.y << ", " << b.z << ")";
}

// ------------------------------------------------------------------ the star dial

// With power: switch, 2 (Earth back to Saturn, position 4), 3 (on back to the Moon, 1),
// switch, 1 (forward to Mars, 2) is the flight plan "0412"; the star has turned -120, -180
// and +60 degrees about its own axis, block 1 rises out of the console.
TEST_F(Sector2, StarDialCountsTheLastFourStopsInTheSwitchedDirection) {
  NewGame();
  Cmd("set isClearWindowBtn true");
  const lr::quat rest = WorldRot("Sector2/MarsDial/Star");
  StarKey(0);
  EXPECT_EQ(Fields("Mars_Judge")["Switch"], -1);
  EXPECT_TRUE(Active("Sector2/MarsDial/Keys/Dir/Ccw"));
  EXPECT_FALSE(Active("Sector2/MarsDial/Keys/Dir/Cw"));
  StarKey(2);
  EXPECT_EQ(Status("Mars_Judge"), "0004");
  EXPECT_EQ(View(), "MarsBtn") << "back at the keys once the turn is judged";
  StarKey(3);
  EXPECT_EQ(Status("Mars_Judge"), "0041");
  EXPECT_EQ(Fields("Mars_Judge")["Position"], 1);
  StarKey(0);
  EXPECT_FALSE(Rec("isClearMars"));
  StarKey(1);
  EXPECT_EQ(Status("Mars_Judge"), "0412");
  EXPECT_TRUE(Rec("isClearMars"));
  EXPECT_TRUE(SavedRecord()["isClearMars"].get<bool>());
  EXPECT_EQ(StepEvents(), std::vector<int>{16});
  EXPECT_TRUE(SameRotation(WorldRot("Sector2/MarsDial/Star"), rest * lr::EulerToQuat({0, 0, -240})));
  Wait(7);
  EXPECT_EQ(View(), "Mars_After");
  EXPECT_TRUE(Active("Sector2/MarsDial/Block1"));
  ExpectNear(Pos("Sector2/MarsDial/Block1"), Pos("Sector2/MarsDial/Block1Raised"), "block 1 risen");
  EXPECT_FALSE(Blocked());
  Tap("TapItemGet:Block1");
  EXPECT_TRUE(Rec("isGetBlock1"));
}

// Turning by 3 from position 4 clockwise gives 1 (7 - 6); the reset key fades to MarsArea
// and puts the star back at rest, clockwise, status "0000".
TEST_F(Sector2, StarDialWrapsRoundAndItsResetKeyStartsAgain) {
  NewGame();
  Cmd("set isClearWindowBtn true");
  const lr::quat rest = WorldRot("Sector2/MarsDial/Star");
  StarKey(3);
  StarKey(1);
  EXPECT_EQ(Status("Mars_Judge"), "0034");
  StarKey(3);
  EXPECT_EQ(Status("Mars_Judge"), "0341");
  EXPECT_EQ(Fields("Mars_Judge")["Position"], 1);
  StarKey(0);
  Cmd("goto MarsBtn");
  Tap("Mars_Tap:9");
  Wait(2.5);
  EXPECT_EQ(View(), "MarsArea");
  Json f = Fields("Mars_Judge");
  EXPECT_EQ(f["Status"], "0000");
  EXPECT_EQ(f["Position"], 0);
  EXPECT_EQ(f["Switch"], 1);
  EXPECT_TRUE(Active("Sector2/MarsDial/Keys/Dir/Cw"));
  EXPECT_TRUE(SameRotation(WorldRot("Sector2/MarsDial/Star"), rest));
  Wait(0.3);  // the fade's pause ends 2.75 s after the tap
  EXPECT_FALSE(Blocked());
}

// A turn that ends exactly a full turn on (position 3, three on clockwise; position 3, three
// back counter-clockwise from 0 the other way) is position 0 again, with the star back at its
// rest angle: the count and the star agree at the wrap's edges.
TEST_F(Sector2, StarDialLandingOnAFullTurnIsPositionZero) {
  struct Case {
    const char* name;
    std::vector<int> keys;  // 0 switches the direction
    const char* status;
    int position;
  } cases[] = {{"clockwise 3 + 3", {3, 3}, "0030", 0},
               {"clockwise 2 + 2 + 2", {2, 2, 2}, "0240", 0},
               {"counter-clockwise 3 + 3", {0, 3, 3}, "0030", 0},
               {"clockwise 1, counter-clockwise 1", {1, 0, 1}, "0010", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewGame();
    Cmd("set isClearWindowBtn true");
    const lr::quat rest = WorldRot("Sector2/MarsDial/Star");
    for (int k : c.keys) StarKey(k);
    EXPECT_EQ(Status("Mars_Judge"), c.status);
    EXPECT_EQ(Fields("Mars_Judge")["Position"], c.position);
    EXPECT_TRUE(SameRotation(WorldRot("Sector2/MarsDial/Star"), rest));
    TearDown();
    SetUp();
  }
}

// Without power the star turns and the view comes back to the keys, but nothing counts; the
// window buttons then reset the dial, so that the star's angle and its position agree.
TEST_F(Sector2, StarDialBeforeTheWindowButtonsTurnsButCountsNothing) {
  NewGame();
  const lr::quat rest = WorldRot("Sector2/MarsDial/Star");
  StarKey(2);
  EXPECT_EQ(View(), "MarsBtn");
  EXPECT_EQ(Status("Mars_Judge"), "0000");
  EXPECT_EQ(Fields("Mars_Judge")["Position"], 0);
  EXPECT_FALSE(SameRotation(WorldRot("Sector2/MarsDial/Star"), rest)) << "the star still turns";
  Cmd("goto WindowBtn");
  for (int k : {0, 0, 2, 2}) {
    Tap("WindowBtn_Tap:" + std::to_string(k));
    Wait(0.3);
  }
  EXPECT_TRUE(Rec("isClearWindowBtn"));
  Wait(2);
  EXPECT_TRUE(Active("Sector2/WindowBtnLock/Power"));
  EXPECT_TRUE(SameRotation(WorldRot("Sector2/MarsDial/Star"), rest));
  EXPECT_EQ(Status("Mars_Judge"), "0000");
}

// ------------------------------------------------------------------ the hexagon panel

// Cells made dark before the panel has power do not solve it; the door buttons' success then
// lights cell 0 again ("1000000") before any follow-up step, and the panel solves once that
// cell is dark.
TEST_F(Sector2, DoorButtonsRelightADarkHexagonPanel) {
  NewGame();
  Cmd("goto Hexa");
  const int taps[7] = {3, 7, 6, 0, 4, 5, 4};  // from "5120434" round to dark
  for (int c = 0; c < 7; ++c) Tap("Hexa_Tap:" + std::to_string(c), taps[c]);
  EXPECT_EQ(Status("Hexa_Judge"), "0000000");
  EXPECT_FALSE(Rec("isClearHexa")) << "no power yet";
  Cmd("goto DoorBtn");
  for (int d : {5, 1, 2, 3, 4}) Tap("DoorBtn_Tap:" + std::to_string(d));
  EXPECT_FALSE(Rec("isClearDoorBtn")) << "the last five presses are 5 1 2 3 4";
  Tap("DoorBtn_Tap:5");
  EXPECT_TRUE(Rec("isClearDoorBtn"));
  EXPECT_EQ(Status("Hexa_Judge"), "1000000");
  EXPECT_TRUE(Active("Sector2/HexaPanel/Cell0/S1"));
  EXPECT_FALSE(Active("Sector2/HexaPanel/Cell0/S0"));
  Wait(6);
  EXPECT_EQ(View(), "DoorBtn");
  EXPECT_TRUE(Active("Sector2/HexaPanel/StripOn"));
  Cmd("goto Hexa");
  Tap("Hexa_Tap:0", 7);
  EXPECT_TRUE(Rec("isClearHexa"));
  Wait(2);
  EXPECT_TRUE(Active("Sector2/HexaPanel/ScreenCode"));
}

// ------------------------------------------------------------------ PC 2 and the mast camera

// The camera keypad does not answer before the player has looked through the camera; the look
// re-arms it ("1021" becomes "1020"); Back from either camera view drops the viewfinder.
TEST_F(Sector2, MastCameraShowsItsViewfinderUntilBackAndArmsItsKeypad) {
  NewGame();
  Cmd("goto CameraBtn");
  for (int k : {0, 2, 2, 3}) Tap("CameraBtn_Tap:" + std::to_string(k));
  EXPECT_EQ(Status("CameraBtn_Judge"), "1021");
  EXPECT_FALSE(Rec("isClearCameraBtn"));
  for (int look = 0; look < 2; ++look) {
    SCOPED_TRACE(look ? "second look, from CameraLeft" : "first look");
    Cmd("goto PC2Area");
    Tap("Camera_Tap");
    Wait(1.5);
    EXPECT_TRUE(Rec("isClearCamera"));
    EXPECT_EQ(View(), "CameraRight");
    Wait(1.5);
    EXPECT_TRUE(Active("CameraPair/Viewfinder"));
    if (look) {
      Cmd("press BtnFooter_Left");
      Wait(1.5);
      EXPECT_EQ(View(), "CameraLeft");
      EXPECT_TRUE(Active("CameraPair/Viewfinder"));
    }
    Cmd("press BtnFooter_Back");
    EXPECT_EQ(View(), "PC2Area");
    EXPECT_FALSE(Active("CameraPair/Viewfinder"));
  }
  EXPECT_EQ(Status("CameraBtn_Judge"), "1020");
  Cmd("goto CameraBtn");
  Tap("CameraBtn_Tap:3");
  EXPECT_TRUE(Rec("isClearCameraBtn"));
  Wait(2);
  EXPECT_TRUE(Active("Sector2/PC2/BlockBox/Block2"));
  Tap("TapItemGet:Block2");
  EXPECT_TRUE(Rec("isGetBlock2"));
}

// ------------------------------------------------------------------ the block tray and door 3

// A block goes on top after 0.5 s; a tap with nothing selected takes the top one back (into
// the bar, nothing selected) and saves the shorter stack; 2 1 3 does not make the key, 1 2 3
// does, 1.5 s later.
TEST_F(Sector2, BlockTrayStacksTakesBackAndJoinsOnlyInOrder) {
  NewGame();
  for (const char* b : {"Block1", "Block2", "Block3"}) ItemManager::Instance->GetItem(b);
  Cmd("goto Block");
  auto put = [&](const std::string& b) {
    Select(b);
    Tap("Block_Tap");
    Wait(0.6);
  };
  put("Block2");
  EXPECT_EQ(Status("Block_Tap"), "2");
  EXPECT_EQ(SavedRecord()["BlockStatus"], "2");
  EXPECT_TRUE(Active("Corridor/BlockTray/Stack/S2"));
  Tap("Block_Tap");
  EXPECT_EQ(Status("Block_Tap"), "");
  EXPECT_EQ(SavedRecord()["BlockStatus"], "");
  EXPECT_FALSE(Active("Corridor/BlockTray/Stack/S2"));
  EXPECT_EQ(Value("get selected"), "");
  EXPECT_EQ(Items().size(), 3u);
  put("Block2");
  put("Block1");
  put("Block3");
  EXPECT_EQ(Status("Block_Tap"), "213");
  EXPECT_FALSE(Rec("isClearBlock"));
  EXPECT_FALSE(Blocked());
  for (int i = 0; i < 3; ++i) Tap("Block_Tap");
  EXPECT_EQ(Status("Block_Tap"), "");
  put("Block1");
  put("Block2");
  put("Block3");
  EXPECT_TRUE(Rec("isClearBlock"));
  EXPECT_EQ(SavedRecord()["BlockStatus"], "123");
  Wait(1.6);
  EXPECT_EQ(Items(), std::vector<std::string>{"Block"});
  EXPECT_FALSE(Active("Corridor/BlockTray/Stack"));
}

// The socket takes the assembled block only; then door 3 opens, the camera passes into sector
// 3 and the door shuts behind; from then on the door itself leads through, and Back returns.
TEST_F(Sector2, DoorThreeOpensOnlyWithTheAssembledBlock) {
  NewGame();
  ItemManager::Instance->GetItem("Block1");
  Cmd("goto Door3Set");
  Cmd("frames 1");
  Tap("SetBlock_Tap");
  Select("Block1");
  Tap("SetBlock_Tap");
  EXPECT_FALSE(Rec("isClearSetBlock"));
  EXPECT_EQ(Items(), std::vector<std::string>{"Block1"});
  Give("Block");
  Tap("SetBlock_Tap");
  EXPECT_TRUE(Rec("isClearSetBlock"));
  EXPECT_EQ(StepEvents(), std::vector<int>{22});
  Wait(11);
  EXPECT_EQ(View(), "Sector3Center");
  EXPECT_FALSE(Blocked());
  EXPECT_TRUE(Active("Corridor/Door3Socket/Open/LampGreen"));
  ExpectNear(Pos("Doors/Door3/MoveL"), Pos("Doors/Door3/ClosedL"), "door 3 shut behind");
  Cmd("press BtnFooter_Back");
  EXPECT_EQ(View(), "Rouka345");
  Tap("TapCameraMove:Door3");
  Tap("Door_Tap:3");
  Wait(3);
  EXPECT_EQ(View(), "Sector3Center");
}

// Door 2 both ways: from its close-up into sector 2, Back to the corridor.
TEST_F(Sector2, DoorTwoLeadsInAndBackLeadsOut) {
  NewGame();
  Cmd("goto Rouka12");
  Tap("TapCameraMove:Door2");
  EXPECT_EQ(View(), "Door2");
  Tap("Door_Tap:2");
  Wait(3);
  EXPECT_EQ(View(), "Sector2Center");
  ExpectNear(Pos("Doors/Door2/MoveL"), Pos("Doors/Door2/ClosedL"), "door 2 shut behind");
  Cmd("press BtnFooter_Back");
  EXPECT_EQ(View(), "Rouka12");
}

// ------------------------------------------------------------------ the arm mechanism

// Each button turns two arms a quarter: button 1 four times is back at rest; button 0 twice
// and button 2 once give (2, 1, 3, 0), which opens the mecha door.
TEST_F(Sector2, ArmButtonsTurnTwoArmsEachAndOpenTheMechaDoor) {
  NewGame();
  Cmd("goto Mecha");
  const lr::quat arm1 = WorldRot("Sector3/MechaLock/Arms/Arm1");
  for (int i = 0; i < 4; ++i) {
    Tap("Mecha_Tap:1");
    Wait(3.0);
  }
  EXPECT_EQ(MechaStatus(), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_TRUE(SameRotation(WorldRot("Sector3/MechaLock/Arms/Arm1"), arm1));
  EXPECT_EQ(View(), "Mecha");
  for (int b : {0, 0, 2}) {
    Tap("Mecha_Tap:" + std::to_string(b));
    Wait(3.0);
  }
  EXPECT_EQ(MechaStatus(), (std::vector<int>{2, 1, 3, 0}));
  EXPECT_TRUE(Rec("isClearMecha"));
  EXPECT_EQ(StepEvents(), std::vector<int>{23});
  Wait(6.5);
  EXPECT_EQ(View(), "Sector3Left");
  EXPECT_TRUE(Active("Sector3/MechaLock/LampOpen"));
  ExpectNear(Pos("Doors/Mecha/MoveL"), Pos("Doors/Mecha/OpenL"), "mecha door open");
  ExpectNear(Pos("Doors/Mecha/MoveR"), Pos("Doors/Mecha/OpenR"), "mecha door open");
  EXPECT_FALSE(Blocked());
}

// ------------------------------------------------------------------ continue and reset

// Each lock's solved look after a relaunch and Continue: the dials at their answers, the
// rewards there until picked up, the tray's stack from the record, the doors where they stay.
TEST_F(Sector2, ContinueShowsEachSolvedAndPlacedLook) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> record;
    std::vector<std::pair<std::string, bool>> looks;
    std::vector<std::pair<std::string, std::string>> statuses = {};
    std::vector<std::pair<std::string, std::string>> atMarks = {};  // object, the marker it stands on
    // Turned parts: the object, the marker whose angles it shows ("" = its rest angle turned
    // further by `fromRest`, local axes).
    struct Turned {
      std::string path, mark;
      lr::vec3 fromRest{0};
    };
    std::vector<Turned> turns = {};
  } cases[] = {
      {"block tray half stacked",
       {{"BlockStatus", "\"21\""}},
       {{"Corridor/BlockTray/Stack/S2", true}, {"Corridor/BlockTray/Stack/S21", true},
        {"Corridor/BlockTray/Stack/S213", false}, {"Corridor/BlockTray/Stack/S1", false},
        {"Corridor/BlockTray/Acts/Put1", false}},
       {{"Block_Tap", "21"}}},
      {"block tray solved", {{"BlockStatus", "\"123\""}, {"isClearBlock", "true"}}, {{"Corridor/BlockTray/Stack", false}}},
      {"door 3",
       {{"isClearSetBlock", "true"}},
       {{"Corridor/Door3Socket/Socket/After1", true}, {"Corridor/Door3Socket/Open", true},
        {"Corridor/Door3Socket/LampRed", false}, {"Corridor/Door3Socket/Socket/Act0", false}},
       {},
       {{"Doors/Door3/MoveL", "Doors/Door3/ClosedL"}}},
      {"window buttons",
       {{"isClearWindowBtn", "true"}},
       {{"Sector2/WindowBtnLock/Power", true}, {"Sector2/WindowBtnLock/Key0/P2", true},
        {"Sector2/WindowBtnLock/Key1/P0", true}, {"Sector2/WindowBtnLock/Key2/P2", true},
        {"Sector2/WindowBtnLock/Key0/P0", false}, {"Sector2/WindowBtnLock/Key2/P0", false}}},
      {"star dial",
       {{"isClearWindowBtn", "true"}, {"isClearMars", "true"}},
       {{"Sector2/MarsDial/Block1", true}},
       {},
       {},
       {{"Sector2/MarsDial/Star", "", {0, 0, 120}}}},  // stopped at Mars, two sixths on
      {"star dial, block taken",
       {{"isClearWindowBtn", "true"}, {"isClearMars", "true"}, {"isGetBlock1", "true"}},
       {{"Sector2/MarsDial/Block1", false}}},
      {"door buttons",
       {{"isClearDoorBtn", "true"}},
       {{"Sector2/HexaPanel/StripOn", true}, {"Sector2/HexaPanel/StripOff", false}, {"Sector2/HexaPanel/ScreenDark", true}}},
      {"hexagon switches",
       {{"isClearDoorBtn", "true"}, {"isClearHexa", "true"}},
       {{"Sector2/HexaPanel/ScreenCode", true}, {"Sector2/HexaPanel/ScreenDark", false},
        {"Sector2/HexaPanel/Cell0/S0", true}, {"Sector2/HexaPanel/Cell3/S0", true}, {"Sector2/HexaPanel/Cell6/S0", true},
        {"Sector2/HexaPanel/Cell0/S5", false}, {"Sector2/HexaPanel/Cell6/S4", false}}},
      {"hexagon keypad",
       {{"isClearHexa", "true"}, {"isClearHexaBtn", "true"}},
       {{"Sector2/PC2/Monitor/On", true}, {"Sector2/PC2/HexaKeys/Key0/D7", true}, {"Sector2/PC2/HexaKeys/Key1/D3", true},
        {"Sector2/PC2/HexaKeys/Key2/D6", true}, {"Sector2/PC2/HexaKeys/Key3/D4", true},
        {"Sector2/PC2/HexaKeys/Key0/D0", false}}},
      {"camera looked through", {{"isClearCamera", "true"}}, {{"CameraPair/Viewfinder", false}}},
      {"camera keypad",
       {{"isClearCamera", "true"}, {"isClearCameraBtn", "true"}},
       {{"Sector2/PC2/BlockBox/Open", true}, {"Sector2/PC2/BlockBox/Shut", false}, {"Sector2/PC2/BlockBox/Block2", true},
        {"Sector2/PC2/CameraKeys/Key0/D1", true}, {"Sector2/PC2/CameraKeys/Key1/D0", true},
        {"Sector2/PC2/CameraKeys/Key2/D2", true}, {"Sector2/PC2/CameraKeys/Key3/D1", true}}},
      {"camera keypad, block taken",
       {{"isClearCameraBtn", "true"}, {"isGetBlock2", "true"}},
       {{"Sector2/PC2/BlockBox/Block2", false}, {"Sector2/PC2/BlockBox/Open", true}}},
      {"arm mechanism",
       {{"isClearMecha", "true"}},
       {{"Sector3/MechaLock/LampOpen", true}},
       {},
       {{"Doors/Mecha/MoveL", "Doors/Mecha/OpenL"}, {"Doors/Mecha/MoveR", "Doors/Mecha/OpenR"}},
       {{"Sector3/MechaLock/Arms/Arm0", "Sector3/MechaLock/Arms/Arm0Solved"},
        {"Sector3/MechaLock/Arms/Arm1", "Sector3/MechaLock/Arms/Arm1Solved"},
        {"Sector3/MechaLock/Arms/Arm2", "Sector3/MechaLock/Arms/Arm2Solved"},
        {"Sector3/MechaLock/Arms/Arm3", ""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<lr::quat> rest;  // the launch's angles, before anything turned
    for (const auto& t : c.turns) rest.push_back(WorldRot(t.path));
    ContinueWith(c.record);
    for (size_t i = 0; i < c.turns.size(); ++i) {
      const auto& t = c.turns[i];
      const lr::quat want = t.mark.empty() ? rest[i] * lr::EulerToQuat(t.fromRest) : WorldRot(t.mark);
      EXPECT_TRUE(SameRotation(WorldRot(t.path), want)) << t.path << " turned";
    }
    for (const auto& [path, on] : c.looks) EXPECT_EQ(Active(path), on) << path;
    for (const auto& [sel, st] : c.statuses) EXPECT_EQ(Status(sel), st) << sel;
    for (const auto& [path, mark] : c.atMarks) ExpectNear(Pos(path), Pos(mark), path);
    if (c.name == std::string("star dial")) ExpectNear(Pos("Sector2/MarsDial/Block1"), Pos("Sector2/MarsDial/Block1Raised"), "block 1");
    NextCase();
  }
}

// Every object of these areas (its place, its angle, shown or not) and the statuses of the
// judges, the block tray and the arm mechanism.
std::map<std::string, std::string> Snapshot(lr::App& app) {
  static const char* kRoots[] = {"Corridor/", "Sector2/", "CameraPair/", "Sector3/", "Doors/Door3/", "Doors/Mecha/"};
  std::map<std::string, std::string> out;
  app.engine->scene.ForEach([&](lr::GameObject* g) {
    std::string p = g->Path();
    if (std::none_of(std::begin(kRoots), std::end(kRoots), [&](const char* r) { return p.rfind(r, 0) == 0; })) return;
    lr::vec3 w = g->WorldPosition();
    lr::quat q = g->WorldRotation();
    if (q.w < 0) q = -q;
    char buf[160];
    std::snprintf(buf, sizeof buf, "%d %.3f %.3f %.3f / %.3f %.3f %.3f %.3f", g->activeSelf() ? 1 : 0, w.x, w.y, w.z,
                  q.w, q.x, q.y, q.z);
    out[p] = buf;
    for (auto& b : g->behaviours) {
      if (auto* j = dynamic_cast<LockJudge*>(b.get())) out[p + "#Status"] = j->Status;
      if (auto* t = dynamic_cast<Block_Tap*>(b.get())) out[p + "#Status"] = t->Status;
      if (auto* m = dynamic_cast<Mecha_Judge*>(b.get())) {
        std::string st;
        for (int v : m->Status) st += std::to_string(v);
        out[p + "#Status"] = st;
      }
    }
  });
  return out;
}

// Locks played halfway (a window key, a hexagon cell, a door button, the star turned before
// it has power, two arms turned, a block on the tray, the viewfinder up) and the title: the
// launch look again, angles and statuses included, but for the hexagon cells' own reset value.
TEST_F(Sector2, HalfPlayedLocksReturnToTheLaunchLookAtTheTitle) {
  auto launch = Snapshot(*app_);
  const std::string hexa = "Sector2/HexaPanel";
  ASSERT_EQ(launch[hexa + "#Status"], "5120434");
  launch[hexa + "#Status"] = "5120454";
  std::swap(launch[hexa + "/Cell5/S3"], launch[hexa + "/Cell5/S5"]);
  NewGame();
  Cmd("goto WindowBtn");
  Tap("WindowBtn_Tap:0");
  Cmd("goto Hexa");
  Tap("Hexa_Tap:3");
  Cmd("goto DoorBtn");
  Tap("DoorBtn_Tap:1");
  Wait(0.5);
  StarKey(2);
  Cmd("goto Mecha");
  Tap("Mecha_Tap:1");
  Wait(3.2);
  Give("Block2");
  Cmd("goto Block");
  Tap("Block_Tap");
  Wait(0.6);
  ASSERT_EQ(Status("Block_Tap"), "2");
  Cmd("goto PC2Area");
  Tap("Camera_Tap");
  Wait(3);
  ASSERT_TRUE(Active("CameraPair/Viewfinder"));
  ToTitle();
  const auto once = Snapshot(*app_);
  ASSERT_EQ(launch.size(), once.size());
  for (auto& [k, v] : launch) EXPECT_EQ(once.at(k), v) << k;
  StartResetManager::Instance->ResetObject();
  EXPECT_TRUE(Snapshot(*app_) == once) << "a second reset changes the room again";
}

// What the clues show is what the locks want.
TEST(Sector2Clues, CluesEncodeTheAnswers) {
  auto digits = [](const int* v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += char('0' + v[i]);
    return s;
  };
  EXPECT_EQ(digits(s2art::kWindowLamps, 3), LockTable().at("WindowBtn")->answer);
  EXPECT_EQ(digits(s2art::kFlightPlan, 4), LockTable().at("Mars")->answer) << "the star starts at the first world";
  EXPECT_EQ(s2art::kFlightPlan[0], 0) << "the flight plan starts where the star rests";
  EXPECT_EQ(std::string(s2art::kHexaCode), LockTable().at("HexaBtn")->answer);
  EXPECT_EQ(std::string(s2art::kRoofCode), LockTable().at("CameraBtn")->answer);
  EXPECT_EQ(digits(s2art::kKeyStack, 3), "123");
  EXPECT_TRUE(Mecha_Judge::Solved(std::vector<int>(s2art::kArmNote, s2art::kArmNote + 4)));
}

TEST(Sector2Mecha, SolvedWhereTheArmsLookRight) {
  EXPECT_TRUE(Mecha_Judge::Solved({2, 1, 3, 0}));
  EXPECT_TRUE(Mecha_Judge::Solved({2, 3, 1, 2}));
  EXPECT_FALSE(Mecha_Judge::Solved({0, 1, 3, 0}));
  EXPECT_FALSE(Mecha_Judge::Solved({2, 2, 3, 0}));
  EXPECT_FALSE(Mecha_Judge::Solved({2, 1, 3, 1}));
  EXPECT_FALSE(Mecha_Judge::Solved({2, 1, 3}));
}

}  // namespace
