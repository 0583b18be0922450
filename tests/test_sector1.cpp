// Sector 1 in the running game (the real scene index, every manager): the switch box, the
// pie and its slice place, the shelf buttons, the star window and the star buttons, the box
// lock's slot and dials, the card reader and door 1; their new-game reset and continue
// rows. Driven through the script driver: taps go through real picking at real
// viewpoints, the clock is advanced, the save file and the scene are read back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "game/game.h"
#include "game_fixture.h"
#include "inventory/ItemManager.h"
#include "navigation/TapCollider.h"
#include "navigation/CameraManager.h"
#include "navigation/CameraPositionInfo.h"
#include "platform/app.h"
#include "platform/backend.h"
#include "platform/engine.h"
#include "platform/font.h"
#include "platform/ui.h"
#include "puzzles/Door_Tap.h"
#include "puzzles/Sector1.h"
#include "state/SaveLoadSystem.h"
#include "state/StartResetManager.h"

namespace {

namespace fs = std::filesystem;

// The places sector 1's sequences move things to, as the room plan gives them; the scene's
// markers must put them exactly there.
constexpr lr::vec3 kShelfRest{138.532f, 0.844f, -37.963f};  // clear of the star window's frame
constexpr lr::vec3 kShelfOpen{137.8116f, 0.881f, -41.39174f};
constexpr lr::vec3 kStarLidOpen{147.469f, 0.153f, -37.09606f};
constexpr lr::vec3 kCardStart{147.0659f, 0.9742f, -37.0964f};
constexpr lr::vec3 kCardSwiped{146.932f, 0.905f, -37.0964f};
constexpr lr::vec3 kStarStart[4] = {
    {105.19f, 9.59f, -60.72f}, {103.92f, 3.3f, -33.06f}, {105.32f, -1.07f, -63.37f}, {105.33f, -13.22f, -63.76f}};
constexpr lr::vec3 kStarTarget[4] = {
    {103.57f, -24.9f, -25.77f}, {105.5f, -17.91f, -67.08f}, {103.68f, -21.44f, -27.76f}, {103.64f, 7.83f, -27.34f}};
constexpr lr::vec3 kDoor1ClosedL{145.5556f, 0, -35.915f}, kDoor1ClosedR{145.5596f, 0, -35.915f};
constexpr lr::vec3 kDoor1OpenL{144.647f, 0, -35.915f}, kDoor1OpenR{146.486f, 0, -35.915f};
using lr::Json;

class Sector1 : public gametest::GameTest {
 protected:
  void SetUp() override {
    FreshDir("sector1");
    StartApp(screenW_, screenH_);
    ASSERT_EQ(app_->loadErrors, "");
  }

  bool Fails(const std::string& line, const std::string& why = "") {
    Json a = lr::RunCommand(*app_, line);
    if (a.value("ok", false)) return false;
    return why.empty() || a.value("error", std::string()).find(why) != std::string::npos;
  }
  bool SelfActive(const std::string& path) { return Value("get active " + path)["self"].get<bool>(); }
  bool BlockIcon() { return Value("get blocker")["icon"].get<bool>(); }

  // Into play as the title offers it: a new game and its opening story page closed.
  void NewGame() {
    Cmd("press BtnTitle_Start");
    Wait(8);
    Cmd("press BtnStory_Close");
    Wait(0.5);
    Value("get sounds");
    Value("get events");
  }
  // A record prepared with `set`, then the app closed and continued from the title (or,
  // with "isOmake", the bonus stage entered from the title of a game escaped before).
  void ContinueWith(const std::vector<std::pair<std::string, std::string>>& fields) {
    NewGame();
    bool omake = false;
    for (auto& [k, v] : fields) {
      if (k == "isOmake") {
        omake = v == "true";
        continue;
      }
      Cmd("set " + k + " " + v);
    }
    if (omake) Cmd("set isClear true");
    Cmd("set StorySeen [\"*\"]");  // as if played: every story page of that progress closed
    Cmd("restart");
    if (omake) {
      Cmd("press BtnTitle_Omake");
      Wait(8);
      if (Value("get ui BtnStory_Close")["visible"].get<bool>()) Cmd("press BtnStory_Close");
      EXPECT_TRUE(Value("get record isOmake").get<bool>());
    } else {
      Cmd("press BtnTitle_Continue");
    }
    Wait(5);
    Value("get sounds");
    Value("get events");
  }
  void ToTitle() {
    Cmd("press BtnHeader_Menu");
    Wait(0.5);
    Cmd("press BtnMenu_Title");
    Wait(0.5);
  }
  // Taps a dial n times (its own viewpoint must be current).
  void TapN(const std::string& sel, int n) {
    for (int i = 0; i < n; ++i) Cmd("tap " + sel);
  }

