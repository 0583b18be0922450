// The title and the ways into play on the real game: first launch, the start question,
// a finished game, the debug start, the exact start-fade and story-page timelines,
// continue after a relaunch, the bonus stage, and the return to the title.
#include <gtest/gtest.h>

#include "inventory/ItemManager.h"
#include "navigation/BlockPanel.h"
#include "navigation/CameraManager.h"
#include "puzzles/PuzzleMechanics.h"
#include "shell/DebugManager.h"
#include "shell/FadeManager.h"
#include "shell/MemoManager.h"
#include "test_ui_fixture.h"

namespace {

using uitest::Json;
using uitest::Shell;

Json Blocker(bool panel, bool icon) { return Json{{"panel", panel}, {"icon", icon}}; }

TEST(UiTitle, FirstLaunchStartsAtOnceAndTheNextStartAsks) {
  Shell s("first");
  s.Launch();
  // The title; nothing is written before a game starts.
  EXPECT_TRUE(s.Visible("TitlePanel"));
  EXPECT_FALSE(s.Visible("GamePanel"));
  EXPECT_EQ(s.Get("view"), "Title");
  EXPECT_TRUE(s.Interactable("BtnTitle_Start"));
  EXPECT_FALSE(s.Interactable("BtnTitle_Continue"));
  EXPECT_FALSE(s.Interactable("BtnTitle_Omake"));
  EXPECT_FALSE(s.ui().isExistFile);
  EXPECT_EQ(s.DiskText(), "");
  // A disabled button does nothing when tapped.
  s.Drain();
  s.Cmd("press BtnTitle_Continue", false);
  EXPECT_TRUE(s.Sounds().empty());

  s.Cmd("press BtnTitle_Start");
  EXPECT_FALSE(s.Visible("StartCheckPanel"));
  EXPECT_EQ(s.Get("blocker"), Blocker(true, false));
  EXPECT_EQ(s.Sounds(), std::vector<std::string>{"GameStart"});
  EXPECT_EQ(s.Events(), std::vector<std::string>{"Strat_New"});
  EXPECT_EQ(s.ui().StartMode, StartMode::NewGame);
  EXPECT_EQ(s.Disk()["isOmake"], false);

  s.Wait(6);
  s.Cmd("press BtnStory_Close");
  EXPECT_TRUE(s.Visible("GamePanel"));
  EXPECT_EQ(s.Get("view"), "Room1Start");
  EXPECT_TRUE(s.Visible("BtnHeader_Memo"));

  s.ReturnToTitle();
  EXPECT_TRUE(s.Visible("TitlePanel"));
  EXPECT_TRUE(s.Interactable("BtnTitle_Continue"));  // this game can be continued now
  s.Drain();
  s.Cmd("press BtnTitle_Start");
  EXPECT_TRUE(s.Visible("StartCheckPanel"));
  EXPECT_FALSE(s.Visible("TitlePanel"));
  EXPECT_EQ(s.Sounds(), std::vector<std::string>{"TapUIBtn"});
  EXPECT_EQ(s.Get("blocker"), Blocker(false, false));
  EXPECT_TRUE(s.Events().empty());
}

TEST(UiTitle, NoOnTheQuestionChangesNothingAndYesStartsOver) {
  Shell s("question");
  Json rec;
  rec["isClearColorBtn"] = true;
  rec["getItems"] = "Book;";
  rec["isGetBook"] = true;
  rec["MemoStr"] = "3214";
  rec["VolumeBGM"] = 0;
  s.WriteSave(rec);
  s.Launch();
  EXPECT_TRUE(s.ui().isExistFile);
  EXPECT_TRUE(s.Interactable("BtnTitle_Continue"));
  const std::string before = s.DiskText();
  s.Drain();

  s.Cmd("press BtnTitle_Start");
  ASSERT_TRUE(s.Visible("StartCheckPanel"));
  s.Cmd("press BtnStart_No");
  EXPECT_TRUE(s.Visible("TitlePanel"));
  EXPECT_FALSE(s.Visible("StartCheckPanel"));
  EXPECT_EQ(s.Sounds(), (std::vector<std::string>{"TapUIBtn", "TapUIBtn"}));
  EXPECT_TRUE(s.Events().empty());
  EXPECT_EQ(s.DiskText(), before);
  EXPECT_EQ(s.Get("view"), "Title");

  s.Cmd("press BtnTitle_Start");
  s.Drain();
  s.Cmd("press BtnStart_Yes");
  EXPECT_EQ(s.Get("blocker"), Blocker(true, false));
  EXPECT_EQ(s.Sounds(), std::vector<std::string>{"GameStart"});
  EXPECT_TRUE(s.Events().empty());  // no start event on a confirmed overwrite
  Json d = s.Disk();
  EXPECT_EQ(d["isClearColorBtn"], false);
  EXPECT_EQ(d["getItems"], "");
  EXPECT_EQ(d["MemoStr"], "");
  EXPECT_EQ(d["VolumeBGM"], 0);  // settings are carried into the new game
  s.Wait(6);
  EXPECT_TRUE(s.Visible("TxtStory_Start"));
}

TEST(UiTitle, AFinishedGameCannotBeContinuedAndStartsWithoutAsking) {
  Shell s("cleared");
  Json rec;
  rec["isClearAll"] = true;
  rec["isClear"] = true;
  rec["isClearBattery"] = true;
  rec["OmakeCnt"] = 4;
  rec["OmakeStatus"] = "s11110000000000000000";
  rec["isATT"] = true;
  rec["VolumeSE"] = 0;
  rec["isCameraMove"] = false;
  s.WriteSave(rec);
  s.Launch();
  EXPECT_FALSE(s.Interactable("BtnTitle_Continue"));
  EXPECT_TRUE(s.Interactable("BtnTitle_Omake"));
  s.Drain();

  s.Cmd("press BtnTitle_Start");
  EXPECT_FALSE(s.Visible("StartCheckPanel"));
  EXPECT_EQ(s.Events(), std::vector<std::string>{"Strat_New"});
  Json d = s.Disk();
  EXPECT_EQ(d["isClearAll"], false);
  EXPECT_EQ(d["isClearBattery"], false);
  EXPECT_EQ(d["isClear"], true);
  EXPECT_EQ(d["OmakeCnt"], 4);
  EXPECT_EQ(d["OmakeStatus"], "s11110000000000000000");
  EXPECT_EQ(d["isATT"], true);
  EXPECT_EQ(d["VolumeSE"], 0);
  EXPECT_EQ(d["isCameraMove"], false);
  // Effects are off in this record: the start sound plays at volume 0.
  ASSERT_FALSE(s.run().audio().voices.empty());
  EXPECT_EQ(s.run().audio().voices.back().volume, 0.0f);
  // A new game can be continued after a later return to the title.
  s.Wait(2.2);
  EXPECT_TRUE(s.ui().BtnTitle_Continue->Get<lr::Button>()->interactable);
}

TEST(UiTitle, DebugStartJumpsAtOnceWithoutTheFade) {
  Shell s("debug");
  s.Launch();
  ASSERT_NE(DebugManager::Instance, nullptr);
  EXPECT_FALSE(DebugManager::Instance->UIDebug);  // the shipped scene
  EXPECT_FALSE(DebugManager::Instance->HintDebug);
  DebugManager::Instance->UIDebug = true;
  s.Cmd("press BtnTitle_Start");
  EXPECT_EQ(s.Get("view"), "Room1Start");
  EXPECT_FALSE(s.Visible("TitlePanel"));
  EXPECT_FALSE(s.Visible("FadePanel"));
  s.Wait(0.95);
  EXPECT_FALSE(s.Visible("StoryPanel"));
  s.Wait(0.1);
  EXPECT_TRUE(s.Visible("StoryPanel"));
  EXPECT_TRUE(s.Visible("TxtStory_Start"));
  EXPECT_EQ(s.Get("blocker"), Blocker(false, false));
}

// One sample per frame of what the start fade and the story page drive.
struct Sample {
  double t;
  bool panel;
  float fade;  // 0..255
  std::string view;
  bool title, game, story, blocker;
  float storyPanel, page, close;
};

TEST(UiTitle, NewGameTimelineFrameByFrame) {
  Shell s("timeline");
  s.Launch();
  s.Cmd("press BtnTitle_Start");
  lr::Engine& e = s.engine();
  const double t0 = e.time;
  auto alpha = [](lr::GameObject* g) {
    auto* im = g ? g->Get<lr::Image>() : nullptr;
    return im ? std::round(im->color.a * 255.0f) : -1.0f;
  };
  UIManager& ui = s.ui();
  FadeManager& fm = *FadeManager::Instance;
  std::vector<Sample> v;
  for (int f = 0; f < 60 * 8; ++f) {
    s.run().Frames(1);
    v.push_back({e.time - t0, fm.Panel->activeSelf(), alpha(fm.Panel), CameraManager::Instance->CurrentPositionName,
                 ui.TitlePanel->activeSelf(), ui.GamePanel->activeSelf(), ui.StoryPanel->activeSelf(),
                 BlockPanel::Instance->IsBlocking(), alpha(ui.StoryPanel), alpha(ui.TxtStory_Start),
                 alpha(ui.BtnStory_Close)});
  }
  auto first = [&](auto pred) {
    for (auto& x : v)
      if (pred(x)) return x.t;
    return -1.0;
  };
  const double step = 2.0 / 15.0;
  // Covered in 16 steps of 17 (0 .. 255), the camera moved and the title swapped at once.
  EXPECT_NEAR(first([](auto& x) { return x.fade >= 255; }), 16 * step, 1e-6);
  EXPECT_NEAR(first([](auto& x) { return x.view == "Room1Start"; }), 16 * step, 1e-6);
  EXPECT_NEAR(first([](auto& x) { return !x.title; }), 16 * step, 1e-6);
  // The shown opacities going up, then down: each value once per step.
  std::vector<float> shown;
  for (auto& x : v)
    if (x.panel && (shown.empty() || shown.back() != x.fade)) shown.push_back(x.fade);
  std::vector<float> want;
  for (int a = 0; a <= 255; a += 17) want.push_back(float(a));
  // 255 is shown for two steps; the last step sets 0 and switches the panel off at once.
  for (int a = 238; a >= 17; a -= 17) want.push_back(float(a));
  EXPECT_EQ(shown, want);
  EXPECT_NEAR(first([](auto& x) { return !x.panel && x.t > 1; }), 32 * step, 1e-6);
  EXPECT_EQ(fm.fade->color.a, 0.0f);
  // The game panel waits for the story page to close.
  for (auto& x : v) EXPECT_FALSE(x.game) << x.t;
  // The blocker is up from the tap until the page starts, one second later.
  const double page = first([](auto& x) { return x.story; });
  EXPECT_NEAR(page, 32 * step + 1.0, 1e-6);
  EXPECT_NEAR(first([](auto& x) { return !x.blocker; }), page, 1e-6);
  // The page: the panel darkens to 102 and stops; the page and its button reach 255
  // after 31 steps of 8.5 every 1/15 s.
  float maxPanel = 0;
  for (auto& x : v) maxPanel = std::max(maxPanel, x.storyPanel);
  EXPECT_EQ(maxPanel, 102.0f);
  const double full = first([&](auto& x) { return x.story && x.page >= 255; });
  EXPECT_NEAR(full - page, 31.0 / 15.0, 1e-6);  // the first step shows 0, the 31st 255
  EXPECT_NEAR(first([](auto& x) { return x.story && x.close >= 255; }), full, 1e-6);
}

TEST(UiTitle, ContinueAfterARestartRebuildsUnderTheFadeWithoutAStory) {
  Shell s("continue");
  s.Launch();
  s.NewGameToPlay();
  ItemManager::Instance->GetItem("Book");
  ItemManager::Instance->GetItem("Wrench");
  s.Cmd("press BtnHeader_Memo");
  s.Cmd("memo see the red book");
  s.Cmd("press BtnMemo_Close2");
  s.Cmd("restart");
  EXPECT_TRUE(s.Interactable("BtnTitle_Continue"));
  EXPECT_EQ(s.Get("items")[0], "");
  s.Drain();

  s.Cmd("press BtnTitle_Continue");
  EXPECT_EQ(s.Get("blocker"), Blocker(true, false));
  EXPECT_EQ(s.Sounds(), std::vector<std::string>{"GameStart"});
  EXPECT_EQ(s.Events(), std::vector<std::string>{"Strat_Continue"});
  s.Wait(2.1);
  EXPECT_FALSE(s.Visible("GamePanel"));
  s.Wait(0.1);  // 2.2: covered; the game panel is back and the blocker down
  EXPECT_TRUE(s.Visible("GamePanel"));
  EXPECT_EQ(s.Get("blocker"), Blocker(false, false));
  EXPECT_EQ(s.Get("items")[0], "");  // the room is rebuilt at 2.4 s
  s.Wait(0.25);
  Json items = s.Get("items");
  EXPECT_EQ(items[0], "Book");
  EXPECT_EQ(items[1], "Wrench");
  EXPECT_EQ(MemoManager::Instance->Memo->text, "see the red book");
  Json steps = s.Get("steps");
  EXPECT_NE(std::find(steps.begin(), steps.end(), "UIManager.ObjectLoad@2.4"), steps.end()) << steps.dump();
  s.Wait(4);
  EXPECT_FALSE(s.Visible("StoryPanel"));
  EXPECT_FALSE(s.Visible("FadePanel"));
  EXPECT_TRUE(s.Visible("BtnHeader_Memo"));
  EXPECT_EQ(s.Get("view"), "Room1Start");
  EXPECT_EQ(s.ui().StartMode, StartMode::Continue);
  EXPECT_EQ(s.Disk()["getItems"], "Book;Wrench;");  // nothing written twice
}

TEST(UiTitle, ReturnWithTheItemViewOpenClosesItAndContinueBringsTheItemsBack) {
  Shell s("return");
  s.Launch();
  s.NewGameToPlay();
  ItemManager::Instance->GetItem("Book");
  s.Cmd("slot 0");
  s.Cmd("slot 0");  // the selected slot again: enlarged
  ASSERT_TRUE(s.Visible("ItemPanel"));
  const std::string before = s.DiskText();
  s.Drain();

  s.Cmd("press BtnHeader_Menu");
  s.Cmd("press BtnMenu_Title");
  EXPECT_EQ(s.Sounds(), (std::vector<std::string>{"TapUIBtn", "TapUIBtn"}));
  EXPECT_TRUE(s.Visible("TitlePanel"));
  EXPECT_FALSE(s.Visible("GamePanel"));
  EXPECT_FALSE(s.Visible("MenuPanel"));
  EXPECT_FALSE(s.Ui("ItemPanel")["active"]);
  EXPECT_EQ(s.Get("view"), "Title");
  EXPECT_EQ(s.Get("items")[0], "");       // the bar is emptied...
  EXPECT_EQ(s.DiskText(), before);        // ...the record is not touched
  EXPECT_TRUE(s.Visible("TitleBackdrop"));  // the title's own scene group is back

  s.Cmd("press BtnTitle_Continue");
  s.Wait(4.5);
  EXPECT_EQ(s.Get("items")[0], "Book");
  EXPECT_FALSE(s.Visible("ItemPanel"));
  EXPECT_FALSE(s.Visible("TitleBackdrop"));
}

TEST(UiTitle, BonusStageFromTheTitleShowsItsPageOnlyBeforeTheFirstDoll) {
  for (int dolls : {0, 3}) {
    SCOPED_TRACE(dolls);
    Shell s("omake" + std::to_string(dolls));
    Json rec;
    rec["isClear"] = true;
    rec["isClearAll"] = true;
    rec["OmakeCnt"] = dolls;
    rec["getItems"] = "Book;";
    s.WriteSave(rec);
    s.Launch();
    ASSERT_TRUE(s.Interactable("BtnTitle_Omake"));
    s.Drain();
    s.Cmd("press BtnTitle_Omake");
    EXPECT_EQ(s.Sounds(), std::vector<std::string>{"GameStart"});
    EXPECT_EQ(s.Events(), std::vector<std::string>{"Start_Omake"});
    // A second tap during the fade reaches nothing: one start, one room rebuild.
    EXPECT_EQ(s.Get("blocker"), Blocker(true, false));
    EXPECT_TRUE(s.Cmd("press BtnTitle_Omake")["blocked"]);
    EXPECT_EQ(s.ui().StartMode, dolls ? StartMode::BonusWithDolls : StartMode::BonusNoDoll);
    EXPECT_EQ(s.Disk()["isOmake"], true);
    EXPECT_FALSE(s.Ui("BtnHeader_Memo")["active"]);  // no memo in the bonus stage
    s.Wait(2.2);
    EXPECT_EQ(s.Visible("GamePanel"), dolls != 0);
    EXPECT_EQ(s.Get("blocker"), Blocker(dolls == 0, false));  // down at once, or with the page
    s.Wait(4);
    EXPECT_EQ(s.Visible("TxtStory_Omake"), dolls == 0);
    EXPECT_FALSE(s.Visible("TxtStory_Start"));
    EXPECT_EQ(s.Get("items")[0], "");  // the bonus stage carries nothing
    EXPECT_EQ(s.Get("blocker"), Blocker(false, false));
    EXPECT_EQ(s.Events(), std::vector<std::string>{});
    if (dolls == 0) s.Cmd("press BtnStory_Close");

    // Back to the title: the finished main game still cannot be continued.
    s.ReturnToTitle();
    EXPECT_TRUE(s.Visible("TitlePanel"));
    EXPECT_FALSE(s.Interactable("BtnTitle_Continue"));
  }
}

TEST(UiTitle, MemoButtonComesBackWhenTheMainGameContinuesAfterTheBonusStage) {
  Shell s("omake-memo");
  Json rec;
  rec["isClear"] = true;
  rec["OmakeCnt"] = 2;
  s.WriteSave(rec);
  s.Launch();
  s.Cmd("press BtnTitle_Omake");
  s.Wait(4.5);
  EXPECT_FALSE(s.Ui("BtnHeader_Memo")["active"]);
  s.ReturnToTitle();
  s.Cmd("press BtnTitle_Continue");
  EXPECT_EQ(s.Disk()["isOmake"], false);
  s.Wait(4.5);
  EXPECT_TRUE(s.Visible("BtnHeader_Memo"));
}

TEST(UiTitle, MidGameStoryPagesAndTheSuitPage) {
  Shell s("mid");
  s.Launch();
  s.NewGameToPlay();
  ASSERT_TRUE(puzzle::GameHooks().midStory);
  // After the first door: the first mid-game page; closing it just returns to play.
  puzzle::GameHooks().midStory();
  EXPECT_FALSE(s.Visible("GamePanel"));
  EXPECT_EQ(s.ui().StartMode, StartMode::StoryInPlay);
  s.Wait(2.2);
  EXPECT_TRUE(s.Visible("TxtStory_Mid1"));
  EXPECT_FALSE(s.Visible("TxtStory_Mid2"));
  s.Cmd("press BtnStory_Close");
  EXPECT_TRUE(s.Visible("GamePanel"));
  EXPECT_EQ(s.Get("view"), "Room1Start");

  // After the suit: the second page; closing it fades out to the first outside view.
  s.Cmd("set isClearSuit true");
  puzzle::GameHooks().midStory();
  s.Wait(2.2);
  EXPECT_TRUE(s.Visible("TxtStory_Mid2"));
  EXPECT_FALSE(s.Visible("TxtStory_Mid1"));
  s.Drain();
  s.Cmd("press BtnStory_Close");
  EXPECT_TRUE(FadeManager::Instance->Running());
  s.Wait(1.2);
  Json steps = s.Get("steps");
  bool suit = false;
  for (auto& st : steps) suit = suit || st.get<std::string>().rfind("UIManager.SuitAct@", 0) == 0;
  EXPECT_TRUE(suit) << steps.dump();
  s.Wait(3);
  EXPECT_EQ(s.Get("view"), "Out1");
  // Every page is reset to transparent white for the next time.
  for (const char* p : {"TxtStory_Start", "TxtStory_Mid1", "TxtStory_Mid2", "TxtStory_Arrow"})
    EXPECT_EQ(s.Ui(p)["opacity"], 0) << p;
}

TEST(UiTitle, APageClosedEarlyStaysClosedAndTheNextOneFadesInFromNothing) {
  Shell s("early");
  s.Launch();
  s.Cmd("press BtnTitle_Start");
  s.Wait(5.5);  // the opening page is half faded in
  ASSERT_TRUE(s.Visible("TxtStory_Start"));
  s.Cmd("press BtnStory_Close");
  s.Wait(2.5);
  EXPECT_EQ(s.Ui("TxtStory_Start")["opacity"], 0);
  puzzle::GameHooks().midStory();
  s.Wait(0.2);
  EXPECT_LT(s.Ui("TxtStory_Mid1")["opacity"].get<int>(), 40);
  s.Wait(2);
  EXPECT_EQ(s.Ui("TxtStory_Mid1")["opacity"], 255);
}

TEST(UiTitle, AGotoFromTheTitleEntersPlayForFocusedTests) {
  Shell s("goto");
  s.Launch();
  s.Cmd("goto Title");
  EXPECT_TRUE(s.Visible("TitlePanel"));
  s.Cmd("goto Room1Desk");
  EXPECT_FALSE(s.Visible("TitlePanel"));
  EXPECT_TRUE(s.Visible("GamePanel"));
  EXPECT_FALSE(s.Visible("TitleBackdrop"));
  EXPECT_EQ(s.Get("view"), "Room1Desk");
}

TEST(UiTitle, MissingPicturesFallBackToPlainLabelledButtons) {
  Shell s("faces");
  s.Launch();
  lr::Image* start = s.ui().BtnTitle_Start->Get<lr::Image>();
  lr::GameObject* label = s.ui().BtnTitle_Start->Child("Label");
  ASSERT_NE(label, nullptr);
  s.run().Frames(1);
  EXPECT_EQ(start->color, lr::vec4(1, 1, 1, 1));
  EXPECT_FALSE(label->activeSelf());

  testing::internal::CaptureStderr();
  start->sprite = "02_UI/NoSuchPicture_other";
  s.run().Frames(1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("NoSuchPicture"), std::string::npos) << err;
  EXPECT_TRUE(label->activeSelf());
  EXPECT_GT(start->color.a, 0.9f);
  EXPECT_NE(lr::vec3(start->color), lr::vec3(1, 1, 1));  // a coloured button, not a blank one
  EXPECT_TRUE(s.Interactable("BtnTitle_Start"));

  // A disabled button is drawn dimmed, picture or not.
  lr::Image* cont = s.ui().BtnTitle_Continue->Get<lr::Image>();
  EXPECT_LT(cont->color.r, 0.6f);
}

}  // namespace

