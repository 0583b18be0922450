// The end of the game in the running game (the real scene index, every manager): sector 5's
// battery holder with its five slots, the tablet's second place and the last lock; the escape
// and its ending; the bonus stage's twenty dolls, its hints and its ending. Driven through
// the script driver: taps through real picking at real viewpoints, the clock advanced, the
// save file read back.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ending/ClearManager.h"
#include "ending/OmakeManager.h"
#include "game_fixture.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "state/SaveLoadSystem.h"

namespace {

using lr::Json;
using Fields = std::vector<std::pair<std::string, std::string>>;

class Finale : public gametest::GameTest {
 protected:
  void SetUp() override {
    FreshDir("finale");
    StartApp(750, 1334);
    ASSERT_EQ(app_->loadErrors, "");
  }

  void NewGame() {
    Cmd("press BtnTitle_Start");
    Wait(8);
    Cmd("press BtnStory_Close");
    Wait(0.5);
  }
  // A record prepared with `set`, then the app closed and continued from the title.
  void ContinueWith(const Fields& fields) {
    NewGame();
    for (auto& [k, v] : fields) Cmd("set " + k + " " + v);
    Cmd("set StorySeen [\"*\"]");  // as if played: every story page of that progress closed
    Cmd("restart");
    Cmd("press BtnTitle_Continue");
    Wait(5);
    Drain();
  }
  void Drain() {
    Value("get sounds");
    Value("get events");
    Value("get steps");
  }
  std::vector<std::string> Items() {
    std::vector<std::string> out;
    for (auto& s : Value("get items"))
      if (!s.get<std::string>().empty()) out.push_back(s.get<std::string>());
    return out;
  }
  void Select(const std::string& item) {
    Json slots = Value("get items");
    for (size_t i = 0; i < slots.size(); ++i)
      if (slots[i] == item) {
        if (Value("get selected") != item) Cmd("slot " + std::to_string(i));
        Cmd("frames 1");
        return;
      }
    ADD_FAILURE() << item << " is not carried";
  }
  // The sounds since the last call, without the bar's own tap sound.
  std::vector<std::string> RoomSounds() {
    std::vector<std::string> out;
    for (auto& n : Sounds())
      if (n != "TapUIBtn") out.push_back(n);
    return out;
  }
  std::string Battery() { return Value("get record BatteryStatus").get<std::string>(); }
  std::vector<std::string> Trace() {
    std::vector<std::string> out;
    for (auto& s : Value("get steps")) out.push_back(s.get<std::string>());
    return out;
  }
  // Which look of a battery slot shows: -1 none, 0 empty, n battery n.
  int SlotShows(int slot) {
    const std::string base = "BatterySlots/Slot" + std::to_string(slot) + "/";
    const char* names[4] = {"Empty", "B1", "B2", "B3"};
    int shown = -1;
    for (int n = 0; n < 4; ++n) {
      std::string name = names[n];
      if (slot == 2 && n == 1) name = "Battery1";
      if (slot == 3 && n == 2) name = "Battery2";
      if (Active(base + name)) {
        EXPECT_EQ(shown, -1) << "slot " << slot << " shows two looks";
        shown = n;
      }
    }
    return shown;
  }
  // The slot's close-up, then a tap on it with `item` selected ("" for none).
  void TapSlot(int slot, const std::string& item) {
    const char* views[5] = {"Battery0", "BoxArea", "Battery2", "Battery3", "Battery4"};
    if (View() != views[slot]) Cmd(std::string("goto ") + views[slot]);
    if (!item.empty()) Select(item);
    else if (!Value("get selected").get<std::string>().empty()) Cmd("slot " + std::to_string(SelectedSlot()));
    Cmd("tap Battery_Tap:" + std::to_string(slot));
  }
  int SelectedSlot() {
    Json slots = Value("get items");
    std::string sel = Value("get selected");
    for (size_t i = 0; i < slots.size(); ++i)
      if (slots[i] == sel) return int(i);
    return 0;
  }
  // A record with everything before the last lock solved (the battery holder and the tablet
  // too), continued at the last lock's close-up.
  void AtTheLastLock(bool clearedBefore = false) {
    Fields f = {{"isClearBattery", "true"}, {"isClearTablet2", "true"}, {"BatteryStatus", "\"21003\""},
                {"getItems", "\"Tablet3;\""}};
    if (clearedBefore) f.push_back({"isClear", "true"});
    ContinueWith(f);
    Cmd("goto LastBtn");
  }
  void EnterLastCode() {
    for (int i = 0; i < 3; ++i) Cmd("tap LastBtn_Tap:0");
    Cmd("tap LastBtn_Tap:1");
    for (int i = 0; i < 4; ++i) Cmd("tap LastBtn_Tap:2");
  }
  // The flags of every hint stage before the battery holder.
  static std::vector<std::string> StagesBefore39() {
    return {"isClearLRBtn", "isClearPutBook", "isClearBook", "isClearColorBtn", "isClearNoBtn", "isClearBtn01",
            "isClearMeterBtn", "isClearPie", "isClearShelfBtn", "isClearWindowStarBtn", "isClearDoor1", "isClearBox",
            "isClearWindowBtn", "isClearMars", "isClearDoorBtn", "isClearHexa", "isClearHexaBtn", "isClearCameraBtn",
            "isClearBlock", "isClearSetBlock", "isClearMecha", "isClearGravity", "isClearSuit", "isClearAntena",
            "isClearWorldBtn", "isClearDollBtn", "isClearAntenaBtn", "isClearSDCard", "isClearTablet1",
            "isClearDoor4Btn", "isClearHandle", "isClearHoroBtn", "isClearRingStar"};
  }
  ClearManager* cm() const { return ClearManager::Instance; }
  float Opacity(lr::GameObject* g) {
    auto* im = g ? g->Get<lr::Image>() : nullptr;
    return im ? im->color.a * 255.0f : -1.0f;
  }
};

// ------------------------------------------------------------------ the battery holder

TEST_F(Finale, BatteryHolderSolvesInAnyOrderOfPlacing) {
  // Each order puts 2, 1 and 3 into slots 0, 1 and 4; only the last placing solves.
  const std::vector<std::vector<int>> orders = {{0, 1, 4}, {4, 1, 0}, {1, 4, 0}};
  const int battery[5] = {2, 1, 0, 0, 3};
  for (const auto& order : orders) {
    SCOPED_TRACE(testing::Message() << "order " << order[0] << order[1] << order[2]);
    ContinueWith({{"BatteryStatus", "\"00000\""}, {"getItems", "\"Battery1;Battery2;Battery3;\""},
                  {"isClearAntenaBtn", "true"}, {"isClearHoroBtn", "true"}});
    for (size_t k = 0; k < order.size(); ++k) {
      const int slot = order[k];
      TapSlot(slot, "Battery" + std::to_string(battery[slot]));
      EXPECT_EQ(SlotShows(slot), battery[slot]);
      const std::vector<std::string> put = {"PutMetal"}, solved = {"PutMetal", "Clear"};
      EXPECT_EQ(RoomSounds(), k == 2 ? solved : put);
      EXPECT_EQ(SavedRecord()["isClearBattery"], k == 2);
    }
    EXPECT_EQ(Battery(), "21003");
    EXPECT_EQ(StepEvents(), std::vector<int>{39});
    EXPECT_TRUE(Items().empty());
    FreshDir("finale-order");
    StartApp(750, 1334);
  }
}

TEST_F(Finale, BatterySlotsTakeBackRefuseStrangersAndStaySealed) {
  ContinueWith({{"getItems", "\"Battery3;Tablet1;\""}});
  EXPECT_EQ(Battery(), "00120");
  // Slots 2 and 3 sit behind locks not opened yet: nothing shows, nothing can be taken.
  EXPECT_EQ(SlotShows(2), -1);
  EXPECT_EQ(SlotShows(3), -1);
  TapSlot(2, "");
  EXPECT_EQ(Battery(), "00120");
  EXPECT_EQ(Items(), (std::vector<std::string>{"Battery3", "Tablet1"}));
  // An empty slot with nothing or another item selected: nothing at all.
  TapSlot(0, "");
  TapSlot(0, "Tablet1");
  EXPECT_EQ(Battery(), "00120");
  EXPECT_TRUE(RoomSounds().empty());
  // A fourth battery can only come from a damaged record: refused.
  Cmd("set getItems \"Battery4;\"");
  Cmd("restart");
  Cmd("press BtnTitle_Continue");
  Wait(5);
  TapSlot(4, "Battery4");
  EXPECT_EQ(Battery(), "00120");
  EXPECT_EQ(Items(), std::vector<std::string>{"Battery4"});
}

TEST_F(Finale, BatteryTakenBackAndARelaunchKeepsTheArrangement) {
  ContinueWith({{"isClearAntenaBtn", "true"}, {"isClearHoroBtn", "true"}, {"getItems", "\"Battery3;\""}});
  EXPECT_EQ(SlotShows(2), 1);
  EXPECT_EQ(SlotShows(3), 2);
  EXPECT_EQ(SlotShows(0), 0);
  // Battery 2 out of slot 3 and into slot 0, as the edge case of the holder reads.
  TapSlot(3, "");
  EXPECT_EQ(Battery(), "00100");
  EXPECT_EQ(SlotShows(3), 0);
  EXPECT_EQ(Items(), (std::vector<std::string>{"Battery3", "Battery2"}));
  TapSlot(0, "Battery2");
  EXPECT_EQ(Battery(), "20100");
  TapSlot(4, "Battery3");
  EXPECT_EQ(SavedRecord()["BatteryStatus"], "20103");
  // Closed and continued: the same batteries stand in the same slots.
  Cmd("restart");
  Cmd("press BtnTitle_Continue");
  Wait(5);
  EXPECT_EQ(SlotShows(0), 2);
  EXPECT_EQ(SlotShows(1), 0);
  EXPECT_EQ(SlotShows(2), 1);
  EXPECT_EQ(SlotShows(3), 0);
  EXPECT_EQ(SlotShows(4), 3);
  EXPECT_TRUE(Items().empty());
}

TEST_F(Finale, SolvedHolderShowsThePoweredBayAndReturns) {
  ContinueWith({{"BatteryStatus", "\"20000\""}, {"getItems", "\"Battery1;Battery3;\""}});
  TapSlot(4, "Battery3");
  Drain();
  TapSlot(1, "Battery1");
  EXPECT_TRUE(Blocked());
  EXPECT_EQ(RoomSounds(), (std::vector<std::string>{"PutMetal", "Clear"}));
  EXPECT_FALSE(Active("Sector5/Powered"));
  Wait(1.55);
  EXPECT_EQ(View(), "Sector5Left");
  Wait(1.5);
  EXPECT_TRUE(Active("Sector5/Powered"));
  EXPECT_FALSE(Active("Sector5/Display/Off"));
  EXPECT_EQ(Sounds(), std::vector<std::string>{"Pi6"});
  Wait(1.5);
  EXPECT_EQ(View(), "BoxArea");
  EXPECT_FALSE(Blocked());
  // Solved: the slots are inert.
  TapSlot(1, "");
  EXPECT_EQ(Battery(), "21003");
}

// ------------------------------------------------------------------ the tablet and the last lock

TEST_F(Finale, TabletArmsTheLastLockOnlyOnceTheBayIsPowered) {
  ContinueWith({{"getItems", "\"Tablet1;\""}, {"BatteryStatus", "\"20003\""}});
  Cmd("goto LastBtn");
  // The code dialled before the tablet: nothing.
  EnterLastCode();
  EXPECT_EQ(Status("LastBtn_Judge"), "314");
  EXPECT_FALSE(Rec("isClearAll"));
  // The tablet before the bay has power: nothing.
  Select("Tablet1");
  Cmd("tap Tablet2_Tap");
  EXPECT_FALSE(Blocked());
  EXPECT_EQ(Items(), std::vector<std::string>{"Tablet1"});
  Cmd("set isClearBattery true");
  Drain();
  Cmd("tap Tablet2_Tap");
  EXPECT_TRUE(Blocked());
  EXPECT_TRUE(Rec("isClearTablet2"));
  EXPECT_EQ(StepEvents(), std::vector<int>{34});
  // The last lock showed its answer: its third key turns back to 0.
  EXPECT_EQ(Status("LastBtn_Judge"), "310");
  EXPECT_TRUE(Active("Sector5/LastLock/Key2/D0"));
  EXPECT_FALSE(Active("Sector5/LastLock/Key2/D4"));
  Wait(1.55);
  EXPECT_TRUE(Active("Sector5/TabletDock/Tablet/Load"));
  Wait(2.0);
  EXPECT_EQ(Items(), std::vector<std::string>{"Tablet3"});
  EXPECT_EQ(Value("get selected"), "Tablet3");
  EXPECT_TRUE(Active("Sector5/TabletDock/Tablet/Sc2"));
  Wait(2.5);
  EXPECT_FALSE(Active("Sector5/TabletDock/Tablet"));
  EXPECT_FALSE(Blocked());
  // "Tablet3" replays the result screen and changes nothing.
  Drain();
  Cmd("tap Tablet2_Tap");
  EXPECT_TRUE(Active("Sector5/TabletDock/Tablet/Sc2"));
  EXPECT_TRUE(StepEvents().empty());
  Wait(2.55);
  EXPECT_FALSE(Active("Sector5/TabletDock/Tablet"));
  EXPECT_FALSE(Blocked());
  // Turning the third key on to 4 starts the escape.
  for (int i = 0; i < 4; ++i) Cmd("tap LastBtn_Tap:2");
  EXPECT_TRUE(Rec("isClearAll"));
  EXPECT_EQ(StepEvents(), std::vector<int>{41});
}

// The last lock's code in before the tablet is docked: a short "no power" sign on its plate,
// not for a code that is not its answer, and none once the lock is armed.
TEST_F(Finale, TheLastLockSaysItHasNoPowerUntilTheTabletIsDocked) {
  ContinueWith({{"getItems", "\"Tablet1;\""}, {"BatteryStatus", "\"20003\""}});
  Cmd("goto LastBtn");
  for (int i = 0; i < 3; ++i) Cmd("tap LastBtn_Tap:0");
  Cmd("tap LastBtn_Tap:1");
  for (int i = 0; i < 3; ++i) Cmd("tap LastBtn_Tap:2");
  EXPECT_FALSE(Active("Sector5/LastLock/NoPower")) << "3, 1, 3 is not the code";
  Cmd("tap LastBtn_Tap:2");
  EXPECT_TRUE(Active("Sector5/LastLock/NoPower"));
  EXPECT_FALSE(Rec("isClearAll"));
  Wait(1.9);
  EXPECT_TRUE(Active("Sector5/LastLock/NoPower"));
  Wait(0.2);
  EXPECT_FALSE(Active("Sector5/LastLock/NoPower")) << "the sign is short";
  // Closed and continued, the sign is not there.
  Cmd("tap LastBtn_Tap:2");
  Cmd("restart");
  Cmd("press BtnTitle_Continue");
  Wait(5);
  EXPECT_FALSE(Active("Sector5/LastLock/NoPower"));
}

// ------------------------------------------------------------------ the escape

TEST_F(Finale, EscapeRunsItsWholeTimelineWithoutThePlayer) {
  AtTheLastLock();
  auto* cm = ClearManager::Instance;
  ASSERT_TRUE(cm);
  EnterLastCode();
  Wait(5.3 - 1.0 / 60);
  EXPECT_FALSE(Rec("isClear"));
  Wait(2.0 / 60);
  // Escape: the main clear logged with the record's isClear as it was, then set and saved.
  Json ev = Value("get events");
  ASSERT_FALSE(ev.empty());
  EXPECT_EQ(ev.back()["name"], "Clear_Main");
  EXPECT_EQ(ev.back()["params"]["isClear"], 0);
  EXPECT_EQ(SavedRecord()["isClear"], true);
  EXPECT_TRUE(Active("ShellCanvas/ClearPanel"));
  EXPECT_TRUE(Active("Ending/ForEnd"));
  EXPECT_FALSE(Active("Ending/NotEnd"));
  const lr::vec3 start = cm->MainCamera->WorldPosition();

  // From here the flash and the buttons are sampled every frame.
  std::vector<float> flash;  // every opacity the white shows, in order
  float last = -1;
  bool seenButtons = false;
  float logoAt4 = -1;
  double t = 0;
  const double end = 17.0;
  while (t < end) {
    Cmd("frames 1");
    t += 1.0 / 60;
    float a = cm->White->activeSelf() ? Opacity(cm->White) : -1;
    if (a >= 0 && a != last) {
      flash.push_back(a);
      last = a;
    }
    // A tap during the ending reaches nothing of the room.
    if (std::abs(t - 3.0) < 0.5 / 60) {
      Json tap = Cmd("tap LastBtn_Tap:0", false);
      EXPECT_FALSE(tap.value("ok", false) && !tap.value("blocked", false) && tap.value("hit", "") == "Key0") << tap.dump();
      EXPECT_EQ(Status("LastBtn_Judge"), "314");
    }
    if (std::abs(t - 4.0) < 0.5 / 60) logoAt4 = cm->ClearImage->localScale.x;
    if (std::abs(t - 5.95) < 0.5 / 60) {
      // The push-in: 1.3 to the side, the view narrowed to 30.
      lr::vec3 p = cm->MainCamera->WorldPosition();
      EXPECT_NEAR(p.x - start.x, -0.15f, 0.01f);
      EXPECT_NEAR(p.z - start.z, 1.3f, 0.01f);
      EXPECT_NEAR(cm->MainCamera->Get<lr::Camera>()->fieldOfView, 30.0f, 0.05f);
    }
    if (std::abs(t - 6.05) < 0.5 / 60) {
      EXPECT_EQ(View(), "End");
      EXPECT_FALSE(Active("Canvas/GamePanel"));
      EXPECT_TRUE(Active("ShellCanvas/ClearPanel/ImageClear"));
    }
    if (std::abs(t - 12.55) < 0.5 / 60) {
      // The buttons are there, and tappable, while still all but transparent.
      EXPECT_TRUE(Active("ShellCanvas/ClearPanel/BtnClear_Omake"));
      EXPECT_TRUE(Active("ShellCanvas/ClearPanel/BtnClear_OtherApp"));
      EXPECT_LT(Opacity(cm->ToOmake), 10.0f);
      EXPECT_FALSE(Active("ShellCanvas/ClearPanel/BtnClear_Title"));
      seenButtons = true;
    }
  }
  EXPECT_TRUE(seenButtons);
  EXPECT_EQ(logoAt4, 0.0f);
  // 50 values up to 249.9 at 0.05 s, 50 down from 255 to 5.1 at 0.08 s, then hidden.
  // (The last, 5.1, is applied in the frame that hides the white.)
  ASSERT_EQ(flash.size(), 99u);
  EXPECT_FLOAT_EQ(flash.front(), 0.0f);
  EXPECT_NEAR(flash[49], 249.9f, 0.01f);
  EXPECT_FLOAT_EQ(flash[50], 255.0f);
  EXPECT_NEAR(flash.back(), 10.2f, 0.01f);
  EXPECT_FALSE(cm->White->activeSelf());
  EXPECT_NEAR(Opacity(cm->White), 5.1f, 0.01f);
  // The logo ends exactly at its size; the buttons at 249.9 / 255.
  EXPECT_EQ(cm->ClearImage->localScale, lr::vec3(7.2f, 2.9f, 2.0f));
  EXPECT_NEAR(Opacity(cm->ToOmake), 249.9f, 0.01f);
  EXPECT_FALSE(Blocked());
  // The steps in order, at their times from the escape.
  std::vector<std::string> want = {"ClearManager.DelayFade", "ClearManager.AfterClear1", "ClearManager.HideWhite",
                                   "ClearManager.DelayFadeBtn", "ClearManager.ShowReview"};
  std::vector<std::string> got;
  std::vector<double> at;
  double escape = -1;  // the last lock's Aft3 starts the escape
  for (auto& s : Trace()) {
    const double t = std::stod(s.substr(s.find('@') + 1));
    if (s.rfind("LastBtn_Judge.Aft3@", 0) == 0) escape = t;
    if (s.rfind("ClearManager.", 0) == 0) {
      got.push_back(s.substr(0, s.find('@')));
      at.push_back(t);
    }
  }
  EXPECT_EQ(got, want);
  ASSERT_GE(escape, 0);
  const double wantAt[] = {1.7, 6.0, 11.9, 12.5, 14.5};
  ASSERT_EQ(at.size(), std::size(wantAt));
  for (size_t i = 0; i < at.size(); ++i) EXPECT_NEAR(at[i] - escape, wantAt[i], 0.02) << want[i];
  EXPECT_EQ(Sounds().back(), "Ending");

  // A relaunch after the escape: Continue is off, the bonus stage is offered.
  Cmd("restart");
  EXPECT_FALSE(Value("get ui BtnTitle_Continue")["interactable"].get<bool>());
  EXPECT_TRUE(Value("get ui BtnTitle_Omake")["interactable"].get<bool>());
}

// While the ending plays the game screen's bars are out of the picture: the header, the
// arrows and the item bar slide off the nearest edge as the escape starts, and are back in
// place (hidden with the game screen) once the ending shot is up.
TEST_F(Finale, TheBarsLeaveThePictureAsTheEscapeStarts) {
  AtTheLastLock();
  lr::Scene& scene = app_->engine->scene;
  const char* bars[] = {"Canvas/GamePanel/GameHeader", "Canvas/GamePanel/GameFooter", "ItemCanvas/ItemRoot/ItemBar"};
  std::vector<lr::vec2> home;
  for (const char* b : bars) {
    ASSERT_TRUE(scene.Find(b)) << b;
    home.push_back(scene.Find(b)->rect->anchoredPosition);
  }
  EnterLastCode();
  Wait(5.3 + 0.7);
  const lr::vec2 screen = app_->engine->screen();
  lr::UiLayout::Compute(scene, screen);
  for (const char* b : bars) {
    lr::GameObject* g = scene.Find(b);
    EXPECT_TRUE(g->activeInHierarchy()) << b << ": the game screen goes only with the ending shot";
    const lr::PixelRect r = lr::UiLayout::ToPixels(g, screen);
    EXPECT_TRUE(r.y + r.h <= 0 || r.y >= screen.y) << b << " is still in the picture at " << r.y << " + " << r.h;
  }
  Wait(5.5);
  EXPECT_EQ(View(), "End");
  EXPECT_FALSE(Active("Canvas/GamePanel"));
  for (size_t i = 0; i < std::size(bars); ++i)
    EXPECT_EQ(scene.Find(bars[i])->rect->anchoredPosition, home[i]) << bars[i] << " is not back in place";
}

// The ending shot shows the pod leaving the station: it comes out of the station's bay, in
// the picture all the way, and flies ever farther from the camera until it stands small in
// front of the Earth, clear of the logo and the clear screen's buttons.
TEST_F(Finale, TheEndingShotShowsThePodLeavingTheStationForTheEarth) {
  AtTheLastLock();
  EnterLastCode();
  Wait(5.3 + 6.1);
  ASSERT_EQ(View(), "End");
  lr::Scene& scene = app_->engine->scene;
  lr::GameObject* pod = scene.Find("Ending/ForEnd/Shot/Pod");
  lr::GameObject* bay = scene.Find("Ending/ForEnd/Shot/StationTail/Bay");
  lr::GameObject* earth = scene.Find("Ending/ForEnd/Home");
  ASSERT_TRUE(pod && bay && earth);
  lr::Camera* cam = app_->engine->MainCamera();
  const lr::vec2 screen = app_->engine->screen();
  const lr::vec3 eye = cam->gameObject->WorldPosition();
  EXPECT_LT(glm::length(pod->WorldPosition() - bay->WorldPosition()), 1.5f) << "the pod starts at the bay";
  float last = 0;
  lr::vec3 start = pod->WorldPosition(), at = start;
  for (int i = 0; i < 22; ++i) {  // 11 s of the shot
    at = pod->WorldPosition();
    const lr::vec3 s = cam->WorldToScreen(screen, at);
    EXPECT_TRUE(s.z > 0 && s.x > 0 && s.y > 0 && s.x < screen.x && s.y < screen.y) << "out of the picture at " << i;
    const float d = glm::length(at - eye);
    EXPECT_GE(d, last) << "the pod comes back at " << i;
    last = d;
    Wait(0.5);
  }
  EXPECT_GT(glm::length(at - start), 15.0f) << "the pod hardly moved";
  // Small in front of the Earth: inside its disc as the camera sees it, and nearer.
  const lr::vec3 e = cam->WorldToScreen(screen, earth->WorldPosition());
  const lr::vec3 p = cam->WorldToScreen(screen, at);
  const lr::vec3 rim = cam->WorldToScreen(screen, earth->WorldPosition() + lr::Right(cam->gameObject->WorldRotation()) * 26.0f);
  EXPECT_LT(glm::length(lr::vec2(p) - lr::vec2(e)), glm::length(lr::vec2(rim) - lr::vec2(e)));
  EXPECT_LT(glm::length(at - eye), glm::length(earth->WorldPosition() - eye));
  lr::UiLayout::Compute(scene, screen);
  for (const char* ui : {"ShellCanvas/ClearPanel/ImageClear", "ShellCanvas/ClearPanel/BtnClear_OtherApp"}) {
    const lr::PixelRect r = lr::UiLayout::ToPixels(scene.Find(ui), screen);
    EXPECT_FALSE(r.Contains(p.x, p.y)) << "the pod ends under " << ui;
  }
}

TEST_F(Finale, AnEscapeInALaterPlayThroughLogsAnEarlierClear) {
  AtTheLastLock(true);
  EnterLastCode();
  Wait(5.4);
  Json ev = Value("get events");
  ASSERT_FALSE(ev.empty());
  EXPECT_EQ(ev.back()["name"], "Clear_Main");
  EXPECT_EQ(ev.back()["params"]["isClear"], 1);
}

// ------------------------------------------------------------------ the bonus stage

class Bonus : public Finale {
 protected:
  // The title's bonus-stage button on a record escaped before (dolls as given).
  void EnterFromTitle(const Fields& extra = {}) {
    NewGame();
    Cmd("set isClear true");
    Cmd("set isClearAll true");
    for (auto& [k, v] : extra) Cmd("set " + k + " " + v);
    Cmd("restart");
    Cmd("press BtnTitle_Omake");
    Wait(8);
    if (Value("get ui BtnStory_Close")["visible"].get<bool>()) Cmd("press BtnStory_Close");
    Wait(0.5);
  }
  int DollsShown() {
    int n = 0;
    for (int k = 1; k <= 20; ++k) n += Active("Dolls/Doll" + std::to_string(k)) ? 1 : 0;
    return n;
  }
  std::string Counter() { return Value("get ui Canvas/GamePanel/GameHeader/OmakeUI/Txt_Count")["text"].get<std::string>(); }
  // Doll k found by a tap at the first viewpoint its tap reacts at.
  void Find(int k) {
    Json f = Value("get status Omake_Tap:" + std::to_string(k));
    std::string views = f["EnableCameraPositionName"].get<std::string>();
    Cmd("goto " + views.substr(0, views.find(';')));
    Cmd("tap Omake_Tap:" + std::to_string(k));
  }
};

TEST_F(Bonus, FirstEntryShowsTheSolvedEmptiedRoomAndTwentyDolls) {
  EnterFromTitle({{"getItems", "\"Card3;Pie;\""}});
  EXPECT_TRUE(Rec("isOmake"));
  EXPECT_EQ(DollsShown(), 20);
  EXPECT_EQ(Counter(), "0");
  EXPECT_TRUE(Active("Dolls/OmakeObj"));
  EXPECT_FALSE(Active("Ending/NotEnd"));
  EXPECT_TRUE(Items().empty());
  EXPECT_FALSE(Value("get ui BtnHeader_Memo")["visible"].get<bool>());
  // The room solved: the bay powered, the last lock at 3, 1, 4, the holder's solved slots.
  EXPECT_TRUE(Active("Sector5/Powered"));
  EXPECT_TRUE(Active("Sector5/LastLock/Key0/D3"));
  EXPECT_TRUE(Active("Sector5/LastLock/Key1/D1"));
  EXPECT_TRUE(Active("Sector5/LastLock/Key2/D4"));
  EXPECT_EQ(SlotShows(0), 2);
  EXPECT_EQ(SlotShows(4), 3);
  EXPECT_EQ(SlotShows(2), -1);
  // Puzzles ignore taps; doors still work.
  Cmd("goto LastBtn");
  const std::string before = Status("LastBtn_Judge");
  Cmd("tap LastBtn_Tap:0");
  EXPECT_EQ(Status("LastBtn_Judge"), before);
  EXPECT_TRUE(Active("Sector5/LastLock/Key0/D3"));
  Cmd("goto Door5");
  Cmd("tap Door_Tap:5");
  Wait(2);
  EXPECT_EQ(View(), "Sector5Left");
}

TEST_F(Bonus, DollsAreRecordedOneByOneAndAHuntResumes) {
  EnterFromTitle();
  Drain();
  Find(7);
  EXPECT_EQ(SavedRecord()["OmakeStatus"], "s00000010000000000000");
  EXPECT_EQ(SavedRecord()["OmakeCnt"], 1);
  EXPECT_EQ(Sounds(), std::vector<std::string>{"ItemGet"});
  EXPECT_FALSE(Active("Dolls/Doll7"));
  EXPECT_EQ(Counter(), "1");
  for (int k : {1, 2, 3, 4}) Find(k);
  EXPECT_EQ(Counter(), "5");
  // The hint panel points at the first doll not found: doll 5.
  Cmd("press BtnHeader_Menu");
  Cmd("press BtnMenu_Hint");
  EXPECT_EQ(Value("get hint")["progress"], 5);
  Cmd("press BtnHint_Back");
  // Back to the title and in again: the fifteen missing dolls, the counter at 5, no story.
  Cmd("press BtnHeader_Menu");
  Cmd("press BtnMenu_Title");
  EXPECT_EQ(DollsShown(), 0);
  EXPECT_FALSE(Value("get active Canvas/GamePanel/GameHeader/OmakeUI")["self"].get<bool>());
  EXPECT_TRUE(Active("Ending/NotEnd"));
  Cmd("press BtnTitle_Omake");
  Wait(5);
  EXPECT_FALSE(Value("get ui BtnStory_Close")["visible"].get<bool>());
  EXPECT_EQ(DollsShown(), 15);
  EXPECT_EQ(Counter(), "5");
  // And after a relaunch.
  Cmd("restart");
  Cmd("press BtnTitle_Omake");
  Wait(5);
  EXPECT_EQ(DollsShown(), 15);
  EXPECT_FALSE(Active("Dolls/Doll7"));
}

TEST_F(Bonus, TheTwentiethDollResetsTheHuntAndPlaysTheBonusEnding) {
  EnterFromTitle({{"OmakeStatus", "\"s11111111111111111110\""}, {"OmakeCnt", "19"}});
  EXPECT_EQ(DollsShown(), 1);
  Drain();
  Find(20);
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"ItemGet", "Clear"}));
  EXPECT_TRUE(Blocked());
  EXPECT_EQ(Counter(), "20");
  EXPECT_EQ(SavedRecord()["OmakeStatus"], "s00000000000000000000");
  EXPECT_EQ(SavedRecord()["OmakeCnt"], 0);
  Wait(1.45);
  EXPECT_FALSE(Active("ShellCanvas/ClearPanel"));
  Wait(0.1);
  EXPECT_TRUE(Active("ShellCanvas/ClearPanel"));
  EXPECT_FALSE(Blocked());
  Json ev = Value("get events");
  ASSERT_FALSE(ev.empty());
  EXPECT_EQ(ev.back()["name"], "Clear_Omake");
  Wait(4.5);
  EXPECT_EQ(View(), "End_Omake");
  EXPECT_TRUE(Active("Ending/ForOmakeEnd"));
  Wait(7.0);
  // The second clear screen: other apps, caption, X, LINE, title.
  for (const char* b : {"BtnClear_OtherApp2", "ImgClear_Txt", "BtnClear_X", "BtnClear_LINE", "BtnClear_Title"})
    EXPECT_TRUE(Active(std::string("ShellCanvas/ClearPanel/") + b)) << b;
  EXPECT_FALSE(Active("ShellCanvas/ClearPanel/BtnClear_Omake"));
  Wait(4.5);
  Cmd("press BtnClear_Title");
  EXPECT_FALSE(Active("ShellCanvas/ClearPanel"));
  EXPECT_FALSE(Active("Ending/ForOmakeEnd"));
  EXPECT_TRUE(Active("Ending/NotEnd"));
  EXPECT_FALSE(Active("ShellCanvas/ClearPanel/BtnClear_Title"));
  EXPECT_EQ(View(), "Title");
  // The next entry starts a fresh hunt.
  Cmd("press BtnTitle_Omake");
  Wait(8);
  EXPECT_TRUE(Value("get ui BtnStory_Close")["visible"].get<bool>());
  EXPECT_EQ(DollsShown(), 20);
}