  int screenW_ = 750, screenH_ = 1334;
};

void ExpectNear(lr::vec3 a, lr::vec3 b, const char* what) {
  EXPECT_LT(glm::length(a - b), 0.002f) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                        << ", " << b.y << ", " << b.z << ")";
}

// ------------------------------------------------------------------ the switch box

TEST_F(Sector1, SwitchBoxSolvesAtItsPatternOnly) {
  NewGame();
  Cmd("goto Btn01");
  // Every switch has two states: a second tap turns it back.
  TapN("Btn01_Tap:0", 2);
  EXPECT_EQ(Status("Btn01_Judge"), "00000");
  EXPECT_TRUE(Active("Sector1/Btn01Lock/Sw0/S0"));
  for (int i = 0; i < 5; ++i) Cmd("tap Btn01_Tap:" + std::to_string(i));
  EXPECT_EQ(Status("Btn01_Judge"), "11111");
  EXPECT_FALSE(Value("get record isClearBtn01").get<bool>());
  Cmd("tap Btn01_Tap:0");
  EXPECT_TRUE(Active("Sector1/Btn01Lock/Sw0/S0"));
  EXPECT_FALSE(Active("Sector1/Btn01Lock/Sw0/S1"));
  EXPECT_FALSE(Blocked());
  Value("get sounds");
  Cmd("tap Btn01_Tap:2");
  EXPECT_EQ(Status("Btn01_Judge"), "01011");
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"TapButton", "Clear"}));
  EXPECT_TRUE(Blocked());
  EXPECT_TRUE(BlockIcon());
  EXPECT_EQ(SavedRecord()["isClearBtn01"], true);
  EXPECT_EQ(StepEvents(), std::vector<int>{6});
  EXPECT_FALSE(Active("Sector1/Btn01Lock/Card2"));
  Wait(1.45);
  EXPECT_FALSE(Active("Sector1/Btn01Lock/DrawerOpen"));
  Wait(0.1);
  EXPECT_EQ(Sounds(), std::vector<std::string>{"Slide3"});
  EXPECT_FALSE(Active("Sector1/Btn01Lock/DrawerShut"));
  EXPECT_TRUE(Active("Sector1/Btn01Lock/DrawerOpen"));
  EXPECT_TRUE(Active("Sector1/Btn01Lock/Card2"));
  EXPECT_FALSE(Blocked());
  // Solved: the switches are inert.
  Cmd("tap Btn01_Tap:0");
  EXPECT_EQ(Status("Btn01_Judge"), "01011");
  EXPECT_TRUE(Sounds().empty());
  // The card piece in the drawer, picked up at the close-up only.
  Cmd("press BtnFooter_Back");
  EXPECT_TRUE(Fails("tap TapItemGet:Card2", "not tappable"));
  Cmd("tap TapCameraMove:Btn01");
  Cmd("tap TapItemGet:Card2");
  EXPECT_EQ(Items(), std::vector<std::string>{"Card2"});
  EXPECT_EQ(SavedRecord()["isGetCard2"], true);
}

// ------------------------------------------------------------------ the pie

TEST_F(Sector1, PieSliceGoesOnItsPlaceBeforeThePieTurns) {
  NewGame();
  Cmd("goto Pie");
  // No slice on the place: the place does not answer, and the empty slice is not a dial.
  EXPECT_TRUE(Fails("tap Sector1/PieLock/Place", "not tappable"));
  Cmd("tap Pie_Tap:0");
  EXPECT_EQ(Status("Pie_Judge"), "242");
  EXPECT_TRUE(Sounds().empty());
  for (int s = 0; s < 5; ++s) EXPECT_FALSE(Active("Sector1/PieLock/Slice0/S" + std::to_string(s)));
  // Another item selected: the place still does not answer.
  Give("Card3");
  EXPECT_TRUE(Fails("tap Sector1/PieLock/Place", "not tappable"));
  Give("Pie");
  Value("get sounds");
  Cmd("tap Sector1/PieLock/Place");
  EXPECT_EQ(Sounds(), std::vector<std::string>{"PutItem4"});
  EXPECT_TRUE(Active("Sector1/PieLock/Slice0/S2"));
  EXPECT_EQ(Status("Pie_Judge"), "242");
  EXPECT_EQ(Items(), std::vector<std::string>{"Card3"});
  Json f = SavedRecord();
  EXPECT_EQ(f["isClearPutPie"], true);
  EXPECT_EQ(f["getItems"], "Card3;");
  EXPECT_FALSE(f["isClearPie"].get<bool>());
  // The place is spent; the slice now turns from the topping it shows.
  Cmd("frames 1");
  EXPECT_TRUE(Fails("tap Sector1/PieLock/Place", "not tappable"));
  Cmd("tap Pie_Tap:0");
  EXPECT_EQ(Status("Pie_Judge"), "342");
  EXPECT_FALSE(Active("Sector1/PieLock/Slice0/S2"));
  EXPECT_TRUE(Active("Sector1/PieLock/Slice0/S3"));
  EXPECT_EQ(Sounds(), std::vector<std::string>{"BalanceMove2"});
  // On to 000: slice 0 twice more, slice 1 once, slice 2 three times.
  TapN("Pie_Tap:0", 2);
  TapN("Pie_Tap:1", 1);
  TapN("Pie_Tap:2", 2);
  EXPECT_EQ(Status("Pie_Judge"), "004");
  EXPECT_FALSE(SavedRecord()["isClearPie"].get<bool>());
  Cmd("tap Pie_Tap:2");
  EXPECT_EQ(Status("Pie_Judge"), "000");
  EXPECT_EQ(SavedRecord()["isClearPie"], true);
  EXPECT_EQ(StepEvents(), std::vector<int>{8});
  Wait(1.55);
  EXPECT_TRUE(Active("Sector1/PieLock/Tray/Open"));
  EXPECT_FALSE(Active("Sector1/PieLock/Tray/Shut"));
  EXPECT_TRUE(Active("Sector1/PieLock/Card1"));
  EXPECT_FALSE(Blocked());
  auto s = Sounds();
  EXPECT_EQ(s.back(), "PutItem3");
  Cmd("tap TapItemGet:Card1");
  EXPECT_EQ(SavedRecord()["isGetCard1"], true);
}

