// The raised gravity board as a player finds it: a tap anywhere on a crate he sees (its front,
// its side or its top) pushes that crate, and a tap beside the crates pushes none. Checked on
// the real game with the board raised by the lever, over a grid of the screen, against the
// crates as drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "game_fixture.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace {

class GravityFaces : public gametest::GameTest {
 protected:
  // The distance along `r` to the box drawn by `g` (its renderer's size about its origin); a
  // negative value when the ray misses it.
  static float HitDistance(const lr::Ray& r, lr::GameObject* g) {
    const lr::mat4 inv = glm::inverse(g->WorldMatrix());
    const lr::vec3 o(inv * lr::vec4(r.origin, 1)), d(inv * lr::vec4(r.dir, 0));
    const lr::vec3 half = g->renderer->size * 0.5f;
    float t0 = 0, t1 = 1e9f;
    for (int a = 0; a < 3; ++a) {
      if (std::fabs(d[a]) < 1e-9f) {
        if (o[a] < -half[a] || o[a] > half[a]) return -1;
        continue;
      }
      float ta = (-half[a] - o[a]) / d[a], tb = (half[a] - o[a]) / d[a];
      if (ta > tb) std::swap(ta, tb);
      t0 = std::max(t0, ta), t1 = std::min(t1, tb);
      if (t0 > t1) return -1;
    }
    return t0;
  }
};

TEST_F(GravityFaces, ATapOnAnyFaceOfACrateSeenPushesThatCrate) {
  FreshDir("gravityfaces");
  StartApp(750, 1334);
  ASSERT_EQ(app_->loadErrors, "");
  NewGame();
  RaiseGravityBoard();
  ASSERT_EQ(View(), "Sector3SemiLeft_Air");
  lr::Engine& e = *app_->engine;
  for (const char* view : {"Sector3SemiLeft_Air", "Sector3SemiRight_Air"}) {
    SCOPED_TRACE(view);
    Cmd(std::string("goto ") + view);
    Cmd("frames 2");
    lr::Camera* cam = e.MainCamera();
    lr::UiLayout::Compute(e.scene, e.screen());
    int onCrates = 0, onFronts = 0, wrong = 0;
    std::string firstWrong;
    for (int i = 0; i < 30; ++i)
      for (int j = 0; j < 50; ++j) {
        const float x = e.screen().x * (i + 0.5f) / 30, y = e.screen().y * (j + 0.5f) / 50;
        if (lr::UiLayout::HitTest(e.scene, e.screen(), x, y)) continue;
        const lr::Ray r = cam->ScreenRay(e.screen(), x, y);
        // The crate the player sees at this point, and whether he sees its top.
        int seen = 0;
        float best = 1e9f;
        for (int n = 1; n <= 8; ++n) {
          lr::GameObject* body = e.scene.Find("GravityHall/Board/Act1/Block" + std::to_string(n) + "/Body");
          ASSERT_NE(body, nullptr);
          const float t = HitDistance(r, body);
          if (t >= 0 && t < best) best = t, seen = n;
        }
        const lr::PickHit h = e.PickRoom(r);
        const std::string picked = h.object ? h.object->Path() : "nothing";
        const bool onCell = picked.rfind("GravityHall/Board/Cells/", 0) == 0;
        // In the start layout crate n stands in cell n.
        const bool ok = seen ? picked == "GravityHall/Board/Cells/Cell" + std::to_string(seen) : !onCell;
        if (seen) {
          ++onCrates;
          const lr::vec3 at = r.origin + r.dir * best;
          lr::GameObject* body = e.scene.Find("GravityHall/Board/Act1/Block" + std::to_string(seen) + "/Body");
          const float top = body->WorldPosition().y + body->renderer->size.y * 0.5f;
          if (ok && at.y < top - 0.05f) ++onFronts;
        }
        if (!ok && ++wrong == 1)
          firstWrong = "at (" + std::to_string(int(x)) + ", " + std::to_string(int(y)) + ") crate " +
                       std::to_string(seen) + " is seen, " + picked + " is picked";
      }
    EXPECT_GT(onCrates, 100) << "the crates are in view";
    EXPECT_GT(onFronts, onCrates / 4) << "a tap on a crate's front pushes it";
    // A ray that grazes a crate's edge may meet its neighbour: one point in a hundred at most.
    EXPECT_LE(wrong, onCrates / 100) << firstWrong;
  }
}

}  // namespace