TEST_F(Bonus, HintsPointAtTheFirstDollNotFoundAndAreKeptAcrossHunts) {
  EnterFromTitle({{"OmakeStatus", "\"s11100000000000000000\""}, {"OmakeCnt", "3"}});
  Drain();
  Cmd("press BtnHeader_Menu");
  Cmd("press BtnMenu_Hint");
  Json h = Value("get hint");
  EXPECT_EQ(h["progress"], 4);
  EXPECT_EQ(h["omake"], true);
  Cmd("press BtnAds1");
  h = Value("get hint");
  EXPECT_EQ(h["stored"], "1000");
  EXPECT_NE(h["texts"][0].get<std::string>().find("4"), std::string::npos) << h["texts"][0];
  Json ev = Value("get events");
  ASSERT_FALSE(ev.empty());
  EXPECT_EQ(ev.back()["name"], "Hint_Omake");
  EXPECT_EQ(ev.back()["params"]["Step"], 4);
  EXPECT_EQ(ev.back()["params"]["HintLvl"], 1);
  for (const char* b : {"BtnAds2", "BtnAds3"}) Cmd(std::string("press ") + b);
  // No answer picture in the bonus stage; every level is a doll's own text.
  h = Value("get hint");
  EXPECT_EQ(h["stored"], "1110");
  EXPECT_FALSE(Active("HintCanvas/HintPanel/Hint3/TxtObject3/ImgHint3"));
  for (auto& t : h["texts"]) EXPECT_EQ(t.get<std::string>().find("not written"), std::string::npos) << t;
  EXPECT_EQ(SavedRecord()["HintFlgArray2"][4], "1110");
}