TEST_F(Sector1, PiePlaceIsInertOncePlaced) {
  // A record where the slice is on the plate already (a continue after placing it).
  ContinueWith({{"isClearPutPie", "true"}});
  EXPECT_TRUE(Active("Sector1/PieLock/Slice0/S2"));
  Cmd("goto Pie");
  Give("Pie");
  Cmd("tap Sector1/PieLock/Place");
  EXPECT_EQ(Items(), std::vector<std::string>{"Pie"});
  for (auto& snd : Sounds()) EXPECT_NE(snd, "PutItem4");
}

// ------------------------------------------------------------------ the shelf and the star window

TEST_F(Sector1, ShelfCoversTheStarWindowUntilItsButtonsAreSolved) {
  NewGame();
  Cmd("goto Sector1Window");
  EXPECT_TRUE(Fails("tap WinStar", "Shelf"));
  Cmd("tap TapCameraMove:ShelfBtn");
  EXPECT_EQ(View(), "ShelfBtn");
  // Push feedback: in by 0.005 toward the wall, back after 0.2 s.
  lr::vec3 rest = Pos("Sector1/ShelfBtnLock/B0");
  Cmd("tap ShelfBtn_Tap:0");
  ExpectNear(Pos("Sector1/ShelfBtnLock/B0"), rest + lr::vec3(0, 0, 0.005f), "pushed");
  Wait(0.12);
  ExpectNear(Pos("Sector1/ShelfBtnLock/B0"), rest + lr::vec3(0, 0, 0.005f), "still pushed a tenth of a second later");
  Wait(0.1);
  ExpectNear(Pos("Sector1/ShelfBtnLock/B0"), rest, "back");
  EXPECT_TRUE(Active("Sector1/ShelfBtnLock/B0/D1"));
  Cmd("tap ShelfBtn_Tap:0");
  TapN("ShelfBtn_Tap:1", 3);
  Value("get sounds");
  Cmd("tap ShelfBtn_Tap:2");
  EXPECT_EQ(Status("ShelfBtn_Judge"), "231");
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"TapButton", "Clear"}));
  EXPECT_EQ(SavedRecord()["isClearShelfBtn"], true);
  EXPECT_EQ(StepEvents(), std::vector<int>{9});
  Wait(1.55);
  EXPECT_EQ(View(), "Sector1Window");
  ExpectNear(Pos("Sector1/Shelf"), kShelfRest, "shelf at rest until the slide");
  Wait(2.3);
  EXPECT_EQ(Sounds(), std::vector<std::string>{"SlideDoor5"});
  Wait(2.67);
  ExpectNear(Pos("Sector1/Shelf"), kShelfOpen, "shelf in the wall");
  EXPECT_FALSE(Active("Sector1/ShelfBtnLock/LampOn"));
  EXPECT_TRUE(Blocked());
  Wait(0.1);
  EXPECT_TRUE(Active("Sector1/ShelfBtnLock/LampOn"));
  EXPECT_FALSE(Blocked());
  Cmd("tap WinStar");
  EXPECT_EQ(View(), "WindowStar");
}

