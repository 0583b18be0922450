// Room 1 in the running game: the L/R cabinet, the bookshelf, the colour cabinet, the door
// keypad and the meters, driven through the script driver (taps through real picking at
// the real viewpoints, the clock advanced, the save file and the scene read back), their
// new-game reset and continue rows, and the room played from the title by taps only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <tuple>

#include "game/game.h"
#include "game_fixture.h"
#include "navigation/TapCollider.h"
#include "platform/app.h"
#include "platform/backend.h"
#include "platform/engine.h"
#include "platform/font.h"
#include "platform/ui.h"
#include "puzzles/PuzzleMechanics.h"
#include "puzzles/PutBook.h"
#include "puzzles/Room1Locks.h"
// The generator of room 1's scene file and pictures, for the freshness and clue checks.
#include "../tools/gen_room1_art/art.hpp"

namespace {

// Room 1's door leaves, closed and open, as the room plan gives them.
constexpr lr::vec3 kDoorClosedL{138.5186f, 0.0f, -46.23906f};
constexpr lr::vec3 kDoorOpenL{137.635f, 0.0f, -46.23906f};
constexpr lr::vec3 kDoorOpenR{144.457f, 0.0f, -46.23906f};

namespace fs = std::filesystem;
using lr::Json;

const char* kBtnOn[5] = {"S0", "S1", "S2", "S3", "S4"};

class Room1 : public gametest::GameTest {
 protected:
  void SetUp() override {
    FreshDir("room1");
    Launch(750, 1334);
  }
  // A fresh app on the test's data folder with a screen of w x h pixels.
  void Launch(int w, int h) {
    StartApp(w, h);
    // Room 1's own scene file must load cleanly whatever else is in progress.
    EXPECT_EQ(app_->loadErrors.find("room1.json"), std::string::npos) << app_->loadErrors;
    EXPECT_EQ(app_->loadErrors.find("Room1/"), std::string::npos) << app_->loadErrors;
  }

  Json Fields(const std::string& sel) { return Value("get status " + sel); }
  std::vector<std::string> Steps(const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& s : Value("get steps")) {
      std::string v = s.get<std::string>();
      if (v.rfind(prefix, 0) == 0) out.push_back(v.substr(0, v.rfind('@')));
    }
    return out;
  }
  lr::vec3 WorldPos(const std::string& path) {
    Json t = Value("get transform " + path)["position"];
    return {t[0].get<float>(), t[1].get<float>(), t[2].get<float>()};
  }
  void Drain() {
    Sounds();
    StepEvents();
    Value("get steps");
  }

  // The title's new game and its story page: play starts at Room1Start.
  void NewGame() {
    Cmd("press BtnTitle_Start");
    // Over a saved game the title asks first.
    if (Value("get ui StartCheckPanel")["visible"].get<bool>()) Cmd("press BtnStart_Yes");
    Wait(8);
    Cmd("press BtnStory_Close");
    Wait(0.2);
    ASSERT_EQ(View(), "Room1Start");
    Drain();
  }
  // A relaunch on the same data folder, then the title's Continue (the room is rebuilt 2.4 s in).
  void RestartAndContinue() {
    Cmd("restart");
    Cmd("press BtnTitle_Continue");
    Wait(6);
    Drain();
  }

  // The dial d of a colour button shows state s only.
  void ExpectColour(int d, int s) {
    for (int k = 0; k < 5; ++k)
      EXPECT_EQ(Active("Room1/ColorCabinet/Btn" + std::to_string(d) + "/" + kBtnOn[k]), k == s) << d << " " << k;
  }
  void ExpectKey(int d, int digit) {
    for (int k = 0; k <= 9; ++k)
      EXPECT_EQ(Active("Room1/NoBtnLock/Keypad/Key" + std::to_string(d) + "/D" + std::to_string(k)), k == digit)
          << "key " << d << " digit " << k;
  }
  void ExpectNeedle(int m, int state) {
    for (int k = 0; k < 7; ++k)
      EXPECT_EQ(Active("Room1/MeterPanel/Meter" + std::to_string(m) + "/N" + std::to_string(k)), k == state)
          << "meter " << m << " state " << k;
  }
  // Slot i shows book k standing (0: the gap) and nothing lifted.
  void ExpectShelf(const std::string& books) {
    for (int i = 0; i < 4; ++i)
      for (int k = 0; k < 5; ++k) {
        const std::string slot = "Room1/Bookshelf/Slot" + std::to_string(i);
        const std::string look = k ? "B" + std::to_string(k) : std::string("Empty");
        EXPECT_EQ(Active(slot + "/Def/" + look), books[size_t(i)] - '0' == k) << "slot " << i << " standing " << k;
        EXPECT_FALSE(Active(slot + "/Act/" + look)) << "slot " << i << " lifted " << k;
      }
  }

  // Puzzle roads by taps at their viewpoints.
  void SolveLR() {
    Cmd("goto LRBtn_Before");
    for (int v : {1, 2, 1, 1, 2}) Tap("LRBtn_Tap:" + std::to_string(v));
    Wait(4.5);
  }
  void DialKeypad(const std::string& digits, const std::string& from = "0000") {
    Cmd("goto NoBtn");
    for (int i = 0; i < 4; ++i) Tap("NoBtn_Tap:" + std::to_string(i), ((digits[i] - from[i]) % 10 + 10) % 10);
  }
  void PickUpBook() {
    Cmd("goto Room1Desk");
    Tap("TapCameraMove:Book");
    Tap("TapItemGet:Book");
  }
  // From "1034" with the book carried and selected: place it and swap to 4 2 1 3.
  void SolveShelf() {
    Cmd("goto PutBook");
    Tap("PutBook_Tap:1");
    Tap("PutBook_Tap:0");
    Tap("PutBook_Tap:2");
    Wait(0.6);
    Tap("PutBook_Tap:0");
    Tap("PutBook_Tap:3");
    Wait(0.6 + 1.5);
  }
};

