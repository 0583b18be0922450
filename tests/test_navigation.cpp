// Camera navigation on the real game: instant and gliding moves with the blocker, the
// remembered viewpoint, the arrow buttons and keys, and the field of view per screen.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include "inventory/ItemManager.h"
#include "navigation/CameraManager.h"
#include "platform/ui.h"
#include "test_navigation_fixture.h"

namespace {

using navtest::GameRun;
using navtest::RunOptions;
using lr::Json;

Json Arrows(bool l, bool r, bool b) {
  return Json{{"left", l}, {"right", r}, {"back", b}, {"left2", false}, {"right2", false}};
}

float YawOf(lr::GameObject* g) {
  lr::vec3 f = lr::Forward(g->WorldRotation());
  return std::atan2(f.x, f.z) * 180.0f / float(M_PI);
}

void ExpectAt(GameRun& run, const std::string& view) {
  const auto& row = run.cm().CameraPositionInfoes.at(view);
  lr::GameObject* cam = run.cm().gameObject;
  EXPECT_EQ(run.cm().CurrentPositionName, view);
  lr::vec3 p = cam->WorldPosition();
  EXPECT_NEAR(glm::distance(p, row.Position), 0.0f, 1e-4f) << view;
  // Same orientation as the row's angles (compared as view directions).
  lr::vec3 want = lr::Forward(lr::EulerToQuat(row.Rotate)), got = lr::Forward(cam->WorldRotation());
  EXPECT_GT(glm::dot(want, got), 0.99999f) << view;
}

TEST(Navigation, StartsOnTheTitleShotWithoutArrows) {
  GameRun run("nav");
  EXPECT_EQ(run.Get("view"), "Title");
  EXPECT_EQ(run.Get("arrows"), Arrows(false, false, false));
  ExpectAt(run, "Title");
  EXPECT_EQ(run.Get("fov"), 55.2);  // no columns: 50 on a 750-wide phone... tall: 60 x 0.92
  EXPECT_EQ(run.cm().StartPosition, "Room1Start");
  EXPECT_EQ(run.Get("blocker"), (Json{{"panel", false}, {"icon", false}}));
}

TEST(Navigation, InstantArrowMoveWithSound) {
  GameRun run("nav");
  run.Cmd("goto Room1Start");
  run.Get("sounds");
  auto a = run.Cmd("press BtnFooter_Left");
  EXPECT_EQ(a["blocked"], false);
  ExpectAt(run, "Room1Desk");  // in the same frame
  EXPECT_FALSE(run.block().IsBlocking());
  Json s = run.Get("sounds");
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0]["name"], "TapUIBtn");
  run.Cmd("press BtnFooter_Right");
  ExpectAt(run, "Room1Start");
  run.Cmd("press BtnFooter_Right");
  ExpectAt(run, "Room1Door");
}

TEST(Navigation, GlideTurnsInPlaceBehindTheBlocker) {
  GameRun run("nav");
  ASSERT_TRUE(run.record().isCameraMove);
  run.Cmd("goto Sector2Center");
  lr::GameObject* cam = run.cm().gameObject;
  lr::vec3 start = cam->WorldPosition();
  run.Get("steps");
  double t0 = run.engine().time;
  run.Cmd("press BtnFooter_Left");
  // The target is current at once, with its buttons; the camera has not moved yet.
  EXPECT_EQ(run.Get("view"), "Sector2Left");
  EXPECT_EQ(run.Get("arrows"), Arrows(false, true, true));
  EXPECT_EQ(run.Get("blocker"), (Json{{"panel", true}, {"icon", false}}));
  EXPECT_NEAR(YawOf(cam), 58.0f, 1e-3f);
  // Half way: turning, not travelling.
  run.Wait(0.6);
  float yaw = YawOf(cam);
  EXPECT_LT(yaw, 50.0f);
  EXPECT_GT(yaw, 30.5f);
  EXPECT_NEAR(glm::distance(cam->WorldPosition(), start), 0.0f, 1e-4f);
  EXPECT_TRUE(run.block().IsBlocking());
  // A tap meanwhile is swallowed.
  EXPECT_EQ(run.Cmd("press BtnFooter_Right")["blocked"], true);
  EXPECT_EQ(run.Get("view"), "Sector2Left");
  run.Wait(0.62);
  ExpectAt(run, "Sector2Left");
  EXPECT_EQ(cam->localEuler(), lr::vec3(5, 30, 0));
  EXPECT_FALSE(run.block().IsBlocking());
  Json steps = run.Get("steps");
  ASSERT_EQ(steps.size(), 1u);
  std::string step = steps[0];
  EXPECT_EQ(step.rfind("CameraManager.AfterMove@", 0), 0u) << step;
  EXPECT_NEAR(std::stod(step.substr(step.find('@') + 1)) - t0, 1.2, 1e-6);
}