// The star buttons count presses only once the stars have been watched.
TEST_F(Sector1, StarButtonsBeforeAndAfterTheShootingStars) {
  ContinueWith({{"isClearShelfBtn", "true"}});
  Cmd("goto WindowStarBtn");
  const char* presses[] = {"WinStarBtn_Tap:1", "WinStarBtn_Tap:2", "WinStarBtn_Tap:1", "WinStarBtn_Tap:4"};
  for (auto* p : presses) {
    Cmd(std::string("tap ") + p);
    EXPECT_EQ(Status("WinStarBtn_Judge"), "0000");
  }
  // Each press still sounds and flashes.
  EXPECT_EQ(Sounds(), std::vector<std::string>(4, "Pi"));
  Cmd("tap WinStarBtn_Tap:3");
  EXPECT_TRUE(Active("Sector1/WinStarBtnLock/Starnw/On"));
  EXPECT_FALSE(Active("Sector1/WinStarBtnLock/Starnw/Off"));
  Wait(0.22);
  EXPECT_FALSE(Active("Sector1/WinStarBtnLock/Starnw/On"));
  EXPECT_TRUE(Active("Sector1/WinStarBtnLock/Starnw/Off"));
  EXPECT_FALSE(SavedRecord()["isClearWindowStar"].get<bool>());

  // The show at the star window: four stars one after another, then all back at the start.
  Cmd("goto Sector1Window");
  Value("get steps");
  Cmd("tap WinStar");
  EXPECT_EQ(View(), "WindowStar");
  EXPECT_TRUE(Blocked());
  EXPECT_EQ(SavedRecord()["isClearWindowStar"], true);
  EXPECT_TRUE(StepEvents().empty());
  struct Phase {
    double t;         // since the tap
    int visible;      // the one star in flight, -1 none
  } phases[] = {{0.9, -1}, {1.1, 0}, {2.7, 0}, {2.9, 1}, {4.5, 1}, {4.7, 2}, {5.7, 2}, {5.9, 3}, {8.3, 3}, {8.5, -1}};
  double now = 0;
  for (const auto& ph : phases) {
    Wait(ph.t - now);
    now = ph.t;
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(Active("Sector1/ShootingStars/Star" + std::to_string(i)), i == ph.visible) << "star " << i << " at " << ph.t;
    if (ph.visible >= 0) {
      // In flight toward its target.
      lr::vec3 p = Pos("Sector1/ShootingStars/Star" + std::to_string(ph.visible));
      float toGo = glm::length(kStarTarget[ph.visible] - p);
      float all = glm::length(kStarTarget[ph.visible] - kStarStart[ph.visible]);
      EXPECT_LT(toGo, all) << "star " << ph.visible << " at " << ph.t;
    }
  }
  EXPECT_FALSE(Blocked());
  for (int i = 0; i < 4; ++i)
    ExpectNear(Pos("Sector1/ShootingStars/Star" + std::to_string(i)), kStarStart[i], "star back at its start");

  // Now the same presses solve on the last one, whatever came before.
  Cmd("goto WindowStarBtn");
  Value("get sounds");
  Cmd("tap WinStarBtn_Tap:3");
  for (auto* p : presses) Cmd(std::string("tap ") + p);
  EXPECT_EQ(Status("WinStarBtn_Judge"), "1214");
  EXPECT_EQ(SavedRecord()["isClearWindowStarBtn"], true);
  EXPECT_EQ(StepEvents(), std::vector<int>{10});
  EXPECT_EQ(Sounds().back(), "Clear");
  Wait(1.55);
  Wait(1.3);  // the glide is over
  lr::vec3 act = CameraManager::Instance->Row("WindowStarBtn_Act")->Position;
  ExpectNear(Pos("Main Camera"), act, "camera at the compartment");
  Wait(1.0);
  EXPECT_EQ(Sounds(), std::vector<std::string>{"SlideDoor4"});
  Wait(1.6);
  ExpectNear(Pos("Sector1/StarBox/Lid"), kStarLidOpen, "lid aside");
  EXPECT_TRUE(Active("Sector1/StarBox/Before"));
  Wait(1.3);
  EXPECT_FALSE(Active("Sector1/StarBox/Before"));
  EXPECT_TRUE(Active("Sector1/StarBox/After"));
  EXPECT_EQ(View(), "WindowStarBtn_After");
  EXPECT_FALSE(Blocked());
  // With the buttons solved the window only shows the view.
  Cmd("goto Sector1Window");
  Cmd("tap WinStar");
  EXPECT_EQ(View(), "WindowStar");
  EXPECT_FALSE(Blocked());
  Wait(1.2);
  EXPECT_FALSE(Active("Sector1/ShootingStars/Star0"));
}

TEST_F(Sector1, StarWindowInTheBonusStageOnlyShowsTheView) {
  ContinueWith({{"isOmake", "true"}});
  Cmd("goto Sector1Window");
  Cmd("tap WinStar");
  EXPECT_EQ(View(), "WindowStar");
  EXPECT_FALSE(Blocked());
  Wait(1.2);
  EXPECT_FALSE(Active("Sector1/ShootingStars/Star0"));
  EXPECT_FALSE(SavedRecord()["isClearWindowStar"].get<bool>());
}

// ------------------------------------------------------------------ the box lock

TEST_F(Sector1, BoxSlotTakesTheBoxBeforeItTurns) {
  NewGame();
  Cmd("goto BoxArea");
  // Without the box the slot does nothing at all.
  Cmd("tap Box_Tap:2");
  EXPECT_TRUE(Sounds().empty());
  EXPECT_FALSE(Blocked());
  EXPECT_EQ(Status("Box_Judge"), "220022");
  for (int k = 0; k < 4; ++k) EXPECT_FALSE(Active("Sector1/BoxLock/Dial2/P" + std::to_string(k)));
  // Another dial turns through its in-between look, settles after 0.2 s with the sound.
  Cmd("tap Box_Tap:0");
  EXPECT_EQ(Status("Box_Judge"), "320022");
  EXPECT_TRUE(Blocked());
  EXPECT_FALSE(BlockIcon());
  EXPECT_TRUE(Active("Sector1/BoxLock/Dial0/A2"));
  EXPECT_FALSE(Active("Sector1/BoxLock/Dial0/P2"));
  EXPECT_FALSE(Active("Sector1/BoxLock/Dial0/P3"));
  EXPECT_TRUE(Sounds().empty());
  Wait(0.15);
  EXPECT_TRUE(Active("Sector1/BoxLock/Dial0/A2")) << "the turn is gone before it could be seen";
  Wait(0.07);
  EXPECT_EQ(Sounds(), std::vector<std::string>{"PutPaper"});
  EXPECT_FALSE(Active("Sector1/BoxLock/Dial0/A2"));
  EXPECT_TRUE(Active("Sector1/BoxLock/Dial0/P3"));
  EXPECT_FALSE(Blocked());
  // With the box selected the first tap only puts it in, at state 0.
  Give("Box");
  Value("get sounds");
  Cmd("tap Box_Tap:2");
  EXPECT_EQ(Sounds(), std::vector<std::string>{"PutPaper"});
  EXPECT_TRUE(Active("Sector1/BoxLock/Dial2/P0"));
  EXPECT_EQ(Status("Box_Judge"), "320022");
  EXPECT_TRUE(Items().empty());
  EXPECT_EQ(SavedRecord()["isClearPutBox"], true);
  EXPECT_FALSE(Blocked());
  // The next tap turns it.
  Cmd("tap Box_Tap:2");
  EXPECT_EQ(Status("Box_Judge"), "321022");
  EXPECT_TRUE(Active("Sector1/BoxLock/Dial2/A0"));
  Wait(0.42);
  EXPECT_TRUE(Active("Sector1/BoxLock/Dial2/P1"));
}

