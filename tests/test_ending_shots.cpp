// The two endings as a player sees them, on a tall phone, a very tall phone and a tablet: the
// escaping pod never crosses the clear screen's buttons, and the bonus ending's twenty dolls
// stand on the screen each clear of the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "screen_footprint.h"

namespace {

using screenfp::Rect2;

const std::pair<int, int> kScreens[] = {{750, 1334}, {1125, 2436}, {1536, 2048}};

float OverlapArea(const Rect2& a, const Rect2& b) {
  const float w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0), h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
  return w > 0 && h > 0 ? w * h : 0;
}
float Area(const Rect2& a) { return (a.x1 - a.x0) * (a.y1 - a.y0); }

class EndingShots : public gametest::GameTest {
 protected:
  Rect2 Footprint(const std::string& path) {
    lr::GameObject* g = app_->engine->scene.Find(path);
    EXPECT_TRUE(g) << path;
    return g ? screenfp::Footprint(*app_, g) : Rect2{};
  }
};

TEST_F(EndingShots, TheEscapingPodNeverCrossesTheClearScreensButtons) {
  for (auto [w, h] : kScreens) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    FreshDir("ending");
    StartApp(w, h);
    ContinueWith({{"isClearBattery", "true"}, {"isClearTablet2", "true"}, {"BatteryStatus", "\"21003\""},
                  {"getItems", "\"Tablet3;\""}});
    Cmd("goto LastBtn");
    for (int i = 0; i < 3; ++i) Cmd("tap LastBtn_Tap:0");
    Cmd("tap LastBtn_Tap:1");
    for (int i = 0; i < 4; ++i) Cmd("tap LastBtn_Tap:2");
    lr::Engine& e = *app_->engine;
    int seen = 0;
    for (double t = 0; t < 24; t += 0.5) {
      Wait(0.5);
      for (const char* b : {"ShellCanvas/ClearPanel/BtnClear_OtherApp", "ShellCanvas/ClearPanel/BtnClear_Omake"}) {
        lr::GameObject* btn = e.scene.Find(b);
        ASSERT_TRUE(btn) << b;
        if (!btn->activeInHierarchy()) continue;
        lr::UiLayout::Compute(e.scene, e.screen());
        const lr::PixelRect p = lr::UiLayout::ToPixels(btn, e.screen());
        const Rect2 r{p.x, p.y, p.x + p.w, p.y + p.h, false, true};
        const Rect2 pod = Footprint("Ending/ForEnd/Shot/Pod");
        EXPECT_EQ(OverlapArea(pod, r), 0) << "the pod's trail crosses " << b << " at " << t << " s";
        ++seen;
      }
    }
    EXPECT_GT(seen, 0) << "the clear screen's buttons never showed";
    TearDown();
  }
}

TEST_F(EndingShots, TheBonusEndingShowsEveryDollWholeAndApart) {
  for (auto [w, h] : kScreens) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    FreshDir("ending");
    StartApp(w, h);
    EnterBonusStage({{"OmakeStatus", "\"s11111111111111111110\""}, {"OmakeCnt", "19"}});
    Cmd("goto Sector5Right");
    Tap("Omake_Tap:20");
    Wait(18);
    ASSERT_TRUE(Active("Ending/ForOmakeEnd"));
    const lr::vec2 scr = app_->engine->screen();
    std::vector<Rect2> dolls;
    for (int k = 1; k <= 20; ++k) {
      const Rect2 r = Footprint("Ending/ForOmakeEnd/Doll" + std::to_string(k));
      EXPECT_TRUE(r.any && !r.behind && r.x0 >= 0 && r.y0 >= 0 && r.x1 <= scr.x && r.y1 <= scr.y)
          << "doll " << k << " is cut by the screen's edge: " << r.x0 << "," << r.y0 << " to " << r.x1 << "," << r.y1;
      dolls.push_back(r);
    }
    // Their boxes may touch at the corners (the back row stands between the heads in front).
    for (size_t a = 0; a < dolls.size(); ++a)
      for (size_t b = a + 1; b < dolls.size(); ++b)
        EXPECT_LT(OverlapArea(dolls[a], dolls[b]), 0.2f * std::min(Area(dolls[a]), Area(dolls[b])))
            << "dolls " << a + 1 << " and " << b + 1 << " overlap";
    TearDown();
  }
}

}  // namespace