// The last stages of the main chain: the holder, the tablet's second place, and the last
// lock once everything else is solved.
TEST_F(Finale, MainHintsCoverTheHolderTheTabletAndTheLastLock) {
  const std::vector<std::pair<Fields, int>> cases = {
      {{}, 39}, {{{"isClearBattery", "true"}}, 40}, {{{"isClearBattery", "true"}, {"isClearTablet2", "true"}}, 41}};
  for (const auto& [extra, stage] : cases) {
    SCOPED_TRACE(stage);
    FreshDir("finale-hint");
    StartApp(750, 1334);
    NewGame();
    for (const auto& r : StagesBefore39()) Cmd("set " + r + " true");
    for (auto& [k, v] : extra) Cmd("set " + k + " " + v);
    Cmd("press BtnHeader_Menu");
    Cmd("press BtnMenu_Hint");
    Json h = Value("get hint");
    EXPECT_EQ(h["progress"], stage);
    for (auto& t : h["texts"]) EXPECT_EQ(t.get<std::string>().find("not written"), std::string::npos) << t;
  }
}

// The clear screen's bonus-stage button: the escape's ending put away under the fade, the
// room reset and rebuilt solved, the hunt started; Continue on the title is off from then on.
TEST_F(Finale, BonusStageFromTheClearScreen) {
  AtTheLastLock();
  EnterLastCode();
  Wait(5.3 + 12.6);
  EXPECT_TRUE(Active("Ending/ForEnd"));
  Drain();
  Cmd("press BtnClear_Omake");
  Json ev = Value("get events");
  ASSERT_FALSE(ev.empty());
  EXPECT_EQ(ev.back()["name"], "Start_Omake");
  EXPECT_EQ(ev.back()["params"]["DollCnt"], 0);
  EXPECT_TRUE(Rec("isOmake"));
  Wait(2.45);
  EXPECT_FALSE(Active("ShellCanvas/ClearPanel"));
  EXPECT_FALSE(Active("Ending/ForEnd"));
  EXPECT_FALSE(Active("Ending/NotEnd"));  // shown again, then hidden by the bonus stage
  EXPECT_EQ(cm()->ClearImage->localScale, lr::vec3(0, 0, 1));
  EXPECT_FALSE(Active("ShellCanvas/ClearPanel/BtnClear_Omake"));
  EXPECT_TRUE(Active("Dolls/Doll1"));
  Wait(6);
  EXPECT_TRUE(Value("get ui BtnStory_Close")["visible"].get<bool>());
  EXPECT_EQ(View(), "Room1Start");
  Cmd("press BtnStory_Close");
  Cmd("press BtnHeader_Menu");
  Cmd("press BtnMenu_Title");
  EXPECT_FALSE(Value("get ui BtnTitle_Continue")["interactable"].get<bool>());
  EXPECT_TRUE(Value("get ui BtnTitle_Omake")["interactable"].get<bool>());
}

}  // namespace