TEST_F(Sector1, BoxLockIsJudgedWhenTheLastTurnSettles) {
  ContinueWith({{"isClearPutBox", "true"}});
  EXPECT_TRUE(Active("Sector1/BoxLock/Dial2/P0"));
  Cmd("goto BoxArea");
  // 220022 -> 302102: dial 0 one turn, dial 1 two, dial 2 two, dial 3 one, dial 4 two.
  struct {
    int dial, turns;
  } turns[] = {{0, 1}, {1, 2}, {2, 2}, {3, 1}, {4, 1}};
  for (auto& t : turns)
    for (int i = 0; i < t.turns; ++i) {
      Cmd("tap Box_Tap:" + std::to_string(t.dial));
      Wait(0.45);
    }
  EXPECT_EQ(Status("Box_Judge"), "302132");
  Cmd("tap Box_Tap:4");
  EXPECT_EQ(Status("Box_Judge"), "302102");
  EXPECT_FALSE(SavedRecord()["isClearBox"].get<bool>());
  Wait(0.42);
  EXPECT_EQ(SavedRecord()["isClearBox"], true);
  EXPECT_EQ(StepEvents(), std::vector<int>{14});
  EXPECT_TRUE(Blocked());
  EXPECT_TRUE(BlockIcon());
  Wait(1.55);
  EXPECT_TRUE(Active("Sector1/BoxLock/DrawerOpen"));
  EXPECT_TRUE(Active("Sector1/BoxLock/Block3"));
  EXPECT_FALSE(Blocked());
  EXPECT_EQ(Sounds().back(), "OpenShelf");
  // Solved: the dials are inert.
  Cmd("tap Box_Tap:0");
  EXPECT_FALSE(Blocked());
  Cmd("tap TapItemGet:Block3");
  EXPECT_EQ(SavedRecord()["isGetBlock3"], true);
}

// ------------------------------------------------------------------ the card reader and door 1

TEST_F(Sector1, CardOpensDoorOneIntoTheCorridor) {
  ContinueWith({{"isClearShelfBtn", "true"}, {"isClearWindowStar", "true"}, {"isClearWindowStarBtn", "true"}});
  Cmd("goto Sector1Door");
  // The compartment's way in exists once it is open.
  Cmd("tap TapCameraMove:WindowStarBtn_After");
  ASSERT_EQ(View(), "WindowStarBtn_After");
  // A card piece is not the card: nothing happens and the selection stays.
  Give("Card2");
  Value("get sounds");
  Cmd("tap Card_Tap");
  EXPECT_FALSE(Blocked());
  EXPECT_EQ(Value("get selected"), "Card2");
  EXPECT_FALSE(SavedRecord()["isClearDoor1"].get<bool>());
  Give("Card");
  Cmd("tap Card_Tap");
  EXPECT_TRUE(Blocked());
  EXPECT_TRUE(Active("Sector1/CardReader/CardHeld"));
  Json f = SavedRecord();
  EXPECT_EQ(f["isClearDoor1"], true);
  EXPECT_EQ(f["getItems"], "Card2;");
  EXPECT_EQ(StepEvents(), std::vector<int>{12});
  Value("get sounds");
  // Each follow-up step when the step trace shows it ran (no delay copied from the row).
  WaitForStep("Card_Tap.Aft1");
  EXPECT_FALSE(Active("Sector1/CardReader/CardHeld"));
  EXPECT_TRUE(Active("Sector1/CardReader/CardSwipe"));
  WaitForStep("Card_Tap.Aft2");
  EXPECT_EQ(Sounds(), std::vector<std::string>{"Slide1"});
  Wait(0.45);  // the swipe's own 0.4 s
  ExpectNear(Pos("Sector1/CardReader/CardSwipe"), kCardSwiped, "card swiped");
  WaitForStep("Card_Tap.Aft3");
  EXPECT_EQ(View(), "Sector1Door");
  EXPECT_FALSE(Active("Sector1/CardReader/CardSwipe"));
  ExpectNear(Pos("Sector1/CardReader/CardSwipe"), kCardStart, "card put back");
  EXPECT_TRUE(Active("Sector1/CardReader/Locked"));
  WaitForStep("Card_Tap.Aft4");
  EXPECT_EQ(Sounds(), std::vector<std::string>{"Pi6"});
  EXPECT_FALSE(Active("Sector1/CardReader/Locked"));
  EXPECT_TRUE(Active("Sector1/CardReader/Unlocked"));
  WaitForStep("Card_Tap.Aft5");
  EXPECT_EQ(Sounds(), std::vector<std::string>{"SlideDoor4"});
  Wait(1.55);  // the leaves' own 1.5 s slide
  ExpectNear(Pos("Doors/Door1/MoveL"), kDoor1OpenL, "left leaf open");
  ExpectNear(Pos("Doors/Door1/MoveR"), kDoor1OpenR, "right leaf open");
  EXPECT_FALSE(Value("get ui StoryPanel")["visible"].get<bool>());
  WaitForStep("Card_Tap.Aft6");
  EXPECT_EQ(View(), "Rouka12");
  ExpectNear(Pos("Doors/Door1/MoveL"), kDoor1ClosedL, "left leaf closed behind");
  ExpectNear(Pos("Doors/Door1/MoveR"), kDoor1ClosedR, "right leaf closed behind");
  EXPECT_TRUE(Blocked());
  WaitForStep("Card_Tap.Aft7");  // the first mid-game story page fades in
  Wait(2.5);
  Json story = Value("get ui StoryPanel");
  EXPECT_TRUE(story["visible"].get<bool>());
  EXPECT_TRUE(Value("get ui TxtStory_Mid1")["visible"].get<bool>());
}