TEST(Navigation, GlideTravelsAcrossSector3AndEndsExactly) {
  GameRun run("nav");
  run.Cmd("goto Sector3Center");
  run.Cmd("press BtnFooter_Right");  // "Sector3Right-m": a different spot
  EXPECT_EQ(run.Get("view"), "Sector3Right");
  run.Wait(0.6);
  lr::vec3 mid = run.cm().gameObject->WorldPosition();
  EXPECT_GT(mid.x, 165.299f + 0.1f);
  EXPECT_LT(mid.x, 167.564f - 0.1f);
  run.Wait(0.7);
  ExpectAt(run, "Sector3Right");
}

TEST(Navigation, WithCameraMovesOffTheSamePressIsInstant) {
  GameRun run("nav");
  run.Cmd("set isCameraMove false");
  run.Cmd("goto Sector2Center");
  run.Cmd("press BtnFooter_Left");
  ExpectAt(run, "Sector2Left");
  EXPECT_EQ(run.Get("blocker"), (Json{{"panel", false}, {"icon", false}}));
  EXPECT_EQ(run.Get("arrows"), Arrows(false, true, true));
  run.Get("steps");
  run.Wait(1.5);
  EXPECT_TRUE(run.Get("steps").empty());  // no AfterMove
}

TEST(Navigation, GravityRemembersWhereThePlayerCameFrom) {
  for (const char* from : {"Sector3SemiLeft", "Sector3SemiRight_Air", "Room1Start"}) {
    SCOPED_TRACE(from);
    GameRun run("nav");
    run.Cmd(std::string("goto ") + from);
    run.cm().ChangeCameraPosition(std::string("Gravity"));
    EXPECT_EQ(run.Get("prev"), from);
    EXPECT_EQ(run.Get("arrows"), Arrows(false, false, true));
    run.Cmd("press BtnFooter_Back");
    ExpectAt(run, from);  // instant, even with camera moves on
    EXPECT_FALSE(run.block().IsBlocking());
    EXPECT_EQ(run.Get("prev"), from);
  }
}

TEST(Navigation, AnyAndUnknownNamesChangeNothing) {
  GameRun run("nav");
  run.Cmd("goto Room1Start");
  // "Any" before anything was remembered, a name that is not a viewpoint, and no name.
  for (auto name : {std::optional<std::string>("Any"), std::optional<std::string>("Nowhere"),
                    std::optional<std::string>("Nowhere-m"), std::optional<std::string>()}) {
    run.cm().ButtonBack->SetActive(true);  // a refresh would switch it off again
    run.cm().ChangeCameraPosition(name);
    ExpectAt(run, "Room1Start");
    EXPECT_TRUE(run.cm().ButtonBack->activeSelf());
    EXPECT_FALSE(run.block().IsBlocking());
  }
  run.cm().MoveCameraBlock("Nowhere");
  run.cm().MoveCamera("Nowhere");
  ExpectAt(run, "Room1Start");
  EXPECT_FALSE(run.block().IsBlocking());
  EXPECT_FALSE(run.cm().Gliding());
  EXPECT_FALSE(run.Cmd("goto Nowhere", false)["ok"]);
}

TEST(Navigation, MoveCameraGlidesWithoutBlockerOrRefresh) {
  GameRun run("nav");
  run.Cmd("goto Room1Start");
  run.cm().MoveCamera("Sector2Left");
  EXPECT_EQ(run.Get("view"), "Sector2Left");
  EXPECT_FALSE(run.block().IsBlocking());
  EXPECT_EQ(run.Get("arrows"), Arrows(true, true, false));  // still room 1's
  run.Wait(1.25);
  ExpectAt(run, "Sector2Left");
  run.cm().ChangeCameraPosition(std::string("Sector2Left"));  // the caller's refresh
  EXPECT_EQ(run.Get("arrows"), Arrows(false, true, true));
}