// ------------------------------------------------------------------ L/R cabinet

// A run ending in L R L L R solves on its last press whatever came before; the cabinet
// opens 3.8 s later on card piece 3, which can then be picked up at the close-up.
TEST_F(Room1, LRCabinetSolvesOnTheLastPressOfTheRouteAndShowsCard3) {
  NewGame();
  Tap("TapCameraMove:LRBtn_Before");
  ASSERT_EQ(View(), "LRBtn_Before");
  const lr::vec3 rest = WorldPos("Room1/LRCabinet/L");
  const int presses[] = {2, 1, 2, 1, 1};
  for (int v : presses) {
    Tap("LRBtn_Tap:" + std::to_string(v));
    Wait(0.25);
  }
  EXPECT_FALSE(Rec("isClearLRBtn"));
  EXPECT_EQ(Status("LRBtn_Judge"), "21211");
  // Push feedback: the key goes 5 mm into the cabinet (its own -z is -x here) and comes back.
  EXPECT_NEAR(WorldPos("Room1/LRCabinet/L").x, rest.x, 1e-4) << "the earlier presses have come back";
  Drain();
  lr::Renderer* key = app_->engine->scene.Find("Room1/LRCabinet/R")->renderer.get();
  const lr::vec4 up = key->material.color;
  Tap("LRBtn_Tap:2");
  EXPECT_NEAR(WorldPos("Room1/LRCabinet/R").x, rest.x - 0.005f, 1e-4);
  // The pressed key darkens as well: a press reads with the sound off.
  EXPECT_LT(key->material.color.r, up.r * 0.6f);
  EXPECT_EQ(Status("LRBtn_Judge"), "12112");
  EXPECT_TRUE(Rec("isClearLRBtn"));
  EXPECT_TRUE(SavedRecord()["isClearLRBtn"].get<bool>()) << "saved at the success";
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"TapButton", "Clear"}));
  EXPECT_EQ(StepEvents(), std::vector<int>{1});
  EXPECT_TRUE(Value("get blocker")["icon"].get<bool>());
  EXPECT_FALSE(Active("Room1/LRCabinet/Card3"));
  // The icon says "please wait" by moving: its dots light up in turn.
  auto dot = [&] { return Value("get ui Dot0")["opacity"].get<double>(); };
  const double before = dot();
  Wait(0.2);
  EXPECT_GT(std::abs(dot() - before), 20.0) << "the busy indicator animates";
  EXPECT_NEAR(WorldPos("Room1/LRCabinet/R").x, rest.x, 1e-4);
  EXPECT_EQ(key->material.color, up) << "and its colour comes back with it";

  Wait(3.7);  // Aft1 at 1.5 s glides to LRBtn_After; Aft2 at 3.8 s opens the cabinet
  EXPECT_EQ(Steps("LRBtn_Judge."), (std::vector<std::string>{"LRBtn_Judge.Aft1", "LRBtn_Judge.Aft2"}));
  EXPECT_EQ(View(), "LRBtn_After");
  EXPECT_EQ(Sounds(), std::vector<std::string>{"OpenReizoko"});
  EXPECT_FALSE(Active("Room1/LRCabinet/Before"));
  EXPECT_TRUE(Active("Room1/LRCabinet/After"));
  EXPECT_TRUE(Active("Room1/LRCabinet/Card3"));
  EXPECT_FALSE(Blocked());

  // Solved: the keys are inert.
  Cmd("goto LRBtn_Before");
  Tap("LRBtn_Tap:1");
  EXPECT_EQ(Status("LRBtn_Judge"), "12112");
  EXPECT_TRUE(Sounds().empty());

  // The card piece is picked up at the opened cabinet only.
  EXPECT_EQ(Value("get where TapItemGet:Card3"), Json::array({"LRBtn_After"}));
  Cmd("goto LRBtn_After");
  Tap("TapItemGet:Card3");
  EXPECT_TRUE(Rec("isGetCard3"));
  EXPECT_EQ(SavedRecord()["getItems"], "Card3;");
  EXPECT_FALSE(Active("Room1/LRCabinet/Card3"));
}

// ------------------------------------------------------------------ bookshelf

TEST_F(Room1, BookshelfLiftsSwapsAndSetsDown) {
  NewGame();
  Cmd("goto PutBook");
  EXPECT_EQ(Status("PutBook_Judge"), "1034");
  ExpectShelf("1034");

  // Lift book 1 from slot 0, swap it with book 3 in slot 2.
  Tap("PutBook_Tap:0");
  EXPECT_EQ(Sounds(), std::vector<std::string>{"Slide3"});
  EXPECT_TRUE(Active("Room1/Bookshelf/Slot0/Act/B1"));
  EXPECT_FALSE(Active("Room1/Bookshelf/Slot0/Def/B1"));
  EXPECT_EQ(Fields("PutBook_Judge")["OldIdx"], 0);
  Tap("PutBook_Tap:2");
  EXPECT_TRUE(Blocked()) << "the swap keeps taps out";
  EXPECT_FALSE(Value("get blocker")["icon"].get<bool>());
  EXPECT_TRUE(Active("Room1/Bookshelf/Slot2/Act/B1")) << "the lifted book over the tapped slot";
  EXPECT_TRUE(Active("Room1/Bookshelf/Slot0/Act/B3")) << "the tapped slot's book over the first";
  EXPECT_EQ(Status("PutBook_Judge"), "1034") << "written when the swap ends";
  Wait(0.55);
  EXPECT_EQ(Status("PutBook_Judge"), "3014");
  ExpectShelf("3014");
  EXPECT_FALSE(Blocked());
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"Slide3", "PutPaper"}));
  EXPECT_EQ(Fields("PutBook_Judge")["OldIdx"], 9);

  // A lifted book and the gap: they change places (3 0 1 4 with book 1 lifted → 3 1 0 4).
  Tap("PutBook_Tap:2");
  Tap("PutBook_Tap:1");
  Wait(0.55);
  EXPECT_EQ(Status("PutBook_Judge"), "3104");
  ExpectShelf("3104");

  // The lifted book's own slot again: set down, nothing else changes.
  Drain();
  Tap("PutBook_Tap:3");
  Tap("PutBook_Tap:3");
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"Slide3", "PutPaper"}));
  EXPECT_FALSE(Blocked());
  EXPECT_EQ(Status("PutBook_Judge"), "3104");
  ExpectShelf("3104");
  EXPECT_FALSE(Rec("isClearPutBook"));
  EXPECT_TRUE(StepEvents().empty());
}