TEST_F(Sector1, DoorOneBothWaysInEveryStateOfTheGame) {
  for (bool omake : {false, true}) {
    SCOPED_TRACE(omake ? "bonus stage" : "main game");
    if (omake) ContinueWith({{"isClearDoor1", "true"}, {"isOmake", "true"}});
    else ContinueWith({{"isClearDoor1", "true"}});
    Cmd("goto Sector1Door");
    Value("get sounds");
    Cmd("tap Door_Tap:0");
    EXPECT_TRUE(Blocked());
    EXPECT_FALSE(BlockIcon());
    EXPECT_EQ(Sounds(), std::vector<std::string>{"SlideDoor4"});
    Wait(1.32);
    ExpectNear(Pos("Doors/Door1/MoveL"), kDoor1OpenL, "open");
    ExpectNear(Pos("Doors/Door1/MoveR"), kDoor1OpenR, "open");
    EXPECT_EQ(View(), "Sector1Door");
    Wait(0.2);
    EXPECT_EQ(View(), "Rouka12");
    ExpectNear(Pos("Doors/Door1/MoveL"), kDoor1ClosedL, "closed");
    EXPECT_FALSE(Blocked());
    // Back from the corridor: the door seen from its corridor side.
    Cmd("tap TapCameraMove:Door1");
    EXPECT_EQ(View(), "Door1");
    Cmd("tap Door_Tap:1");
    Wait(1.52);
    EXPECT_EQ(View(), "Sector1Window");
    EXPECT_FALSE(Blocked());
    TearDown();
    SetUp();
  }
}

// Door 1 stays shut (no door to tap) until the card has opened it.
TEST_F(Sector1, DoorOneHasNoWayThroughBeforeTheCard) {
  NewGame();
  Cmd("goto Sector1Door");
  EXPECT_TRUE(Fails("tap Door_Tap:0"));
  EXPECT_TRUE(Fails("tap TapCameraMove:WindowStarBtn_After"));
}

TEST(Sector1DoorTable, EveryRowLeadsToAViewpointAndDoorOneIsOneDoor) {
  const auto views = BuildCameraPositionInfoes();
  const auto& t = Door_Tap::Table();
  ASSERT_EQ(t.size(), 6u);
  for (auto& [idx, row] : t) EXPECT_TRUE(views.count(row.NextPositon)) << idx << " " << row.NextPositon;
  // Rows 0 and 1 are the two sides of door 1, each way's viewpoint behind it.
  EXPECT_EQ(t.at(0).NextPositon, "Rouka12");
  EXPECT_EQ(t.at(1).NextPositon, "Sector1Window");
}