TEST(Navigation, AnInstantPlacementEndsAGlide) {
  GameRun run("nav");
  run.Cmd("goto Sector3Center");
  run.cm().MoveCamera("Sector3Right");
  run.Wait(0.3);
  run.cm().ChangeCameraPosition(std::string("Room1Door"));
  ExpectAt(run, "Room1Door");
  run.Wait(1.2);
  ExpectAt(run, "Room1Door");  // the old glide does not drag the camera back
  // A newer glide takes over from an older one.
  run.cm().MoveCamera("Sector3Center");
  run.Wait(0.3);
  run.cm().MoveCamera("Sector5Left");
  run.Wait(1.25);
  ExpectAt(run, "Sector5Left");
}

TEST(Navigation, BackClosesTheItemViewFirst) {
  GameRun run("nav");
  run.Cmd("goto Room1Start");
  auto& cm = run.cm();
  lr::GameObject* panel = cm.ItemPanel;
  if (!panel) {  // the item view of the interface, or a stand-in when it is not in the scene
    panel = run.engine().scene.Create("ItemPanelStandIn");
    cm.ItemPanel = panel;
  }
  // What the item view does when it opens.
  panel->SetActive(true);
  cm.ButtonLeft->SetActive(false);
  cm.ButtonRight->SetActive(false);
  cm.ButtonBack->SetActive(true);
  run.Get("sounds");
  run.Cmd("press BtnFooter_Back");
  EXPECT_FALSE(panel->activeSelf());
  ExpectAt(run, "Room1Start");
  EXPECT_EQ(run.Get("arrows"), Arrows(true, true, false));
  EXPECT_EQ(run.Get("sounds").size(), 1u);
  // With the view closed, Back leaves the viewpoint.
  run.Cmd("goto PutBook");
  run.Cmd("press BtnFooter_Back");
  ExpectAt(run, "Room1Desk");
}

TEST(Navigation, BackClosesTheRealItemViewOpenedFromTheBar) {
  GameRun run("nav");
  ASSERT_NE(run.cm().ItemPanel, nullptr);
  run.Cmd("goto Sector2Center");
  run.Cmd("set getItems \"Wrench;\"");
  ItemManager::Instance->loadItem("Wrench");
  run.Cmd("slot 0");  // select
  run.Cmd("slot 0");  // enlarge
  ASSERT_TRUE(run.cm().ItemPanel->activeSelf());
  EXPECT_EQ(run.Get("arrows"), Arrows(false, false, true));
  run.Cmd("press BtnFooter_Back");
  EXPECT_FALSE(run.cm().ItemPanel->activeSelf());
  EXPECT_EQ(run.Get("view"), "Sector2Center");
  EXPECT_EQ(run.Get("arrows"), Arrows(true, true, true));
  EXPECT_FALSE(run.block().IsBlocking());
  run.Cmd("press BtnFooter_Back");
  EXPECT_EQ(run.Get("view"), "Rouka12");
}

TEST(Navigation, EveryViewpointShowsItsArrows) {
  GameRun run("nav");
  for (const auto& [name, row] : run.cm().CameraPositionInfoes) {
    run.Cmd("goto " + name);
    EXPECT_EQ(run.Get("arrows"), Arrows(row.moveNames.Left.has_value(), row.moveNames.Right.has_value(),
                                        row.moveNames.Back.has_value()))
        << name;
    EXPECT_EQ(run.Get("view"), name);
  }
}