TEST_F(Room1, BookIsPlacedOnlyIntoTheGapWithNothingLiftedAndTheOrderSolvesTheShelf) {
  NewGame();
  // The book is picked up at its floor close-up, entered from Room1Desk.
  Cmd("goto Room1Desk");
  EXPECT_EQ(Value("get where TapItemGet:Book"), Json::array({"Book"}));
  Tap("TapCameraMove:Book");
  EXPECT_EQ(View(), "Book");
  Tap("TapItemGet:Book");
  EXPECT_TRUE(Rec("isGetBook"));
  ASSERT_EQ(Value("get selected"), "Book");

  Cmd("goto PutBook");
  // With a book lifted, the gap swaps and the carried book stays carried.
  Tap("PutBook_Tap:0");
  Tap("PutBook_Tap:1");
  Wait(0.55);
  EXPECT_EQ(Status("PutBook_Judge"), "0134");
  EXPECT_EQ(Value("get selected"), "Book");
  EXPECT_FALSE(Rec("isClearPutBook"));
  // Nothing lifted: the gap (now slot 0) takes the book.
  Drain();
  Tap("PutBook_Tap:0");
  EXPECT_EQ(Sounds(), std::vector<std::string>{"PutPaper"});
  EXPECT_EQ(Status("PutBook_Judge"), "2134");
  EXPECT_TRUE(Active("Room1/Bookshelf/Slot0/Def/B2"));
  EXPECT_FALSE(Active("Room1/Bookshelf/Slot0/Def/Empty"));
  EXPECT_TRUE(Rec("isClearPutBook"));
  EXPECT_EQ(Value("get selected"), "");
  EXPECT_EQ(SavedRecord()["getItems"], "");
  EXPECT_TRUE(SavedRecord()["isClearPutBook"].get<bool>());
  EXPECT_TRUE(StepEvents().empty()) << "placing is not a logged step";

  // 2 1 3 4 → 4 2 1 3: swap 0 and 3, then 1 and 3, then 2 and 3; solved after the last.
  for (auto [a, b] : {std::pair{0, 3}, {1, 3}, {2, 3}}) {
    EXPECT_FALSE(Rec("isClearBook"));
    Tap("PutBook_Tap:" + std::to_string(a));
    Tap("PutBook_Tap:" + std::to_string(b));
    Wait(0.55);
  }
  EXPECT_EQ(Status("PutBook_Judge"), "4213");
  EXPECT_TRUE(Rec("isClearBook"));
  EXPECT_TRUE(SavedRecord()["isClearBook"].get<bool>());
  EXPECT_EQ(StepEvents(), std::vector<int>{2});
  EXPECT_TRUE(Value("get blocker")["icon"].get<bool>());
  EXPECT_TRUE(Active("Room1/Bookshelf/Before"));
  Drain();
  Wait(1.5);
  EXPECT_EQ(Sounds(), std::vector<std::string>{"Pi"});
  EXPECT_FALSE(Active("Room1/Bookshelf/Before"));
  EXPECT_TRUE(Active("Room1/Bookshelf/After"));
  EXPECT_FALSE(Blocked());
  // Solved: the slots are inert.
  Tap("PutBook_Tap:0");
  EXPECT_FALSE(Active("Room1/Bookshelf/Slot0/Act/B4"));
  EXPECT_TRUE(Sounds().empty());
}

TEST_F(Room1, EmptySlotWithAnotherItemOrNoneDoesNothing) {
  NewGame();
  SolveLR();
  Cmd("goto LRBtn_After");
  Tap("TapItemGet:Card3");
  ASSERT_EQ(Value("get selected"), "Card3");
  Cmd("goto PutBook");
  Drain();
  Tap("PutBook_Tap:1");
  EXPECT_EQ(Status("PutBook_Judge"), "1034");
  EXPECT_TRUE(Sounds().empty());
  EXPECT_EQ(Value("get selected"), "Card3") << "the selection stays";
  EXPECT_FALSE(Rec("isClearPutBook"));
}

// Back at "PutBook" sets a lifted book down; with nothing lifted, once solved, or in the
// bonus stage it only leaves.
TEST_F(Room1, BackAtTheShelfSetsALiftedBookDown) {
  NewGame();
  Cmd("goto Room1Desk");
  Tap("TapCameraMove:PutBook");
  Tap("PutBook_Tap:2");
  ASSERT_TRUE(Active("Room1/Bookshelf/Slot2/Act/B3"));
  Cmd("press BtnFooter_Back");
  EXPECT_EQ(View(), "Room1Desk");
  EXPECT_FALSE(Active("Room1/Bookshelf/Slot2/Act/B3"));
  EXPECT_TRUE(Active("Room1/Bookshelf/Slot2/Def/B3"));
  EXPECT_EQ(Fields("PutBook_Judge")["OldIdx"], 9);
  EXPECT_EQ(Status("PutBook_Judge"), "1034");
  // The next visit starts with nothing lifted: a tap lifts again rather than swapping.
  Tap("TapCameraMove:PutBook");
  Tap("PutBook_Tap:0");
  EXPECT_TRUE(Active("Room1/Bookshelf/Slot0/Act/B1"));
  EXPECT_FALSE(Blocked());

  // In the bonus stage the lifted book is left as it is.
  Cmd("set isOmake true");
  Cmd("press BtnFooter_Back");
  EXPECT_EQ(View(), "Room1Desk");
  EXPECT_TRUE(Active("Room1/Bookshelf/Slot0/Act/B1"));
  EXPECT_EQ(Fields("PutBook_Judge")["OldIdx"], 0);
}