namespace {

// A window backend that keeps the icon it is given.
struct IconWindow : shelltest::RecordingBackend {
  bool IsWindow() const override { return true; }
  bool ShowsIcon() const override { return true; }
  void SetIcon(const lr::Picture& p) override { icons.push_back({p.w, p.h}); }
  std::vector<std::pair<int, int>> icons;
};

}  // namespace

TEST(UiTitle, TheWindowGetsTheGeneratedIconAtEveryLaunch) {
  const auto dir = shelltest::FreshDir("ui-icon");
  lr::AppOptions o;
  o.dataDir = dir.string();
  o.assetsDir = LOCKROOM_TEST_ASSETS;
  o.headless = true;
  lr::App app(o, [] { return lr::MakeGame(); });
  auto backend = std::make_unique<IconWindow>();
  IconWindow* window = backend.get();
  app.backend = std::move(backend);
  app.Launch();
  ASSERT_EQ(window->icons.size(), 1u);
  EXPECT_EQ(window->icons[0], std::make_pair(192, 192)) << "the picture of 02_UI/AppIcon";
  app.Restart();
  EXPECT_EQ(window->icons.size(), 2u);
  app.Shutdown();
}

namespace {

// Every viewpoint of play belongs to a hub a continue can resume at: the hubs themselves,
// the close-ups and the outside route through their Back. Only the shots that play without
// the player (a sequence's camera, the raised board, the title and the endings) belong to
// none; a new close-up whose Back leads nowhere shows up here.
TEST(UiTitle, EveryViewpointOfPlayBelongsToAHub) {
  uitest::Shell s("hubs");
  s.Launch();
  ASSERT_TRUE(CameraManager::Instance);
  const auto& table = CameraManager::Instance->CameraPositionInfoes;
  for (const std::string& hub : UIManager::Hubs()) {
    ASSERT_TRUE(table.count(hub)) << hub << " is no viewpoint";
    EXPECT_EQ(UIManager::HubOf(hub), hub);
  }
  std::vector<std::string> none;
  for (const auto& [name, row] : table) {
    const std::string hub = UIManager::HubOf(name);
    if (hub.empty()) none.push_back(name);
    else EXPECT_TRUE(std::find(UIManager::Hubs().begin(), UIManager::Hubs().end(), hub) != UIManager::Hubs().end());
  }
  const std::vector<std::string> shots = {"Antena_Act",          "End",       "End_Omake", "Gravity", "Mecha_Act",
                                          "Sector3SemiLeft_Air", "Sector3SemiRight_Air", "Suit_Act", "Title",
                                          "WindowStarBtn_Act"};
  EXPECT_EQ(none, shots);
  EXPECT_EQ(UIManager::HubOf("Out9"), "Sector3SemiLeft");
  EXPECT_EQ(UIManager::HubOf("MechaHint"), "Sector3Left");
  EXPECT_EQ(UIManager::HubOf("no such view"), "");
}

}  // namespace