// Every arrow of every hub and every Back, pressed through the interface, lands on the
// neighbour with the neighbour's arrows and field of view.
TEST(Navigation, WalkEveryArrowThroughTheInterface) {
  GameRun run("nav");
  const auto table = run.cm().CameraPositionInfoes;
  int presses = 0;
  for (const auto& [name, row] : table) {
    struct Dir {
      const char* button;
      const std::optional<std::string>& to;
    };
    for (Dir d : {Dir{"BtnFooter_Left", row.moveNames.Left}, Dir{"BtnFooter_Right", row.moveNames.Right},
                  Dir{"BtnFooter_Back", row.moveNames.Back}}) {
      if (!d.to) continue;
      SCOPED_TRACE(name + " " + d.button);
      run.Cmd("goto Room1Start");
      run.Cmd("goto " + name);  // "Any" returns to Room1Start
      std::string want = *d.to == "Any" ? "Room1Start" : *d.to;
      bool glide = want.size() > 2 && want.compare(want.size() - 2, 2, "-m") == 0;
      if (glide) want.resize(want.size() - 2);
      run.Cmd(std::string("press ") + d.button);
      EXPECT_EQ(run.Get("view"), want);
      EXPECT_EQ(run.block().IsBlocking(), glide);
      run.Wait(1.25);
      ExpectAt(run, want);
      EXPECT_FALSE(run.block().IsBlocking());
      const auto& to = table.at(want).moveNames;
      EXPECT_EQ(run.Get("arrows"), Arrows(to.Left.has_value(), to.Right.has_value(), to.Back.has_value()));
      float fov = CameraManager::FovFor(&table.at(want), 750, 1334, false, 750);
      EXPECT_NEAR(run.Get("fov").get<double>(), fov, 1e-4);
      ++presses;
    }
  }
  EXPECT_GT(presses, 150);
}

TEST(Navigation, ArrowKeysPressTheVisibleButtons) {
  GameRun run("nav");
  run.Cmd("goto Room1Start");
  run.engine().Key(lr::Keys::Left);
  EXPECT_EQ(run.Get("view"), "Room1Desk");
  run.engine().Key(lr::Keys::Right);
  EXPECT_EQ(run.Get("view"), "Room1Start");
  run.engine().Key(lr::Keys::Down);  // no Back in room 1
  EXPECT_EQ(run.Get("view"), "Room1Start");
  run.Cmd("goto PC1");
  run.engine().Key(lr::Keys::Down);
  EXPECT_EQ(run.Get("view"), "PC1Area");
  run.engine().Key(lr::Keys::Left);  // hidden button: nothing
  EXPECT_EQ(run.Get("view"), "PC1Area");
  // Behind the blocker a key is swallowed like a tap.
  run.block().ShowBlockNoIcon();
  run.engine().Key(lr::Keys::Down);
  EXPECT_EQ(run.Get("view"), "PC1Area");
  run.block().HideBlock();
  // A panel over the footer takes the key's tap, so the camera stays.
  lr::GameObject* canvas = run.engine().scene.Find("Canvas");
  ASSERT_NE(canvas, nullptr);
  lr::GameObject* cover = run.engine().scene.Create("Cover", canvas);
  cover->rect = std::make_unique<lr::RectTransform>();
  cover->rect->anchorMin = {0, 0};
  cover->rect->anchorMax = {1, 1};
  cover->rect->sizeDelta = {0, 0};
  cover->Add<lr::Image>();
  run.engine().Key(lr::Keys::Down);
  EXPECT_EQ(run.Get("view"), "PC1Area");
}

// ------------------------------------------------------------------ field of view

struct FovCase {
  const char* view;
  float w, h;
  bool android;
  float want;
};

