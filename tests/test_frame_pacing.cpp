// Drawing only when something changes: what the window loop asks the core after each frame
// (must this frame be drawn, how long may the loop sleep), on small fixtures and on the real
// game at its title and in a fade. Frames are counted, never timed.
#include <gtest/gtest.h>

#include <cmath>

#include "game_fixture.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "shell/FadeManager.h"

using namespace lr;

namespace {

// The headless backend, counting the frames handed to it.
class CountingBackend : public Backend {
 public:
  bool Open(const BackendConfig& c, std::string* e) override { return inner_->Open(c, e); }
  bool IsWindow() const override { return false; }
  double Now() override { return 0; }
  void Poll(std::vector<InputEvent>& out) override {
    for (auto& e : pending) out.push_back(e);
    pending.clear();
  }
  void Draw(const FrameDraw& f, Resources& r) override {
    ++draws;
    inner_->Draw(f, r);
  }
  bool Shot(const std::string& p, std::string* e) override { return inner_->Shot(p, e); }
  AudioOut& Audio() override { return inner_->Audio(); }
  int draws = 0;
  std::vector<InputEvent> pending;

 private:
  std::unique_ptr<Backend> inner_ = MakeHeadlessBackend();
};

struct Fixture {
  std::unique_ptr<Backend> backend = MakeHeadlessBackend();
  Engine engine{EngineConfig{}, backend.get()};
  GameObject* box;
  Fixture() {
    GameObject* cam = engine.scene.Create("Camera");
    cam->Add<Camera>();
    box = engine.scene.Create("Box");
    box->localPosition = {0, 0, 3};
    box->renderer = std::make_unique<Renderer>();
    box->renderer->prim = Prim::Box;
    engine.AwakeAll();
    engine.Frame(0);
  }
  // One pass as the window loop makes it: a frame, then the pacer's answer.
  bool Pass(FramePacer& p, bool force = false) {
    engine.Frame(1.0 / 60);
    FrameDraw fd;
    engine.BuildFrame(fd);
    return p.ShouldDraw(fd, force);
  }
};

}  // namespace

