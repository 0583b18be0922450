// The screen fade on the real game: its opacity timeline, the camera jump while covered,
// the blocker held for the whole fade, at the fixed step and at uneven frame rates.
#include <gtest/gtest.h>

#include <cmath>

#include "navigation/BlockPanel.h"
#include "navigation/CameraManager.h"
#include "shell/FadeManager.h"
#include "shell_fixture.h"

namespace {

using shelltest::GameRun;

constexpr double kStep = 2.0 / 75.0;
constexpr double kIndex = 62 * kStep + 0.5;  // one viewpoint: cover, uncover, pause

// What the screen should show `rel` seconds after the call, for `n` viewpoints.
struct Expect {
  float opacity;
  bool panel;
  int jumps;  // camera moves done so far
  bool blocked;
};
Expect ExpectedAt(double rel, int n) {
  const double eps = 1e-6;
  Expect e{0, false, 0, true};
  if (rel >= n * kIndex - eps) return {0, false, n, false};
  int i = int(std::floor((rel + eps) / kIndex));
  double r = rel - i * kIndex;
  int k = int(std::floor((r + eps) / kStep));  // steps shown in this index
  e.panel = true;
  e.jumps = i + (k >= 31 ? 1 : 0);
  if (k == 0) e.opacity = 0;
  else if (k <= 31) e.opacity = float((k - 1) * 8.5);
  else if (k <= 62) e.opacity = float(255 - (k - 32) * 8.5);
  else e.opacity = 0;
  return e;
}

class FadeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    run = std::make_unique<GameRun>(shelltest::FreshDir("fade"));
    fm = FadeManager::Instance;
    ASSERT_NE(fm, nullptr);
    ASSERT_NE(fm->Panel, nullptr);
    ASSERT_NE(fm->fade, nullptr);
    ASSERT_NE(CameraManager::Instance, nullptr);
    ASSERT_NE(BlockPanel::Instance, nullptr);
    run->Cmd("goto Room1Start");
  }
  bool Blocked() { return BlockPanel::Instance->IsBlocking(); }
  std::string View() { return CameraManager::Instance->CurrentPositionName; }

  std::unique_ptr<GameRun> run;
  FadeManager* fm = nullptr;
};

TEST_F(FadeTest, TwoViewpointsFollowTheExactTimelineAtAnyFrameRate) {
  const std::vector<std::string> targets = {"Room1Desk", "Room1Door"};
  for (double dt : {1.0 / 60, 1.0 / 24, 0.07}) {
    SCOPED_TRACE("frame " + std::to_string(dt));
    run->Cmd("goto Room1Start");
    lr::Engine& e = run->engine();
    const double t0 = e.time;
    fm->FadeChangePositon(targets);
    EXPECT_TRUE(Blocked()) << "the blocker goes up with the call";
    EXPECT_TRUE(fm->Panel->activeSelf());
    EXPECT_EQ(fm->fade->color.a, 0.0f);

    std::vector<std::string> seen = {View()};
    float maxOpacity = 0;
    while (e.time - t0 < 2 * kIndex + 0.2) {
      e.Frame(dt);
      const double rel = e.time - t0;
      Expect x = ExpectedAt(rel, 2);
      SCOPED_TRACE("t=" + std::to_string(rel));
      ASSERT_EQ(fm->Panel->activeSelf(), x.panel);
      ASSERT_EQ(Blocked(), x.blocked);
      if (x.panel) {
        ASSERT_FLOAT_EQ(fm->fade->Alpha255(), x.opacity);
        ASSERT_FLOAT_EQ(fm->fade->color.r, 48.0f / 255);
        ASSERT_FLOAT_EQ(fm->fade->color.g, 48.0f / 255);
        ASSERT_FLOAT_EQ(fm->fade->color.b, 48.0f / 255);
      }
      maxOpacity = std::max(maxOpacity, fm->fade->Alpha255());
      // The camera moves only while the screen is fully covered.
      if (View() != seen.back()) {
        seen.push_back(View());
        if (dt < kStep) EXPECT_FLOAT_EQ(fm->fade->Alpha255(), 255.0f);
      }
      ASSERT_EQ(int(seen.size()) - 1, x.jumps);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Room1Start", "Room1Desk", "Room1Door"}));
    EXPECT_FLOAT_EQ(maxOpacity, 255.0f);
    EXPECT_FALSE(fm->Running());
  }
}

TEST_F(FadeTest, OneViewpointTakesAbout215SecondsWithTheJumpAt083) {
  lr::Engine& e = run->engine();
  const double t0 = e.time;
  fm->FadeChangePositon({"Room1Desk"});
  double jumpAt = -1, downAt = -1;
  while (e.time - t0 < 3) {
    run->Frames(1);
    if (jumpAt < 0 && View() == "Room1Desk") jumpAt = e.time - t0;
    if (downAt < 0 && !Blocked()) downAt = e.time - t0;
  }
  // The first frame at or after the exact instants (31 steps; 62 steps and the pause).
  EXPECT_NEAR(jumpAt, 31 * kStep, 1.0 / 60 + 1e-6);
  EXPECT_GE(jumpAt, 31 * kStep - 1e-6);
  EXPECT_NEAR(downAt, kIndex, 1.0 / 60 + 1e-6);
  EXPECT_GE(downAt, kIndex - 1e-6);
}

TEST_F(FadeTest, AnEmptyListRaisesAndLowersTheBlockerWithoutAFade) {
  fm->FadeChangePositon({});
  EXPECT_FALSE(Blocked());
  EXPECT_FALSE(fm->Panel->activeSelf());
  run->Frames(120);
  EXPECT_FALSE(fm->Panel->activeSelf());
  EXPECT_EQ(View(), "Room1Start");
}

TEST_F(FadeTest, TapsDuringTheFadeAreSwallowedAndTheFadeDrawsBelowTheBlocker) {
  fm->FadeChangePositon({"Room1Desk"});
  run->Frames(30);
  lr::Json a = run->Cmd("tapat 375 667");
  EXPECT_EQ(a.value("blocked", false), true) << a.dump();
  // The fade's canvas is above the game interface and below the blocker's.
  auto order = lr::UiLayout::DrawOrder(run->engine().scene);
  auto pos = [&](lr::GameObject* g) { return std::find(order.begin(), order.end(), g) - order.begin(); };
  ASSERT_NE(BlockPanel::Instance->Panel, nullptr);
  EXPECT_LT(pos(fm->Panel), pos(BlockPanel::Instance->Panel));
  lr::GameObject* game = run->engine().scene.Find("Canvas/GamePanel");
  if (game && game->activeInHierarchy()) EXPECT_LT(pos(game), pos(fm->Panel));
  run->Cmd("wait 2.5");
  EXPECT_FALSE(Blocked());
  EXPECT_EQ(View(), "Room1Desk");
}

}  // namespace