TEST(NavigationFov, PlatformFactorAndColumns) {
  const auto table = BuildCameraPositionInfoes();
  const FovCase cases[] = {
      {"Room1Start", 1080, 1920, true, 70},    // Android: no factor
      {"Room1Start", 750, 1334, false, 64.4f},  // 70 x 0.92
      {"Room1Start", 1536, 2048, false, 60},   // tablet column
      {"Room1Start", 1125, 2436, false, 70},   // wider than 750: no factor
      {"Title", 1080, 1920, true, 60},
      {"Title", 750, 1334, false, 55.2f},
      {"Title", 1536, 2048, false, 50},
      {"Sector2Center", 1125, 2436, false, 60},  // only iPad_FOV: a tall screen takes the default
      {"Sector2Center", 1536, 2048, false, 40},
      {"Sector2Center", 750, 1000, false, 36.8f},  // tablet-like and 750 wide
      {"Room1Start", 1000, 1600, false, 60},        // ratio exactly 1.6 is not tall
      {"Room1Start", 1000, 1601, false, 70},
      {"Room1Start", 751, 1334, false, 70},
      {"MeterBtn_Before", 750, 1334, false, 33 * 0.92f},
      {"HoroBtn", 1668, 2388, false, 28},
      {"Gravity", 1080, 1920, true, 75},
  };
  for (const FovCase& c : cases) {
    SCOPED_TRACE(std::string(c.view) + " " + std::to_string(int(c.w)) + "x" + std::to_string(int(c.h)));
    EXPECT_NEAR(CameraManager::FovFor(&table.at(c.view), c.w, c.h, c.android, c.w), c.want, 1e-4f);
  }
  // The ratio uses the size read at creation, the factor the current width.
  EXPECT_NEAR(CameraManager::FovFor(&table.at("Room1Start"), 750, 1334, false, 1536), 70, 1e-4f);
  EXPECT_NEAR(CameraManager::FovFor(nullptr, 750, 1334, false, 750), 55.2f, 1e-4f);
}

struct ScreenCase {
  int w, h;
  lr::Platform platform;
  double room1, sector2, title;
};

TEST(NavigationFov, ScreensOfTheRealGame) {
  const ScreenCase cases[] = {
      {750, 1334, lr::Platform::Desktop, 64.4, 55.2, 55.2},
      {1125, 2436, lr::Platform::IOS, 70, 60, 60},
      {1536, 2048, lr::Platform::IOS, 60, 40, 50},
      {1080, 1920, lr::Platform::Android, 70, 60, 60},
      {720, 1280, lr::Platform::Android, 70, 60, 60},
  };
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    GameRun run("navfov", RunOptions{c.w, c.h, c.platform});
    EXPECT_NEAR(run.Get("fov").get<double>(), c.title, 1e-4);
    run.Cmd("goto Room1Start");
    EXPECT_NEAR(run.Get("fov").get<double>(), c.room1, 1e-4);
    run.Cmd("goto Sector2Right");
    run.Cmd("press BtnFooter_Left");  // glides; the field of view is the target's at once
    EXPECT_NEAR(run.Get("fov").get<double>(), c.sector2, 1e-4);
  }
}

// ------------------------------------------------------------------ input blocker

TEST(NavigationBlocker, OneSwitchNotACounter) {
  GameRun run("nav");
  auto& b = run.block();
  auto state = [&] { return run.Get("blocker"); };
  auto is = [](bool p, bool i) { return Json{{"panel", p}, {"icon", i}}; };
  b.HideBlock();  // without a raise
  EXPECT_EQ(state(), is(false, false));
  b.ShowBlockNoIcon();
  EXPECT_EQ(state(), is(true, false));
  b.HideBlock();
  b.ShowBlock();
  EXPECT_EQ(state(), is(true, true));
  b.ShowBlockNoIcon();  // keeps the icon
  EXPECT_EQ(state(), is(true, true));
  b.ShowBlock();
  b.HideBlock();  // once is enough
  EXPECT_EQ(state(), is(false, false));
}

TEST(NavigationBlocker, SwallowsEveryTapOverTheWholeScreen) {
  GameRun run("nav");
  run.Cmd("goto Sector2Center");
  run.block().ShowBlock();
  for (const char* b : {"BtnFooter_Left", "BtnFooter_Right", "BtnFooter_Back", "BtnHeader_Menu", "BtnHeader_Memo"}) {
    Json a = run.Cmd(std::string("press ") + b);
    EXPECT_EQ(a["blocked"], true) << b;
    EXPECT_EQ(a["hit"], "Panel") << b;
  }
  for (auto [x, y] : {std::pair{0, 0}, {749, 1333}, {375, 667}}) {
    Json a = run.Cmd("tapat " + std::to_string(x) + " " + std::to_string(y));
    EXPECT_EQ(a["blocked"], true);
  }
  EXPECT_EQ(run.Get("view"), "Sector2Center");
  // A glide's end lowers it, whoever raised it.
  run.block().HideBlock();
  run.Cmd("press BtnFooter_Left");
  run.block().ShowBlock();
  run.Wait(1.25);
  EXPECT_EQ(run.Get("blocker"), (Json{{"panel", false}, {"icon", false}}));
}