// ------------------------------------------------------------------ colour cabinet

// Dialled before the shelf is solved: nothing; the shelf's success turns dial 3 away; four
// taps of the fourth button bring it back and the last one solves.
TEST_F(Room1, ColourCabinetRearmedByTheShelfSolvesOnTheDialTurnedBack) {
  NewGame();
  Cmd("goto ColorBtn_Before");
  const int turns[] = {3, 2, 1, 4};
  for (int d = 0; d < 4; ++d) Tap("ColorBtn_Tap:" + std::to_string(d), turns[d]);
  EXPECT_EQ(Status("ColorBtn_Judge"), "3214");
  EXPECT_EQ(Sounds(), std::vector<std::string>(10, "TapButton"));
  EXPECT_FALSE(Rec("isClearColorBtn"));
  EXPECT_TRUE(StepEvents().empty());
  ExpectColour(3, 4);

  PickUpBook();
  SolveShelf();
  ASSERT_TRUE(Rec("isClearBook"));
  EXPECT_EQ(Status("ColorBtn_Judge"), "3210") << "the shelf's AFT1 turned dial 3 away";
  ExpectColour(3, 0);
  ExpectColour(0, 3);

  Cmd("goto ColorBtn_Before");
  for (const char* want : {"3211", "3212", "3213"}) {
    Tap("ColorBtn_Tap:3");
    EXPECT_EQ(Status("ColorBtn_Judge"), want);
    EXPECT_FALSE(Rec("isClearColorBtn"));
  }
  Drain();
  Tap("ColorBtn_Tap:3");
  EXPECT_TRUE(Rec("isClearColorBtn"));
  EXPECT_EQ(StepEvents(), std::vector<int>{4});
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"TapButton", "Clear"}));
  Wait(3.9);
  EXPECT_EQ(View(), "ColorBtn_After");
  EXPECT_FALSE(Active("Room1/ColorCabinet/Before"));
  EXPECT_TRUE(Active("Room1/ColorCabinet/After"));
  EXPECT_FALSE(Blocked());
}

// ------------------------------------------------------------------ keypad and door

// The keypad shows its answer long before it can open: each prerequisite's success turns one
// of its digits away (the L/R cabinet the last, the colour cabinet the second), and only
// the digit turned back once both are solved opens the door, which then starts the meters
// from zero whatever they showed.
TEST_F(Room1, KeypadRearmedByBothCabinetsOpensTheDoorAndResetsTheMeters) {
  NewGame();
  // The meters turn without their prerequisite (and do nothing): red 2, green 5, blue 3.
  Cmd("goto MeterBtn_Before");
  Tap("MeterBtn_Tap:0", 2);
  Tap("MeterBtn_Tap:1", 5);
  Tap("MeterBtn_Tap:2", 3);
  EXPECT_EQ(Status("MeterBtn_Judge"), "253");
  EXPECT_FALSE(Rec("isClearMeterBtn"));

  DialKeypad("8315");
  EXPECT_EQ(Status("NoBtn_Judge"), "8315");
  ExpectKey(3, 5);

  SolveLR();
  EXPECT_EQ(Status("NoBtn_Judge"), "8310") << "the L/R cabinet turned the last digit away";
  ExpectKey(3, 0);
  DialKeypad("8315", "8310");
  EXPECT_FALSE(Rec("isClearNoBtn")) << "the colour cabinet is still locked";

  PickUpBook();
  SolveShelf();
  Cmd("goto ColorBtn_Before");
  const int turns[] = {3, 2, 1, 4};
  for (int d = 0; d < 4; ++d) Tap("ColorBtn_Tap:" + std::to_string(d), turns[d]);
  Wait(3.9);
  ASSERT_TRUE(Rec("isClearColorBtn"));
  EXPECT_EQ(Status("NoBtn_Judge"), "8015") << "the colour cabinet turned the second digit away";
  ExpectKey(1, 0);

  Cmd("goto NoBtn");
  Tap("NoBtn_Tap:1", 2);
  EXPECT_EQ(Status("NoBtn_Judge"), "8215");
  EXPECT_FALSE(Rec("isClearNoBtn"));
  Drain();
  Tap("NoBtn_Tap:1");
  EXPECT_TRUE(Rec("isClearNoBtn"));
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"Pi", "Clear"}));
  EXPECT_EQ(StepEvents(), std::vector<int>{5});
  // Swap feedback: the key's lit cap for a fifth of a second.
  EXPECT_TRUE(Active("Room1/NoBtnLock/Keypad/Key1/Act"));
  EXPECT_FALSE(Active("Room1/NoBtnLock/Keypad/Key1/Def"));
  Wait(0.25);
  EXPECT_FALSE(Active("Room1/NoBtnLock/Keypad/Key1/Act"));
  EXPECT_TRUE(Active("Room1/NoBtnLock/Keypad/Key1/Def"));

  // Each follow-up step when the step trace shows it ran (no delay copied from the row).
  WaitForStep("NoBtn_Judge.Aft1");
  EXPECT_EQ(View(), "Room1Door");
  EXPECT_TRUE(Active("Room1/NoBtnLock/Before"));
  WaitForStep("NoBtn_Judge.Aft2");  // the lamp turns green
  EXPECT_FALSE(Active("Room1/NoBtnLock/Before"));
  EXPECT_TRUE(Active("Room1/NoBtnLock/After"));
  WaitForStep("NoBtn_Judge.Aft3");  // the leaves start sliding
  EXPECT_EQ(Status("MeterBtn_Judge"), "253") << "the meters are reset only at the end";
  EXPECT_TRUE(Blocked());
  WaitForStep("NoBtn_Judge.Aft4");  // the slide is over: blocker down, meters from zero
  lr::vec3 l = WorldPos("Doors/Door0/MoveL"), r = WorldPos("Doors/Door0/MoveR");
  EXPECT_NEAR(l.x, kDoorOpenL.x, 1e-3);
  EXPECT_NEAR(r.x, kDoorOpenR.x, 1e-3);
  EXPECT_NEAR(WorldPos("Room1/NoBtnLock/Keypad").x, 140.17f - (kDoorClosedL.x - kDoorOpenL.x), 1e-3)
      << "the keypad slides with the left leaf";
  EXPECT_FALSE(Blocked());
  EXPECT_EQ(Status("MeterBtn_Judge"), "000");
  for (int m = 0; m < 3; ++m) ExpectNeedle(m, 0);
  const auto snd = Sounds();
  for (const char* s : {"Pi6", "SlideDoor4"}) EXPECT_NE(std::find(snd.begin(), snd.end(), s), snd.end()) << s;
  // The open doorway leads into sector 1; the keypad close-up is no longer offered.
  EXPECT_EQ(Value("get where TapFadeCameraMove:Sector1Door"), Json::array({"Room1Door", "Door0_Before"}));
  Tap("TapFadeCameraMove:Sector1Door");
  Wait(3);
  EXPECT_EQ(View(), "Sector1Door");
}

