// Room coordinate conventions: Euler order, forward/right/up, camera rays and projection,
// and transforms through a hierarchy.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine.h"
#include "platform/lrmath.h"
#include "platform/object.h"

using namespace lr;

namespace {

constexpr float kEps = 1e-4f;

::testing::AssertionResult Near(vec3 a, vec3 b, float eps = kEps) {
  if (glm::length(a - b) <= eps) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}

float Rad(float d) { return glm::radians(d); }

}  // namespace

TEST(CoreMath, ForwardOfNamedAngles) {
  const float s30 = 0.5f, c30 = std::sqrt(3.0f) / 2;
  struct Case {
    vec3 euler;
    vec3 forward;
    const char* what;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 1}, "yaw 0 looks toward +z"},
      {{0, 90, 0}, {1, 0, 0}, "yaw 90 looks toward +x"},
      {{0, -90, 0}, {-1, 0, 0}, "yaw -90 looks toward -x"},
      {{0, 270, 0}, {-1, 0, 0}, "yaw 270 is yaw -90"},
      {{0, 180, 0}, {0, 0, -1}, "yaw 180 looks back"},
      {{30, 0, 0}, {0, -s30, c30}, "positive pitch looks down"},
      {{-30, 0, 0}, {0, s30, c30}, "negative pitch looks up"},
      {{90, 0, 0}, {0, -1, 0}, "pitch 90 looks straight down"},
      {{0, 0, 45}, {0, 0, 1}, "roll leaves the forward axis alone"},
      {{30, 90, 0}, {c30, -s30, 0}, "pitch applies before yaw: down and toward +x"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(Near(Forward(EulerToQuat(c.euler)), c.forward));
    EXPECT_TRUE(Near(RotateByEuler(c.euler, {0, 0, 1}), c.forward));
  }
}

TEST(CoreMath, ForwardFormulaOverAGridOfAngles) {
  // forward = (sin yaw cos pitch, -sin pitch, cos yaw cos pitch), whatever the roll.
  for (float x = -80; x <= 80; x += 20)
    for (float y = -180; y <= 360; y += 45)
      for (float z : {0.0f, 30.0f, -120.0f}) {
        vec3 want{std::sin(Rad(y)) * std::cos(Rad(x)), -std::sin(Rad(x)), std::cos(Rad(y)) * std::cos(Rad(x))};
        ASSERT_TRUE(Near(Forward(EulerToQuat({x, y, z})), want)) << x << " " << y << " " << z;
      }
}