// The hints of sector 1's progress numbers, as the game file holds them: written in every
// language (no placeholder), all three levels (the panel opens levels 2 and 3 only for a
// Japanese text longer than five characters), and the answer pictures the record lists.
// The hint stages of sector 1 and of the areas behind door 1 (the corridor, sectors 2 and 3),
// and those with an answer picture.
TEST(AreaHints, EveryLevelWrittenInEveryLanguageWithItsAnswerPicture) {
  std::ifstream f(std::string(LOCKROOM_TEST_ASSETS) + "/04_Hint/HintData1.json", std::ios::binary);
  ASSERT_TRUE(f) << "no hint file";
  nlohmann::json d = nlohmann::json::parse(f);
  std::ifstream srcf(std::string(LOCKROOM_SRC) + "/assets/hint_src/HintData1.json", std::ios::binary);
  std::stringstream ss;
  ss << srcf.rdbuf();
  std::string src = ss.str();
  auto placeholderOf = [&](const std::string& lang) {
    auto at = src.find("\"placeholder\"");
    auto key = src.find("\"" + lang + "\": \"", at);
    auto b = key + lang.size() + 5;
    return src.substr(b, src.find('"', b) - b);
  };
  for (int no : {6, 7, 8, 9, 10, 12, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}) {
    for (const char* lang : {"ja", "en", "zh_CN", "ko"}) {
      std::string ph = placeholderOf(lang);
      ASSERT_FALSE(ph.empty());
      for (const char* level : {"hint1", "hint2", "hint3"}) {
        std::string t = d[lang][level][no].get<std::string>();
        EXPECT_FALSE(t.empty()) << no << " " << lang << " " << level;
        EXPECT_NE(t, ph) << no << " " << lang << " " << level;
        if (std::string(lang) == "ja" && std::string(level) != "hint1")
          EXPECT_GT(lr::DecodeUtf8(t).size(), 5u) << no << " " << level;
      }
    }
  }
  GameData g;
  for (int no : {6, 8, 9, 14, 15, 18, 23}) {
    EXPECT_NE(std::find(g.HintImgArr.begin(), g.HintImgArr.end(), no), g.HintImgArr.end()) << no;
    EXPECT_TRUE(fs::exists(std::string(LOCKROOM_TEST_ASSETS) + "/04_Hint/ImgAnswer/" + std::to_string(no) + ".png")) << no;
  }
}

TEST(Sector1Rows, ItemUseAndEventRowsAreSound) {
  EXPECT_EQ(CheckItemUseRow(sector1::CardRow()), std::vector<std::string>{});
  for (const char* lock : {"Btn01", "Pie", "ShelfBtn", "WinStarBtn", "Box"}) {
    ASSERT_TRUE(LockTable().count(lock)) << lock;
    EXPECT_EQ(CheckLockRow(*LockTable().at(lock)), std::vector<std::string>{}) << lock;
  }
}

// ------------------------------------------------------------------ every tap target where it is listed

// Each of sector 1's tap targets, at every viewpoint in its list, lies on the screen, is not
// under the interface and is the first thing a finger there reaches; at no other viewpoint
// is it enabled.
// The phone of the default screen, the narrowest phone and a tablet, each before and after
// the locks are solved.
// Every tap target reachable where it is listed and nowhere else: tests/test_areas.cpp.

// ------------------------------------------------------------------ continue and reset rows

struct Look {
  std::string path;
  bool on;
};