TEST(NavigationBlocker, IsTheTopmostCanvas) {
  GameRun run("nav");
  lr::GameObject* panel = run.block().Panel;
  ASSERT_NE(panel, nullptr);
  auto* mine = lr::UiLayout::CanvasOf(panel);
  ASSERT_NE(mine, nullptr);
  run.engine().scene.ForEach([&](lr::GameObject* g) {
    if (auto* c = g->Get<lr::Canvas>(); c && c != mine) EXPECT_LT(c->sortOrder, mine->sortOrder) << g->name;
  });
  // The icon is drawn above the panel and lets taps through to it.
  lr::GameObject* icon = run.block().LightIcon;
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(lr::UiLayout::CanvasOf(icon), mine);
}

TEST(NavigationBlocker, SurvivesARestartAsANewManager) {
  GameRun run("nav");
  run.Cmd("goto Sector4Left");
  run.Cmd("restart");
  ASSERT_NE(BlockPanel::Instance, nullptr);
  ASSERT_NE(CameraManager::Instance, nullptr);
  EXPECT_EQ(run.Get("view"), "Title");  // every launch begins on the title shot
  run.Cmd("goto Room1Start");
  run.Cmd("press BtnFooter_Left");
  EXPECT_EQ(run.Get("view"), "Room1Desk");
}

}  // namespace

namespace {

// The game binary driven by a script: a walk round room 1, into sector 2 with glides and
// back through the corridor, every answer checked.
TEST(NavigationScript, WalkThroughTheBinary) {
  auto dir = testrun::FreshDir("navscript");
  std::string script = (dir / "walk.txt").string();
  {
    std::ofstream s(script);
    s << "goto Room1Start\n"
         "press BtnFooter_Left\nget view\n"
         "press BtnFooter_Left\nget view\n"
         "press BtnFooter_Left\nget view\n"
         "get arrows\n"
         "goto Sector2Center\n"
         "press BtnFooter_Left\nget blocker\nwait 1.2\nget blocker\nget view\nget camera\n"
         "press BtnFooter_Back\nget view\nget fov\n"
         "press BtnFooter_Back\nget view\n"
         "press BtnFooter_Left\n";  // no Left in the corridor: an error
  }
  std::string cmd = std::string(LOCKROOM_BIN) + " --headless --script " + script + " --data-dir " +
                    (dir / "data").string() + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::vector<Json> answers;
  char buf[4096];
  while (fgets(buf, sizeof buf, p)) answers.push_back(Json::parse(buf));
  int status = pclose(p);
  EXPECT_EQ(WEXITSTATUS(status), 1);  // the last command fails
  ASSERT_EQ(answers.size(), 21u);
  auto value = [&](size_t i) { return answers[i]["value"]; };
  EXPECT_EQ(value(2), "Room1Desk");
  EXPECT_EQ(value(4), "Room1Door");
  EXPECT_EQ(value(6), "Room1Start");
  EXPECT_EQ(value(7), Arrows(true, true, false));
  EXPECT_EQ(value(10), (Json{{"panel", true}, {"icon", false}}));
  EXPECT_EQ(value(12), (Json{{"panel", false}, {"icon", false}}));
  EXPECT_EQ(value(13), "Sector2Left");
  EXPECT_EQ(value(14)["position"], (Json{144.0, 1.7, -25.0}));
  EXPECT_EQ(value(14)["euler"], (Json{5.0, 30.0, 0.0}));
  EXPECT_EQ(value(16), "Rouka12");
  EXPECT_EQ(value(17), 55.2);  // only iPad_FOV 52: a tall phone takes 60 x 0.92
  EXPECT_EQ(value(19), "Rouka345");
  EXPECT_FALSE(answers[20]["ok"]);
  EXPECT_NE(answers[20]["error"].get<std::string>().find("hidden"), std::string::npos) << answers[20].dump();
  for (size_t i = 0; i < 20; ++i) EXPECT_TRUE(answers[i]["ok"]) << answers[i].dump();
}

}  // namespace