// ------------------------------------------------------------------ meters

TEST(Room1Meters, SolvedWhereTheGaugeReadsFromEitherEnd) {
  const std::pair<const char*, bool> cases[] = {{"213", true},  {"413", true},  {"253", true},  {"453", true},
                                                {"313", false}, {"223", false}, {"000", false}, {"214", false},
                                                {"21", false},  {"2133", false}};
  for (auto [s, solved] : cases) EXPECT_EQ(room1::MeterSolved(s), solved) << s;
}

// The meters at an answer before the door keypad arms them: a short "no power" sign over the
// dials, not for a reading that is no answer, and none once they are armed.
TEST_F(Room1, MetersSayTheyHaveNoPowerUntilTheDoorIsOpen) {
  NewGame();
  Cmd("goto MeterBtn_Before");
  Tap("MeterBtn_Tap:0", 2);
  Tap("MeterBtn_Tap:1", 1);
  Tap("MeterBtn_Tap:2", 2);
  EXPECT_FALSE(Active("Room1/MeterPanel/NoPower")) << "2 1 2 is no answer";
  Tap("MeterBtn_Tap:2");
  EXPECT_TRUE(Active("Room1/MeterPanel/NoPower"));
  Wait(1.9);
  EXPECT_TRUE(Active("Room1/MeterPanel/NoPower"));
  Wait(0.2);
  EXPECT_FALSE(Active("Room1/MeterPanel/NoPower")) << "the sign is short";

  Cmd("set isClearNoBtn true");
  Tap("MeterBtn_Tap:0", 2);  // 4 1 3 solves
  EXPECT_FALSE(Active("Room1/MeterPanel/NoPower"));
  Wait(3.2);
  EXPECT_TRUE(Rec("isClearMeterBtn"));
  EXPECT_FALSE(Active("Room1/MeterPanel/NoPower"));
}

// Each reading of the gauge solves the meters by taps; without the door open none does.
TEST_F(Room1, MetersSolveAtEachReadingOnceTheDoorIsOpen) {
  NewGame();
  Cmd("goto MeterBtn_Before");
  Tap("MeterBtn_Tap:0", 2);
  Tap("MeterBtn_Tap:1", 1);
  Tap("MeterBtn_Tap:2", 3);
  EXPECT_EQ(Status("MeterBtn_Judge"), "213");
  EXPECT_FALSE(Rec("isClearMeterBtn")) << "the keypad lock is not open";
  ExpectNeedle(0, 2);

  // From 2 1 3: 2 2 3, 3 2 3, then 3 1 3 (no) and 4 1 3, which solves.
  Cmd("set isClearNoBtn true");
  Tap("MeterBtn_Tap:1");
  EXPECT_EQ(Status("MeterBtn_Judge"), "223");
  Tap("MeterBtn_Tap:0");
  for (int i = 0; i < 6; ++i) Tap("MeterBtn_Tap:1");  // 3 3 3 ... 3 0 3, 3 1 3
  EXPECT_EQ(Status("MeterBtn_Judge"), "313");
  EXPECT_FALSE(Rec("isClearMeterBtn"));
  EXPECT_TRUE(StepEvents().empty());
  Drain();
  Tap("MeterBtn_Tap:0");
  EXPECT_EQ(Status("MeterBtn_Judge"), "413");
  EXPECT_TRUE(Rec("isClearMeterBtn"));
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"PushKey", "Clear"}));
  EXPECT_EQ(StepEvents(), std::vector<int>{7});
  Wait(1.55);
  EXPECT_EQ(View(), "MeterBtn_Area");
  EXPECT_FALSE(Active("Room1/MeterPanel/Pie"));
  Wait(1.5);
  EXPECT_EQ(Sounds(), std::vector<std::string>{"OpenShelf"});
  EXPECT_FALSE(Active("Room1/MeterPanel/Before"));
  EXPECT_TRUE(Active("Room1/MeterPanel/After"));
  EXPECT_TRUE(Active("Room1/MeterPanel/Pie"));
  EXPECT_FALSE(Blocked());
  EXPECT_EQ(Value("get where TapItemGet:Pie"), Json::array({"MeterBtn_Area"}));
  Tap("TapItemGet:Pie");
  EXPECT_TRUE(Rec("isGetPie"));
  EXPECT_EQ(SavedRecord()["getItems"], "Pie;");
}

