// The "no power" signs of the locks that wait for another: every lock whose code can be in
// before it is armed says so for a moment, and says nothing once it is armed. Driven through
// the real game: the answer tapped at the lock's own viewpoint, the clock advanced, the sign
// read back; and where the player stands, the sign lies on the screen clear of the interface.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "puzzles/PuzzleMechanics.h"
#include "screen_footprint.h"
#include "shell/LocalizeManager.h"

namespace {

struct Taps {
  std::string selector;
  int n;
};

struct SignCase {
  const char* lock;  // the row's name
  const char* sign;  // its sign object
  const char* view;  // where its keys are tapped and the sign is read
  std::vector<Taps> answer;
  double settle;  // from the last tap to the lock's look at its code (a turn playing out)
  double gap;     // between two taps (a turn blocks the next one)
};

// A lock's prerequisites are its row's: the test arms it by setting them.
const std::vector<SignCase>& Cases() {
  static const std::vector<SignCase> t = {
      {"ColorBtn", "Room1/ColorCabinet/NoPower", "ColorBtn_Before",
       {{"ColorBtn_Tap:0", 3}, {"ColorBtn_Tap:1", 2}, {"ColorBtn_Tap:2", 1}, {"ColorBtn_Tap:3", 4}}, 0, 0.25},
      {"NoBtn", "Room1/NoBtnLock/Keypad/NoPower", "NoBtn",
       {{"NoBtn_Tap:0", 8}, {"NoBtn_Tap:1", 3}, {"NoBtn_Tap:2", 1}, {"NoBtn_Tap:3", 5}}, 0, 0.25},
      {"MeterBtn", "Room1/MeterPanel/NoPower", "MeterBtn_Before",
       {{"MeterBtn_Tap:0", 2}, {"MeterBtn_Tap:1", 1}, {"MeterBtn_Tap:2", 3}}, 0, 0.25},
      {"WinStarBtn", "Sector1/WinStarBtnLock/NoPower", "WindowStarBtn",
       {{"WinStarBtn_Tap:1", 1}, {"WinStarBtn_Tap:2", 1}, {"WinStarBtn_Tap:1", 1}, {"WinStarBtn_Tap:4", 1}}, 0, 0.25},
      {"Hexa", "Sector2/HexaPanel/NoPower", "Hexa",
       {{"Hexa_Tap:0", 3}, {"Hexa_Tap:1", 7}, {"Hexa_Tap:2", 6}, {"Hexa_Tap:4", 4}, {"Hexa_Tap:5", 5}, {"Hexa_Tap:6", 4}},
       0, 0.25},
      {"HexaBtn", "Sector2/PC2/HexaKeys/NoPower", "HexaBtn",
       {{"HexaBtn_Tap:0", 7}, {"HexaBtn_Tap:1", 3}, {"HexaBtn_Tap:2", 6}, {"HexaBtn_Tap:3", 4}}, 0, 0.25},
      {"CameraBtn", "Sector2/PC2/CameraKeys/NoPower", "CameraBtn",
       {{"CameraBtn_Tap:0", 1}, {"CameraBtn_Tap:2", 2}, {"CameraBtn_Tap:3", 1}}, 0, 0.25},
      // Earth, then 2 sixths back to Saturn, 3 on to the Moon, 1 on to Mars.
      {"Mars", "Sector2/MarsDial/Keys/NoPower", "MarsBtn",
       {{"Mars_Tap:0", 1}, {"Mars_Tap:2", 1}, {"Mars_Tap:3", 1}, {"Mars_Tap:0", 1}, {"Mars_Tap:1", 1}}, 0.6 + 0.7 + 2.0,
       5.5},
      {"World", "Sector3Tools/WorldBtn/NoPower", "WorldBtn", {{"World_Tap:0", 1}, {"World_Tap:1", 7}, {"World_Tap:2", 4}},
       0, 0.25},
      {"AnteBtn", "Sector3Tools/DeckConsole/NoPower", "AntenaBtn",
       {{"AnteBtn_Tap:0", 3}, {"AnteBtn_Tap:2", 4}, {"AnteBtn_Tap:3", 2}}, 0, 0.25},
      {"DollBtn", "GravityHall/DollBtn/NoPower", "DollBtn", {{"DollBtn_Tap:0", 3}, {"DollBtn_Tap:1", 2}, {"DollBtn_Tap:2", 1}},
       0, 0.25},
      {"Door4Btn", "Corridor4/Door4Btn/NoPower", "Door4Btn",
       {{"Door4Btn_Tap:0", 2}, {"Door4Btn_Tap:1", 1}, {"Door4Btn_Tap:2", 3}}, 0, 0.25},
      {"HoroBtn", "Sector4/HoroBtn/NoPower", "HoroBtn",
       {{"HoroBtn_Tap:0", 2}, {"HoroBtn_Tap:1", 3}, {"HoroBtn_Tap:2", 1}, {"HoroBtn_Tap:3", 2}, {"HoroBtn_Tap:4", 3}}, 0,
       0.25},
      {"Ring", "Sector4/RingStar/NoPower", "RingStar", {{"Ring_Tap:1", 1}, {"Ring_Tap:2", 2}}, 1.6, 1.7},
      {"LastBtn", "Sector5/LastLock/NoPower", "LastBtn", {{"LastBtn_Tap:0", 3}, {"LastBtn_Tap:1", 1}, {"LastBtn_Tap:2", 4}},
       0, 0.25},
  };
  return t;
}

class LockSigns : public gametest::GameTest {
 protected:
  void SetUp() override {
    FreshDir("locksigns");
    StartApp();
    ASSERT_EQ(app_->loadErrors, "");
  }
  // Every tap of the answer but the last, `gap` apart; then the last one.
  void EnterAnswer(const SignCase& c) {
    int left = 0;
    for (const Taps& t : c.answer) left += t.n;
    for (const Taps& t : c.answer)
      for (int i = 0; i < t.n; ++i) {
        Tap(t.selector);
        if (--left > 0) Wait(c.gap);
      }
  }
  void Arm(const SignCase& c) {
    for (const std::string& p : LockTable().at(c.lock)->prerequisites) Cmd("set " + p + " true");
  }
};

// The rows: a lock that waits for another has a sign, and the table drives each of them.
TEST(LockSignRows, EveryLockWithAPrerequisiteSaysItHasNoPower) {
  std::set<std::string> driven;
  for (const SignCase& c : Cases()) driven.insert(c.lock);
  for (const auto& [name, row] : LockTable()) {
    if (row->provingGround || row->prerequisites.empty()) continue;
    EXPECT_TRUE(row->signsNoPower) << name << " waits for " << row->prerequisites[0] << " without a sign";
    EXPECT_EQ(driven.count(name), 1u) << name << " is not in the table";
  }
}

// Before it is armed: the answer lights the sign within 0.2 s (of the lock's look at it) for
// about 2 s, and solves nothing. Armed: the same answer solves it, and no sign shows.
TEST_F(LockSigns, TheAnswerBeforeTheLockIsArmedShowsTheSignAndArmedNone) {
  for (const SignCase& c : Cases()) {
    SCOPED_TRACE(c.lock);
    const LockRow& row = *LockTable().at(c.lock);
    NewGame();
    Cmd(std::string("goto ") + c.view);
    EnterAnswer(c);
    if (c.settle > 0) Wait(c.settle);
    Wait(0.2);
    EXPECT_TRUE(Active(c.sign)) << "no sign 0.2 s after the answer";
    EXPECT_FALSE(Rec(row.clearFlag));
    Wait(puzzle::kNoPowerSeconds - 0.4);
    EXPECT_TRUE(Active(c.sign)) << "the sign goes too soon";
    Wait(0.4);
    EXPECT_FALSE(Active(c.sign)) << "the sign stays";
    EXPECT_FALSE(Rec(row.clearFlag));
    NextCase();

    NewGame();
    Arm(c);
    Cmd(std::string("goto ") + c.view);
    EnterAnswer(c);
    if (c.settle > 0) Wait(c.settle);
    Wait(0.2);
    EXPECT_FALSE(Active(c.sign)) << "a sign on an armed lock";
    EXPECT_TRUE(Rec(row.clearFlag)) << "armed, the answer solves";
    Wait(1.0);
    EXPECT_FALSE(Active(c.sign));
    NextCase();
  }
}

// Where the player taps the keys, the sign lies whole on the screen, in front of the camera,
// clear of the interface and large enough to read, on a tall phone, a very tall one and a tablet.
TEST_F(LockSigns, EachSignLiesOnTheScreenClearOfTheInterfaceAtItsLock) {
  for (auto [w, h] : {std::pair{750, 1334}, std::pair{1125, 2436}, std::pair{1536, 2048}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const float scale = std::min(w / 750.0f, h / 1334.0f);
    TearDown();
    FreshDir("locksigns");
    StartApp(w, h);
    ASSERT_EQ(app_->loadErrors, "");
    NewGame();
    lr::Engine& e = *app_->engine;
    for (const SignCase& c : Cases()) {
      SCOPED_TRACE(c.lock);
      Cmd(std::string("goto ") + c.view);
      Cmd("frames 2");
      lr::GameObject* g = e.scene.Find(c.sign);
      ASSERT_NE(g, nullptr);
      g->SetActive(true);
      const screenfp::Rect2 r = screenfp::Footprint(*app_, g);
      g->SetActive(false);
      ASSERT_TRUE(r.any) << "the sign draws nothing";
      EXPECT_FALSE(r.behind);
      EXPECT_TRUE(r.x0 >= 0 && r.y0 >= 0 && r.x1 <= e.screen().x && r.y1 <= e.screen().y)
          << "cut by the screen's edge: " << r.x0 << "," << r.y0 << " to " << r.x1 << "," << r.y1;
      EXPECT_GE(r.x1 - r.x0, 150 * scale) << "too small to read";
      EXPECT_EQ(screenfp::UnderInterface(*app_, r), "") << "under the interface";
    }
  }
}

// The signs speak the interface language, and so do the star dial's label on the window
// keys (grey and lit) and the bay's display (dark and powered): at a launch in the language the record keeps, and after each choice
// in Settings during the game, each shows its own family's picture of that language (every
// other language the "_other" one), drawn by the generators.
TEST_F(LockSigns, EachSignAndTheStarDialLabelShowTheInterfaceLanguage) {
  struct Shown {
    const char* path;
    const char* family;
  };
  std::vector<Shown> shown;
  for (const SignCase& c : Cases()) shown.push_back({c.sign, "room1_art/no_power"});
  shown.push_back({"Sector2/WindowBtnLock/DialLabel/Off", "sector2_art/dial_power_off"});
  shown.push_back({"Sector2/WindowBtnLock/Power/DialLabelOn", "sector2_art/dial_power_on"});
  shown.push_back({"Sector5/Display/Off", "sector5_art/display_off"});
  shown.push_back({"Sector5/Powered/Screen/On", "sector5_art/display_on"});
  // The room's other worded pictures: plans, screens, plates.
  for (const Shown& w : std::vector<Shown>{{"Corridor/Map/Face", "sector2_art/station_map"},
                                           {"Sector2/MarsPoster/Face", "sector2_art/mars_hint"},
                                           {"Sector2/PC2/Monitor/On", "sector2_art/pc2_on"},
                                           {"Corridor/DoorPlates/Door1", "sector2_art/door_1"},
                                           {"Corridor/DoorPlates/Door5", "sector2_art/door_5"},
                                           {"Sector3Tools/Monitor/Before", "sector4_art/monitor_off"},
                                           {"Sector1Tablet/DockFace", "sector4_art/tab_dock"},
                                           {"Sector4/Valves/Plate", "sector4_art/handle_plate"},
                                           {"Sector5/TabletDock/Tablet/Sc1", "sector5_art/tablet_0"},
                                           {"Sector5/TabletDock/Tablet/Load", "sector5_art/tablet_1"},
                                           {"Sector5/TabletDock/Tablet/Sc2", "sector5_art/tablet_2"},
                                           {"Sector5/RoutingPlate/Face", "sector5_art/routing_plate"}})
    shown.push_back(w);
  auto expectAll = [&](const std::string& suffix) {
    lr::Engine& e = *app_->engine;
    for (const Shown& s : shown) {
      SCOPED_TRACE(s.path);
      lr::GameObject* g = e.scene.Find(s.path);
      ASSERT_TRUE(g && g->renderer);
      // Shown as its lock shows it, the sign and what holds it on, in its language from the
      // first frame it is drawn in.
      std::vector<std::pair<lr::GameObject*, bool>> was;
      for (lr::GameObject* o = g; o; o = o->parent) was.emplace_back(o, o->activeSelf());
      for (auto it = was.rbegin(); it != was.rend(); ++it) it->first->SetActive(true);
      const std::string tex = g->renderer->material.texture;
      for (auto& [o, on] : was) o->SetActive(on);
      EXPECT_EQ(tex, s.family + suffix);
      EXPECT_TRUE(std::filesystem::exists(std::string(LOCKROOM_TEST_ASSETS) + "/" + tex + ".png")) << tex;
    }
  };
  // Each language's picture has words of its own.
  for (const Shown& s : shown) {
    std::set<std::string> bytes;
    for (const char* suffix : {"_ja", "_ch", "_ko", "_other"}) {
      std::ifstream f(std::string(LOCKROOM_TEST_ASSETS) + "/" + s.family + suffix + ".png", std::ios::binary);
      bytes.insert(std::string(std::istreambuf_iterator<char>(f), {}));
    }
    EXPECT_EQ(bytes.size(), 4u) << s.family << ": two languages share a picture";
  }
  // A Korean choice kept by the record, at the next launch on an English device.
  NewGame();
  LocalizeManager::Instance->Choose(4);
  Cmd("restart");
  Cmd("press BtnTitle_Start");
  Wait(1);
  if (Value("get ui BtnStart_Yes")["visible"] == true) Cmd("press BtnStart_Yes");
  Wait(8);
  Cmd("press BtnStory_Close");
  ASSERT_EQ(Value("get lang")["Lang"], lr::SystemLanguage::Korean);
  {
    SCOPED_TRACE("kept Korean");
    expectAll("_ko");
  }
  // Then each choice of the list, at once; System returns to the device's English.
  for (auto [choice, suffix] : {std::pair{1, "_ja"}, {3, "_ch"}, {2, "_other"}, {4, "_ko"}, {0, "_other"}}) {
    SCOPED_TRACE(suffix);
    LocalizeManager::Instance->Choose(choice);
    Cmd("frames 1");  // what is on the screen follows by the next frame
    expectAll(suffix);
  }
}

}  // namespace