TEST(FramePacer, DrawsWhatChangedAndNothingElse) {
  struct Case {
    const char* what;
    std::function<void(Fixture&)> change;
  } cases[] = {
      {"moved", [](Fixture& f) { f.box->localPosition.x += 0.01f; }},
      {"hidden", [](Fixture& f) { f.box->SetActive(false); }},
      {"colour", [](Fixture& f) { f.box->renderer->material.color.g = 0.5f; }},
      {"emission", [](Fixture& f) { f.box->renderer->material.emissive = {1, 0, 0}; }},
      {"texture", [](Fixture& f) { f.box->renderer->material.texture = "room/earth"; }},
      {"size", [](Fixture& f) { f.box->renderer->size.z = 2; }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    FramePacer p;
    EXPECT_TRUE(f.Pass(p));  // the first frame is always drawn
    EXPECT_FALSE(f.Pass(p));
    EXPECT_FALSE(f.Pass(p));
    c.change(f);
    EXPECT_TRUE(f.Pass(p));
    EXPECT_FALSE(f.Pass(p));
    EXPECT_TRUE(f.Pass(p, true)) << "a window event draws the same frame again";
    EXPECT_EQ(p.drawn, 3u);
    EXPECT_EQ(p.skipped, 3u);
  }
}

TEST(FramePacer, SleepsOnlyUntilTheNextPendingChange) {
  Fixture f;
  FramePacer p;
  for (int i = 0; i < 3; ++i) f.Pass(p);
  EXPECT_EQ(f.engine.IdleFor(), INFINITY);
  EXPECT_EQ(p.SleepFor(f.engine), FramePacer::kMaxSleep);

  f.engine.scheduler.Schedule([] {}, 0.25f);
  EXPECT_NEAR(f.engine.IdleFor(), 0.25, 1e-6);
  EXPECT_NEAR(p.SleepFor(f.engine), 0.25, 1e-6);
  for (int i = 0; i < 20; ++i) f.Pass(p);
  EXPECT_EQ(f.engine.IdleFor(), INFINITY) << "the step ran";

  // A tween moves every frame: no sleeping while it runs, whether or not it shows yet.
  f.engine.tweens.MoveTo(f.box, {1, 0, 3}, 0.5f).Delay(0.2f);
  EXPECT_EQ(f.engine.IdleFor(), 0);
  EXPECT_EQ(p.SleepFor(f.engine), 0);
  int drawn = 0;
  for (int i = 0; i < 60; ++i) drawn += f.Pass(p);
  EXPECT_GE(drawn, 28);  // 0.5 s of movement at 60 frames a second
  EXPECT_LE(drawn, 32);

  // A routine waiting 0.1 s wakes the loop then.
  struct R {
    static Routine Blink(GameObject* g) {
      co_await Wait(0.1f);
      g->renderer->material.color.r = 0;
    }
  };
  StartRoutine(R::Blink(f.box));
  EXPECT_NEAR(f.engine.IdleFor(), 0.1, 1e-6);

  // Right after a change the loop keeps to the display's rate.
  f.box->localPosition.y = 1;
  f.Pass(p);
  EXPECT_EQ(p.SleepFor(f.engine), 0);
}

TEST(FramePacer, TheCaretBlinksOnTheHalfSecond) {
  Fixture f;
  GameObject* canvas = f.engine.scene.Create("Canvas");
  canvas->rect = std::make_unique<RectTransform>();
  canvas->Add<Canvas>();
  GameObject* field = f.engine.scene.Create("Memo", canvas);
  field->rect = std::make_unique<RectTransform>();
  field->rect->sizeDelta = {300, 100};
  field->Add<Text>()->text = "";
  auto* in = field->Add<InputField>();
  f.engine.Frame(0);
  FramePacer p;
  for (int i = 0; i < 3; ++i) f.Pass(p);
  EXPECT_EQ(f.engine.IdleFor(), INFINITY);
  in->Focus();
  f.engine.focusedInput = in;
  const double t = f.engine.time;
  EXPECT_NEAR(f.engine.IdleFor(), (std::floor(t * 2) + 1) / 2 - t, 1e-9);
  // Over two seconds the caret shows and hides four times: so many frames are drawn.
  int drawn = 0;
  for (int i = 0; i < 120; ++i) drawn += f.Pass(p);
  EXPECT_GE(drawn, 4);
  EXPECT_LE(drawn, 5);
}

// The real game: left alone at the title nothing is drawn; a new game's fade draws frame
// after frame; at the first hub it is still again.
class GamePacing : public gametest::GameTest {
 protected:
  CountingBackend* backend_ = nullptr;
  void SetUp() override {
    FreshDir("pacing");
    auto b = std::make_unique<CountingBackend>();
    backend_ = b.get();
    StartApp(750, 1334, "index.json", std::move(b));
  }
  // n passes of 1/60 s; returns the frames drawn and the passes that allowed a sleep.
  std::pair<int, int> Passes(int n) {
    int before = backend_->draws, sleeps = 0;
    for (int i = 0; i < n; ++i) {
      lr::App::Pass p = app_->LoopPass(1.0 / 60);
      EXPECT_FALSE(p.close);
      if (p.sleep > 0) ++sleeps;
    }
    return {backend_->draws - before, sleeps};
  }
};

TEST_F(GamePacing, IdleDrawsNothingAndAFadeDrawsEveryFrame) {
  Passes(120);  // the title settles
  auto [titleDraws, titleSleeps] = Passes(600);
  EXPECT_EQ(titleDraws, 0) << "ten seconds at the title";
  EXPECT_EQ(titleSleeps, 600);

  // The new game's white fade steps its opacity a few times a second: each step is drawn
  // in the pass that made it, and the loop may sleep between steps.
  Cmd("press BtnTitle_Start");
  ASSERT_TRUE(FadeManager::Instance && FadeManager::Instance->fade);
  int steps = 0, stepsDrawn = 0, draws = 0;
  for (int i = 0; i < 120; ++i) {
    float before = FadeManager::Instance->fade->color.a;
    int d = backend_->draws;
    app_->LoopPass(1.0 / 60);
    bool drew = backend_->draws > d;
    draws += drew;
    if (FadeManager::Instance->fade->color.a != before) {
      ++steps;
      stepsDrawn += drew;
    }
  }
  EXPECT_GE(steps, 12);
  EXPECT_EQ(stepsDrawn, steps);
  EXPECT_LE(draws, steps + 3) << "frames drawn only for what changed";

  Passes(600);
  Cmd("press BtnStory_Close");
  Passes(240);
  auto [hubDraws, hubSleeps] = Passes(600);
  EXPECT_EQ(hubDraws, 0) << "ten seconds at " << View();
  EXPECT_EQ(hubSleeps, 600);

  // A tap that changes the view draws; a window event draws the same frame again.
  Cmd("press BtnFooter_Right");
  EXPECT_GE(Passes(3).first, 1);
  Passes(120);
  backend_->pending.push_back(lr::InputEvent{lr::InputEvent::Expose});
  EXPECT_EQ(Passes(1).first, 1);
  EXPECT_EQ(Passes(60).first, 0);
}

TEST_F(GamePacing, DrawingAlwaysDrawsEveryPass) {
  app_->drawAlways = true;
  auto [draws, sleeps] = Passes(60);
  EXPECT_EQ(draws, 60);
  EXPECT_EQ(sleeps, 0);
}