TEST_F(Room1, EveryOtherSolvingReadingOfTheMeters) {
  for (const char* reading : {"213", "253", "453"}) {
    SCOPED_TRACE(reading);
    Cmd("restart");
    NewGame();
    Cmd("set isClearNoBtn true");
    Cmd("goto MeterBtn_Before");
    // The blue meter last: every solving reading has it at 3, so no earlier reading solves.
    Tap("MeterBtn_Tap:0", reading[0] - '0');
    Tap("MeterBtn_Tap:1", reading[1] - '0');
    Tap("MeterBtn_Tap:2", reading[2] - '0' - 1);
    EXPECT_FALSE(Rec("isClearMeterBtn"));
    Tap("MeterBtn_Tap:2");
    EXPECT_EQ(Status("MeterBtn_Judge"), reading);
    EXPECT_TRUE(Rec("isClearMeterBtn"));
    Wait(3.1);
    // A fresh record for the next reading.
    fs::remove(dir_ / "gameSaveData.json");
  }
}

// ------------------------------------------------------------------ continue and reset rows

struct ContinueCase {
  const char* name;
  std::vector<std::pair<const char*, const char*>> record;  // field, JSON value
  std::vector<std::pair<const char*, bool>> active;         // object path, active in hierarchy
};

// A record with each flag shows the solved look after a relaunch and Continue.
TEST_F(Room1, ContinueShowsWhatTheRecordSays) {
  const std::vector<ContinueCase> cases = {
      {"nothing",
       {},
       {{"Room1/Book", true}, {"Room1/LRCabinet/Before", true}, {"Room1/LRCabinet/Card3", false},
        {"Room1/Bookshelf/Before", true}, {"Room1/ColorCabinet/After", false}, {"Room1/NoBtnLock/Before", true},
        {"Room1/MeterPanel/Pie", false}}},
      {"book picked up", {{"isGetBook", "true"}}, {{"Room1/Book", false}}},
      {"L/R open, card there",
       {{"isClearLRBtn", "true"}},
       {{"Room1/LRCabinet/Before", false}, {"Room1/LRCabinet/After", true}, {"Room1/LRCabinet/Card3", true}}},
      {"L/R open, card taken",
       {{"isClearLRBtn", "true"}, {"isGetCard3", "true"}, {"getItems", "\"Card3;\""}},
       {{"Room1/LRCabinet/After", true}, {"Room1/LRCabinet/Card3", false}}},
      {"book placed only",
       {{"isGetBook", "true"}, {"isClearPutBook", "true"}},
       {{"Room1/Bookshelf/Slot1/Def/B2", true}, {"Room1/Bookshelf/Slot1/Def/Empty", false},
        {"Room1/Bookshelf/Slot0/Def/B1", true}, {"Room1/Bookshelf/Before", true}}},
      {"shelf solved",
       {{"isGetBook", "true"}, {"isClearPutBook", "true"}, {"isClearBook", "true"}},
       {{"Room1/Bookshelf/Slot0/Def/B4", true}, {"Room1/Bookshelf/Slot1/Def/B2", true},
        {"Room1/Bookshelf/Slot2/Def/B1", true}, {"Room1/Bookshelf/Slot3/Def/B3", true},
        {"Room1/Bookshelf/Slot0/Def/B1", false}, {"Room1/Bookshelf/Slot1/Def/Empty", false},
        {"Room1/Bookshelf/Before", false}, {"Room1/Bookshelf/After", true}}},
      {"colour open",
       {{"isClearColorBtn", "true"}},
       {{"Room1/ColorCabinet/Before", false}, {"Room1/ColorCabinet/After", true},
        {"Room1/ColorCabinet/Btn0/S3", true}, {"Room1/ColorCabinet/Btn1/S2", true},
        {"Room1/ColorCabinet/Btn2/S1", true}, {"Room1/ColorCabinet/Btn3/S4", true},
        {"Room1/ColorCabinet/Btn0/S0", false}}},
      {"door open",
       {{"isClearNoBtn", "true"}},
       {{"Room1/NoBtnLock/Before", false}, {"Room1/NoBtnLock/After", true},
        {"Room1/NoBtnLock/Keypad/Key0/D8", true}, {"Room1/NoBtnLock/Keypad/Key1/D3", true},
        {"Room1/NoBtnLock/Keypad/Key2/D1", true}, {"Room1/NoBtnLock/Keypad/Key3/D5", true},
        {"Room1/NoBtnLock/Keypad/Key0/D0", false}}},
      {"meters open, pie there",
       {{"isClearNoBtn", "true"}, {"isClearMeterBtn", "true"}},
       {{"Room1/MeterPanel/Before", false}, {"Room1/MeterPanel/After", true}, {"Room1/MeterPanel/Pie", true}}},
      {"meters open, pie taken",
       {{"isClearNoBtn", "true"}, {"isClearMeterBtn", "true"}, {"isGetPie", "true"}, {"getItems", "\"Pie;\""}},
       {{"Room1/MeterPanel/After", true}, {"Room1/MeterPanel/Pie", false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir_ / "gameSaveData.json");
    Cmd("restart");
    NewGame();  // a game begun, so that Continue is offered after the relaunch
    for (auto [field, value] : c.record) Cmd(std::string("set ") + field + " " + value);
    RestartAndContinue();
    for (auto [path, on] : c.active) EXPECT_EQ(Active(path), on) << path;
    if (std::string(c.name) == "book placed only") {
      EXPECT_EQ(Status("PutBook_Judge"), "1234");
    }
    if (std::string(c.name) == "shelf solved") {
      EXPECT_EQ(Status("PutBook_Judge"), "1034") << "left alone";
    }
    if (std::string(c.name) == "door open") {
      EXPECT_NEAR(WorldPos("Doors/Door0/MoveL").x, kDoorOpenL.x, 1e-3);
      EXPECT_NEAR(WorldPos("Doors/Door0/MoveR").x, kDoorOpenR.x, 1e-3);
      Wait(0.1);
      EXPECT_NEAR(WorldPos("Room1/NoBtnLock/Keypad").x, 140.17f - (kDoorClosedL.x - kDoorOpenL.x), 1e-3);
    }
  }
}

// Placed but not ordered: after a relaunch the shelf is 1 2 3 4 and the same two swaps
// as in a first session solve it.
TEST_F(Room1, ShelfWithTheBookPlacedCarriesOnAfterContinue) {
  NewGame();
  PickUpBook();
  Cmd("goto PutBook");
  Tap("PutBook_Tap:1");
  ASSERT_TRUE(Rec("isClearPutBook"));
  Tap("PutBook_Tap:0");  // a book left lifted when the app closes
  RestartAndContinue();
  EXPECT_EQ(Status("PutBook_Judge"), "1234");
  ExpectShelf("1234");
  Cmd("goto PutBook");
  Tap("PutBook_Tap:0");
  Tap("PutBook_Tap:2");
  Wait(0.6);
  Tap("PutBook_Tap:0");
  Tap("PutBook_Tap:3");
  Wait(0.6);
  EXPECT_TRUE(Rec("isClearBook"));
}

// The title return puts every room-1 object back as the room starts, and a second return
// changes nothing more; the state also equals a fresh launch.
TEST_F(Room1, ResetGivesTheLaunchStateAndTwoResetsEqualOne) {
  auto snapshot = [&] {
    std::map<std::string, std::tuple<bool, float, float, float>> out;
    std::function<void(lr::GameObject*)> walk = [&](lr::GameObject* g) {
      lr::vec3 p = g->WorldPosition();
      out[g->Path()] = {g->activeSelf(), std::round(p.x * 1000) / 1000, std::round(p.y * 1000) / 1000,
                        std::round(p.z * 1000) / 1000};
      for (auto* c : g->children) walk(c);
    };
    lr::Scene& s = app_->engine->scene;
    for (const char* root : {"Room1", "Doors/Door0"})
      if (lr::GameObject* g = s.Find(root)) walk(g);
    std::map<std::string, std::string> statuses;
    for (const char* j : {"LRBtn_Judge", "PutBook_Judge", "ColorBtn_Judge", "NoBtn_Judge", "MeterBtn_Judge"}) {
      Json f = Fields(j);
      statuses[j] = f["Status"].dump() + (f.contains("OldIdx") ? " lifted " + f["OldIdx"].dump() : "");
    }
    return std::make_pair(out, statuses);
  };
  NewGame();
  const auto launch = snapshot();
  ASSERT_GT(launch.first.size(), 300u);

  // Solve and disturb a good part of the room, leave a book lifted and the keypad turned.
  SolveLR();
  PickUpBook();
  SolveShelf();
  Cmd("goto ColorBtn_Before");
  const int turns[] = {3, 2, 1, 4};
  for (int d = 0; d < 4; ++d) Tap("ColorBtn_Tap:" + std::to_string(d), turns[d]);
  Wait(3.9);
  DialKeypad("8315");
  Wait(6);
  ASSERT_TRUE(Rec("isClearNoBtn"));
  Cmd("goto MeterBtn_Before");
  Tap("MeterBtn_Tap:0", 4);
  Cmd("goto Room1Start");

  Cmd("press BtnHeader_Menu");
  Cmd("press BtnMenu_Title");
  Wait(0.1);
  const auto once = snapshot();
  Cmd("press BtnTitle_Continue");
  Wait(6);
  Cmd("press BtnHeader_Menu");
  Cmd("press BtnMenu_Title");
  Wait(0.1);
  const auto twice = snapshot();
  EXPECT_TRUE(once == twice) << "a second reset changes the room again";
  for (auto& [path, st] : launch.first) {
    auto it = once.first.find(path);
    ASSERT_NE(it, once.first.end()) << path;
    EXPECT_EQ(std::get<0>(it->second), std::get<0>(st)) << path << " active";
    EXPECT_NEAR(std::get<1>(it->second), std::get<1>(st), 2e-3) << path << " x";
    EXPECT_NEAR(std::get<2>(it->second), std::get<2>(st), 2e-3) << path << " y";
    EXPECT_NEAR(std::get<3>(it->second), std::get<3>(st), 2e-3) << path << " z";
  }
  for (auto& [j, f] : launch.second) EXPECT_EQ(once.second.at(j), f) << j;
}

// ------------------------------------------------------------------ tap targets and hints

// Each close-up is entered from its hub by a tap on the object and left by Back.
TEST_F(Room1, CloseUpsAreEnteredFromTheirHubs) {
  NewGame();
  const std::tuple<const char*, const char*, const char*> ways[] = {
      {"Room1Start", "TapCameraMove:LRBtn_Before", "LRBtn_Before"},
      {"Room1Start", "TapCameraMove:ColorBtn_Before", "ColorBtn_Before"},
      {"Room1Start", "TapCameraMove:MeterBtn_Area", "MeterBtn_Area"},
      {"MeterBtn_Area", "TapCameraMove:MeterBtn_Before", "MeterBtn_Before"},
      {"Room1Desk", "TapCameraMove:PC1Area", "PC1Area"},
      {"PC1Area", "TapCameraMove:PC1", "PC1"},
      {"Room1Desk", "TapCameraMove:Meter2", "Meter2"},
      {"Room1Desk", "TapCameraMove:PutBook", "PutBook"},
      {"Room1Desk", "TapCameraMove:Book", "Book"},
      {"Room1Door", "TapCameraMove:NoBtn", "NoBtn"},
      {"Room1Door", "TapCameraMove:Door0_Before", "Door0_Before"},
  };
  for (auto [from, target, to] : ways) {
    SCOPED_TRACE(target);
    Cmd(std::string("goto ") + from);
    Tap(target);
    EXPECT_EQ(View(), to);
  }
  // The dials answer at their close-ups only.
  const std::pair<const char*, const char*> dials[] = {{"LRBtn_Tap:1", "LRBtn_Before"},
                                                       {"ColorBtn_Tap:0", "ColorBtn_Before"},
                                                       {"MeterBtn_Tap:0", "MeterBtn_Before"},
                                                       {"NoBtn_Tap:0", "NoBtn"},
                                                       {"PutBook_Tap:0", "PutBook"}};
  for (auto [dial, view] : dials) EXPECT_EQ(Value(std::string("get where ") + dial), Json::array({view})) << dial;
}

// Every tap target reachable where it is listed: tests/test_areas.cpp, with the other areas.

TEST_F(Room1, HintsOfTheRoomInEveryLanguage) {
  NewGame();
  Cmd("press BtnHeader_Menu");
  Cmd("press BtnMenu_Hint");
  Json h = Value("get hint");
  EXPECT_EQ(h.value("progress", 0), 1) << h.dump();
  // The hint files hold three levels for each room-1 stage, the later two long enough
  // to be offered, in all four languages.
  std::ifstream in(std::string(LOCKROOM_TEST_ASSETS) + "/04_Hint/HintData1.json");
  Json data = Json::parse(in);
  for (const char* lang : {"ja", "en", "zh_CN", "ko"})
    for (int p : {1, 2, 3, 4, 5, 7})
      for (const char* level : {"hint1", "hint2", "hint3"}) {
        std::string t = data[lang][level][size_t(p)].get<std::string>();
        EXPECT_GT(lr::DecodeUtf8(t).size(), 5u) << lang << " " << level << " " << p;
        EXPECT_EQ(t.find("not written"), std::string::npos) << lang << " " << p;
      }
}

// ------------------------------------------------------------------ scene file and clues

TEST(Room1Scene, SceneFileIsWhatTheGeneratorWrites) {
  std::ifstream in(std::string(LOCKROOM_TEST_ASSETS) + "/scene/room1.json", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_TRUE(text == r1::SceneJson()) << "the build did not write today's room 1 scene";
}

// What the pictures show is what the locks want.
TEST(Room1Scene, CluesEncodeTheAnswers) {
  auto digits = [](const int* v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += char('0' + v[i]);
    return s;
  };
  EXPECT_EQ(digits(r1::kRoute, 5), room1::LRBtnRow().answer);
  EXPECT_EQ(digits(r1::kBookOrder, 4), PutBook_Judge::kAnswer);
  EXPECT_EQ(digits(r1::kColours, 4), room1::ColorBtnRow().answer);
  EXPECT_EQ(digits(r1::kKeypad, 4), room1::NoBtnRow().answer);
  const std::string gauge = digits(r1::kGauge, 3);
  std::string mirrored = gauge;
  for (char& c : mirrored) c = char('0' + 6 - (c - '0'));  // read from the other end of 7 marks
  EXPECT_TRUE(room1::MeterSolved(gauge)) << gauge;
  EXPECT_TRUE(room1::MeterSolved(mirrored)) << mirrored;
}

// ------------------------------------------------------------------ the walkthrough

// Room 1 from the title by press, tap and slot only, the record checked along the way; a
// relaunch and Continue finds the same room.
TEST_F(Room1, WalkthroughFromTheTitleThroughTheRoomDoor) {
  std::ifstream in(std::string(LOCKROOM_SRC) + "/tests/walk/room1.txt");
  ASSERT_TRUE(in) << "tests/walk/room1.txt";
  int line = 0;
  for (std::string l; std::getline(in, l);) {
    ++line;
    if (l.rfind("# expect ", 0) == 0) {
      const std::string field = l.substr(9);
      EXPECT_TRUE(Rec(field)) << "line " << line << ": " << field;
      EXPECT_TRUE(SavedRecord()[field].get<bool>()) << "line " << line << ": " << field << " saved";
      continue;
    }
    if (l.empty() || l[0] == '#') continue;
    ASSERT_NE(l.rfind("goto", 0), 0u) << "the walk never jumps";
    Json a = lr::RunCommand(*app_, l);
    ASSERT_TRUE(a.value("ok", false)) << "line " << line << ": " << l << " -> " << a.dump();
    if (a.contains("blocked")) {
      EXPECT_FALSE(a["blocked"].get<bool>()) << "line " << line << ": " << l;
    }
  }
  EXPECT_EQ(View(), "Sector1Door");
  Json rec = SavedRecord();
  for (const char* f : {"isClearLRBtn", "isClearPutBook", "isClearBook", "isClearColorBtn", "isClearNoBtn",
                        "isClearMeterBtn", "isGetBook", "isGetCard3", "isGetPie"})
    EXPECT_TRUE(rec[f].get<bool>()) << f;
  EXPECT_EQ(rec["getItems"], "Card3;Pie;");

  RestartAndContinue();
  EXPECT_EQ(Value("get items"), Json::array({"Card3", "Pie", "", "", "", ""}));
  for (const char* path : {"Room1/LRCabinet/After", "Room1/Bookshelf/After", "Room1/ColorCabinet/After",
                           "Room1/NoBtnLock/After", "Room1/MeterPanel/After"})
    EXPECT_TRUE(Active(path)) << path;
  for (const char* path : {"Room1/Book", "Room1/LRCabinet/Card3", "Room1/MeterPanel/Pie"}) EXPECT_FALSE(Active(path)) << path;
  EXPECT_NEAR(WorldPos("Doors/Door0/MoveL").x, kDoorOpenL.x, 1e-3);
  // Continued where the walk stopped; and the way through the door still works.
  EXPECT_EQ(View(), "Sector1Door");
  Cmd("goto Room1Door");
  Tap("TapFadeCameraMove:Sector1Door");
  Wait(3);
  EXPECT_EQ(View(), "Sector1Door");
}

}  // namespace