TEST_F(Sector1, ContinueShowsEachSolvedAndPlacedLook) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> record;
    std::vector<Look> looks;
  } cases[] = {
      {"switch box",
       {{"isClearBtn01", "true"}},
       {{"Sector1/Btn01Lock/DrawerOpen", true}, {"Sector1/Btn01Lock/DrawerShut", false},
        {"Sector1/Btn01Lock/Card2", true}, {"Sector1/Btn01Lock/Sw0/S0", true}, {"Sector1/Btn01Lock/Sw1/S1", true},
        {"Sector1/Btn01Lock/Sw2/S0", true}, {"Sector1/Btn01Lock/Sw3/S1", true}, {"Sector1/Btn01Lock/Sw4/S1", true},
        {"Sector1/Btn01Lock/Sw4/S0", false}}},
      {"switch box, card taken", {{"isClearBtn01", "true"}, {"isGetCard2", "true"}}, {{"Sector1/Btn01Lock/Card2", false}}},
      {"slice placed",
       {{"isClearPutPie", "true"}},
       {{"Sector1/PieLock/Slice0/S2", true}, {"Sector1/PieLock/Tray/Shut", true}, {"Sector1/PieLock/Card1", false}}},
      {"pie",
       {{"isClearPie", "true"}},
       {{"Sector1/PieLock/Tray/Open", true}, {"Sector1/PieLock/Card1", true}, {"Sector1/PieLock/Slice0/S0", true},
        {"Sector1/PieLock/Slice1/S0", true}, {"Sector1/PieLock/Slice2/S0", true}, {"Sector1/PieLock/Slice1/S4", false}}},
      {"pie, card taken", {{"isClearPie", "true"}, {"isGetCard1", "true"}}, {{"Sector1/PieLock/Card1", false}}},
      {"shelf",
       {{"isClearShelfBtn", "true"}},
       {{"Sector1/ShelfBtnLock/LampOn", true}, {"Sector1/ShelfBtnLock/B0/D2", true},
        {"Sector1/ShelfBtnLock/B1/D3", true}, {"Sector1/ShelfBtnLock/B2/D1", true}, {"Sector1/ShelfBtnLock/B0/D0", false}}},
      {"star buttons", {{"isClearWindowStarBtn", "true"}}, {{"Sector1/StarBox/After", true}, {"Sector1/StarBox/Before", false}}},
      {"door 1",
       {{"isClearDoor1", "true"}},
       {{"Sector1/CardReader/Unlocked", true}, {"Sector1/CardReader/Locked", false}}},
      {"box placed", {{"isClearPutBox", "true"}}, {{"Sector1/BoxLock/Dial2/P0", true}, {"Sector1/BoxLock/Block3", false}}},
      {"box lock",
       {{"isClearBox", "true"}},
       {{"Sector1/BoxLock/DrawerOpen", true}, {"Sector1/BoxLock/Block3", true}, {"Sector1/BoxLock/Dial0/P3", true},
        {"Sector1/BoxLock/Dial1/P0", true}, {"Sector1/BoxLock/Dial2/P2", true}, {"Sector1/BoxLock/Dial3/P1", true},
        {"Sector1/BoxLock/Dial4/P0", true}, {"Sector1/BoxLock/Dial5/P2", true}, {"Sector1/BoxLock/Dial0/P2", false}}},
      {"box lock, block taken", {{"isClearBox", "true"}, {"isGetBlock3", "true"}}, {{"Sector1/BoxLock/Block3", false}}},
      {"box picked up", {{"isGetBox", "true"}}, {{"Sector1/BoxItem", false}}},
      {"bonus stage",
       {{"isOmake", "true"}},
       {{"Sector1/Btn01Lock/DrawerOpen", true}, {"Sector1/Btn01Lock/Card2", false}, {"Sector1/PieLock/Tray/Open", true},
        {"Sector1/PieLock/Card1", false}, {"Sector1/ShelfBtnLock/LampOn", true}, {"Sector1/StarBox/After", true},
        {"Sector1/CardReader/Unlocked", true}, {"Sector1/BoxLock/DrawerOpen", true}, {"Sector1/BoxLock/Block3", false},
        {"Sector1/BoxItem", false}, {"Sector1/PieLock/Slice0/S0", true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ContinueWith(c.record);
    for (const auto& l : c.looks) EXPECT_EQ(Active(l.path), l.on) << l.path;
    if (c.name == std::string("shelf") || c.name == std::string("bonus stage"))
      ExpectNear(Pos("Sector1/Shelf"), kShelfOpen, "shelf in the wall");
    if (c.name == std::string("star buttons") || c.name == std::string("bonus stage"))
      ExpectNear(Pos("Sector1/StarBox/Lid"), kStarLidOpen, "lid aside");
    if (c.name == std::string("slice placed")) EXPECT_EQ(Status("Pie_Judge"), "242");
    TearDown();
    SetUp();
  }
}

// Everything the reset manages under Sector1/, with the door leaves and the judges' statuses.
std::map<std::string, std::string> Snapshot(lr::App& app) {
  std::map<std::string, std::string> out;
  app.engine->scene.ForEach([&](lr::GameObject* g) {
    std::string p = g->Path();
    if (p.rfind("Sector1/", 0) != 0 && p.rfind("Doors/Door1/", 0) != 0) return;
    lr::vec3 w = g->WorldPosition();
    char buf[96];
    std::snprintf(buf, sizeof buf, "%d %.3f %.3f %.3f", g->activeSelf() ? 1 : 0, w.x, w.y, w.z);
    out[p] = buf;
    for (auto& b : g->behaviours)
      if (auto* j = dynamic_cast<LockJudge*>(b.get())) out[p + "#Status"] = j->Status;
  });
  return out;
}

void ExpectSame(const std::map<std::string, std::string>& a, const std::map<std::string, std::string>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (auto& [k, v] : a) EXPECT_EQ(v, b.at(k)) << k;
}

TEST_F(Sector1, ReturnToTitleGivesTheLaunchLookAndTwoResetsEqualOne) {
  const auto launch = Snapshot(*app_);
  // Everything solved, placed and picked up by the record, half-turned dials on top.
  ContinueWith({{"isClearBtn01", "true"}, {"isGetCard2", "true"}, {"isClearPutPie", "true"}, {"isClearPie", "true"},
                {"isClearShelfBtn", "true"}, {"isClearWindowStarBtn", "true"}, {"isClearDoor1", "true"},
                {"isClearPutBox", "true"}, {"isGetBox", "true"}, {"isClearBox", "true"}});
  EXPECT_FALSE(Active("Sector1/BoxItem"));
  ToTitle();
  auto once = Snapshot(*app_);
  ExpectSame(launch, once);
  StartResetManager::Instance->ResetObject();
  ExpectSame(once, Snapshot(*app_));
  // Locks played halfway and the title again: back to the start as well.
  Cmd("press BtnTitle_Start");
  Wait(1);
  if (Value("get ui BtnStart_Yes")["visible"].get<bool>()) Cmd("press BtnStart_Yes");
  Wait(8);
  Cmd("press BtnStory_Close");
  Cmd("goto BoxArea");
  Cmd("tap Box_Tap:0");
  Wait(0.5);
  Cmd("goto Btn01");
  Cmd("tap Btn01_Tap:3");
  Cmd("goto ShelfBtn");
  Cmd("tap ShelfBtn_Tap:1");
  ToTitle();
  ExpectSame(launch, Snapshot(*app_));
  // A reset while a box dial is still settling: the turn does not finish afterwards.
  Cmd("goto BoxArea");
  Cmd("tap Box_Tap:1");
  StartResetManager::Instance->ResetObject();
  Wait(0.5);
  ExpectSame(launch, Snapshot(*app_));
  EXPECT_FALSE(Blocked());
}

}  // namespace