TEST(CoreMath, EulerAppliesRollThenPitchThenYaw) {
  // Each case differs from every other application order.
  struct Case {
    vec3 euler, in, out;
  } cases[] = {
      // pitch then yaw: forward tips down and stays down (yaw first would leave it on +x).
      {{90, 90, 0}, {0, 0, 1}, {0, -1, 0}},
      // roll then yaw: +x rolls up to +y, yaw keeps it (yaw first would send it to -z).
      {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},
      // roll then pitch: +x rolls to +y, pitch tips +y forward to +z (pitch first would keep +x, roll to +y).
      {{90, 0, 90}, {1, 0, 0}, {0, 0, 1}},
      // all three: +y -> (roll 90) -x -> (pitch) -x -> (yaw 90) +z.
      {{90, 90, 90}, {0, 1, 0}, {0, 0, 1}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    EXPECT_TRUE(Near(RotateByEuler(c.euler, c.in), c.out));
    // Same as composing single-axis rotations yaw * pitch * roll.
    quat q = EulerToQuat({0, c.euler.y, 0}) * EulerToQuat({c.euler.x, 0, 0}) * EulerToQuat({0, 0, c.euler.z});
    EXPECT_TRUE(Near(q * c.in, c.out));
  }
}

TEST(CoreMath, LocalAxesOfAYawedObject) {
  quat q = EulerToQuat({0, 90, 0});
  EXPECT_TRUE(Near(Forward(q), {1, 0, 0}));
  EXPECT_TRUE(Near(Right(q), {0, 0, -1}));
  EXPECT_TRUE(Near(Up(q), {0, 1, 0}));
  // Right-hand side of the camera is +x at yaw 0 (left-handed, y up).
  EXPECT_TRUE(Near(Right(EulerToQuat({0, 0, 0})), {1, 0, 0}));
}

TEST(CoreMath, QuatToEulerRoundTripsAndNormalises) {
  for (float x = -80; x <= 80; x += 40)
    for (float y = -300; y <= 300; y += 75)
      for (float z = -170; z <= 170; z += 85) {
        vec3 e = QuatToEuler(EulerToQuat({x, y, z}));
        for (int i = 0; i < 3; ++i) {
          EXPECT_GE(e[i], 0.0f);
          EXPECT_LT(e[i], 360.0f);
        }
        EXPECT_NEAR(e.x, WrapDeg(x), 1e-2f);
        EXPECT_NEAR(std::fmod(e.y - WrapDeg(y) + 540.0f, 360.0f) - 180.0f, 0.0f, 1e-2f);
        EXPECT_NEAR(std::fmod(e.z - WrapDeg(z) + 540.0f, 360.0f) - 180.0f, 0.0f, 1e-2f);
      }
  // Straight down (gimbal lock): the angles differ but the orientation is the same.
  for (vec3 e : {vec3{90, 30, 20}, vec3{-90, 10, 50}}) {
    quat a = EulerToQuat(e), b = EulerToQuat(QuatToEuler(a));
    for (vec3 v : {vec3{1, 0, 0}, vec3{0, 1, 0}, vec3{0, 0, 1}}) EXPECT_TRUE(Near(a * v, b * v, 1e-3f));
  }
}

TEST(CoreMath, WrapDeg) {
  struct Case {
    float in, out;
  } cases[] = {{0, 0}, {-10, 350}, {360, 0}, {370, 10}, {720, 0}, {-360, 0}, {-725, 355}, {359.99999f, 0}};
  for (auto& c : cases) EXPECT_NEAR(WrapDeg(c.in), c.out, 1e-3f) << c.in;
}

// ---- Camera -------------------------------------------------------------------

namespace {
struct CameraRig {
  Scene scene;
  GameObject* go = scene.Create("Main Camera");
  Camera* cam = go->Add<Camera>();
  vec2 screen{750, 1334};
};
}  // namespace

TEST(CoreCamera, CentreRayFollowsTheConventions) {
  struct Case {
    vec3 euler, dir;
  } cases[] = {{{0, 0, 0}, {0, 0, 1}}, {{0, 90, 0}, {1, 0, 0}}, {{45, 0, 0}, {0, -0.70710678f, 0.70710678f}}};
  for (auto& c : cases) {
    CameraRig r;
    r.go->localPosition = {1, 2, 3};
    r.go->SetLocalEuler(c.euler);
    // The centre of the screen lies between pixels 374/375 and 666/667.
    Ray ray = r.cam->ScreenRay(r.screen, 374.5f, 666.5f);
    EXPECT_TRUE(Near(ray.origin, {1, 2, 3}));
    EXPECT_TRUE(Near(ray.dir, c.dir, 1e-3f));
  }
}

TEST(CoreCamera, ScreenAxesAndVerticalFieldOfView) {
  CameraRig r;
  r.cam->fieldOfView = 60;
  // A point to the right (+x) is on the right of the screen; above is at the top (pixels y down).
  vec3 right = r.cam->WorldToScreen(r.screen, {1, 0, 5});
  vec3 up = r.cam->WorldToScreen(r.screen, {0, 1, 5});
  EXPECT_GT(right.x, 375);
  EXPECT_LT(up.y, 667);
  // The vertical field of view spans the screen height: 30 degrees up is the top edge.
  vec3 top = r.cam->WorldToScreen(r.screen, {0, std::tan(Rad(30)) * 10, 10});
  EXPECT_NEAR(top.y, -0.5f, 0.01f);
  EXPECT_NEAR(top.x, 374.5f, 0.01f);
  EXPECT_NEAR(top.z, 10, 1e-4f);
  // Behind the camera: z < 0.
  EXPECT_LT(r.cam->WorldToScreen(r.screen, {0, 0, -1}).z, 0);
}

TEST(CoreCamera, ScreenRayAndWorldToScreenAgreeWithTheDrawMatrices) {
  CameraRig r;
  r.go->localPosition = {0.3f, 1.6f, -2};
  r.go->SetLocalEuler({12, 35, 0});
  r.cam->fieldOfView = 50;
  mat4 vp = r.cam->Projection(r.screen) * r.cam->View();
  for (vec2 px : {vec2{10, 20}, vec2{374.5f, 666.5f}, vec2{700, 1300}, vec2{100, 1200}}) {
    Ray ray = r.cam->ScreenRay(r.screen, px.x, px.y);
    vec3 p = ray.origin + ray.dir * 4.0f;
    vec3 s = r.cam->WorldToScreen(r.screen, p);
    EXPECT_NEAR(s.x, px.x, 0.01f);
    EXPECT_NEAR(s.y, px.y, 0.01f);
    // What the renderer draws at that point lands on the same pixel.
    vec4 clip = vp * vec4(p, 1);
    vec3 ndc = vec3(clip) / clip.w;
    EXPECT_NEAR((ndc.x + 1) / 2 * r.screen.x - 0.5f, px.x, 0.05f);
    EXPECT_NEAR((1 - ndc.y) / 2 * r.screen.y - 0.5f, px.y, 0.05f);
    EXPECT_GT(ndc.z, -1);
    EXPECT_LT(ndc.z, 1);
  }
}

// ---- Hierarchy ------------------------------------------------------------------

TEST(CoreTransform, ChildFollowsParentPositionRotationAndScale) {
  Scene s;
  GameObject* p = s.Create("P");
  GameObject* c = s.Create("C", p);
  p->localPosition = {1, 0, 0};
  p->SetLocalEuler({0, 90, 0});
  p->localScale = vec3(2);
  c->localPosition = {0, 0, 1};  // one unit ahead of the parent, in its scale
  EXPECT_TRUE(Near(c->WorldPosition(), {3, 0, 0}));
  EXPECT_TRUE(Near(c->LossyScale(), vec3(2)));
  c->SetLocalEuler({30, 0, 0});
  EXPECT_TRUE(Near(Forward(c->WorldRotation()), Forward(EulerToQuat({30, 90, 0}))));
  EXPECT_NEAR(c->WorldEuler().x, 30, 1e-3f);
  EXPECT_NEAR(c->WorldEuler().y, 90, 1e-3f);

  c->SetWorldPosition({1, 2, 3});
  EXPECT_TRUE(Near(c->WorldPosition(), {1, 2, 3}));
  c->SetWorldEuler({0, 10, 0});
  EXPECT_TRUE(Near(c->WorldEuler(), {0, 10, 0}, 1e-3f));
  EXPECT_TRUE(Near(c->localEuler(), {0, 280, 0}, 1e-3f));
}

TEST(CoreTransform, ReparentingKeepsLocalValues) {
  Scene s;
  GameObject* a = s.Create("A");
  GameObject* b = s.Create("B");
  GameObject* c = s.Create("C", a);
  a->localPosition = {5, 0, 0};
  c->localPosition = {1, 0, 0};
  EXPECT_TRUE(Near(c->WorldPosition(), {6, 0, 0}));
  s.SetParent(c, b);
  EXPECT_EQ(c->parent, b);
  EXPECT_TRUE(a->children.empty());
  EXPECT_TRUE(Near(c->WorldPosition(), {1, 0, 0}));
  EXPECT_EQ(s.Find("B/C"), c);
  EXPECT_EQ(s.Find("/B/C"), c);
  EXPECT_EQ(s.Find("A/C"), nullptr);
}
