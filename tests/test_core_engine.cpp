// The frame loop: picking and taps, steps, routines, tweens, active flags.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/engine.h"
#include "platform/ui.h"

using namespace lr;

namespace {

::testing::AssertionResult Near(vec3 a, vec3 b, float eps = 1e-4f) {
  if (glm::length(a - b) <= eps) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}

// Counts what the engine calls on it; steps "A", "B", "C" append to a shared log.
class Probe : public Behaviour {
  LR_BEHAVIOUR(Probe)
 public:
  std::vector<std::string>* log = nullptr;
  int clicks = 0, starts = 0, updates = 0, enables = 0, disables = 0;
  Probe() {
    for (const char* n : {"A", "B", "C"})
      Step(n, [this, n] {
        if (log) log->push_back(gameObject->name + "." + n);
      });
  }
  void OnPointerClick() override { ++clicks; }
  void Start() override { ++starts; }
  void Update() override { ++updates; }
  void OnEnable() override { ++enables; }
  void OnDisable() override { ++disables; }
};

class Other : public Behaviour {
  LR_BEHAVIOUR(Other)
 public:
  std::vector<std::string>* log = nullptr;
  Other() {
    Step("A", [this] { log->push_back("Other.A"); });
  }
};

struct EngineFixture : ::testing::Test {
  std::unique_ptr<Backend> backend = MakeHeadlessBackend();
  std::unique_ptr<Engine> engine;
  GameObject* camGo = nullptr;
  Camera* cam = nullptr;

  void SetUp() override {
    EngineConfig c;
    c.assetsDir = LOCKROOM_TEST_ASSETS;
    engine = std::make_unique<Engine>(c, backend.get());
    camGo = engine->scene.Create("Main Camera");
    cam = camGo->Add<Camera>();
  }
  Scene& scene() { return engine->scene; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Frame(1.0 / 60.0);
  }
  // A box collider at a position (world), with a Probe.
  GameObject* Box(const std::string& name, vec3 pos, vec3 size = vec3(1), GameObject* parent = nullptr) {
    GameObject* g = scene().Create(name, parent);
    g->localPosition = pos;
    g->collider = std::make_unique<Collider>();
    g->collider->size = size;
    g->Add<Probe>();
    return g;
  }
  Ray CentreRay() const { return cam->ScreenRay(engine->screen(), 374.5f, 666.5f); }
  TapResult TapCentre() { return engine->Tap(374.5f, 666.5f); }
};

}  // namespace

// ---- Picking ------------------------------------------------------------------

TEST_F(EngineFixture, PicksTheNearestEnabledColliderOfAnActiveObject) {
  GameObject* holder = scene().Create("Holder");
  GameObject* near = Box("Near", {0, 0, 3}, vec3(1), holder);
  GameObject* mid = Box("Mid", {0, 0, 6});
  GameObject* far = Box("Far", {0, 0, 9});
  GameObject* side = Box("Side", {3, 0, 1});  // not on the ray
  (void)side;

  PickHit h = engine->PickRoom(CentreRay());
  EXPECT_EQ(h.object, near);
  EXPECT_NEAR(h.distance, 2.5f, 1e-3f);
  EXPECT_NEAR(h.point.z, 2.5f, 1e-3f);

  near->collider->enabled = false;
  EXPECT_EQ(engine->PickRoom(CentreRay()).object, mid) << "a disabled collider is never picked";
  near->collider->enabled = true;
  holder->SetActive(false);
  EXPECT_EQ(engine->PickRoom(CentreRay()).object, mid) << "an object inactive in the hierarchy is never picked";
  mid->SetActive(false);
  EXPECT_EQ(engine->PickRoom(CentreRay()).object, far);
  far->collider.reset();
  EXPECT_EQ(engine->PickRoom(CentreRay()).object, nullptr);

  // Scene order does not matter, only distance.
  holder->SetActive(true);
  mid->SetActive(true);
  EXPECT_EQ(engine->PickRoom(CentreRay()).object, near);
}

// A find inside a larger box (a doll within a close-up box) outranks it on every ray that
// meets both; among equal priorities the nearer wins, whatever the order of the scene.
TEST_F(EngineFixture, AHigherPriorityColliderWinsOverANearerOne) {
  GameObject* zoom = Box("Zoom", {0, 0, 6}, vec3(4));
  GameObject* doll = Box("Doll", {0, 0, 7}, vec3(0.5f));
  GameObject* farDoll = Box("FarDoll", {0, 0, 12}, vec3(0.5f));
  EXPECT_EQ(engine->PickRoom(CentreRay()).object, zoom);
  doll->collider->priority = 1;
  farDoll->collider->priority = 1;
  PickHit h = engine->PickRoom(CentreRay());
  EXPECT_EQ(h.object, doll);
  EXPECT_NEAR(h.distance, 6.75f, 1e-3f);
  doll->collider->enabled = false;
  EXPECT_EQ(engine->PickRoom(CentreRay()).object, farDoll) << "the far one still outranks the nearer box";
  farDoll->collider->priority = 0;
  EXPECT_EQ(engine->PickRoom(CentreRay()).object, zoom);
  // Off the ray, priority changes nothing.
  farDoll->collider->priority = 2;
  farDoll->localPosition = {3, 0, 12};
  EXPECT_EQ(engine->PickRoom(CentreRay()).object, zoom);
}

TEST_F(EngineFixture, PickingUsesTheWorldTransformAndColliderCentre) {
  // A thin box turned 90 degrees about y lies across the ray only when turned.
  GameObject* slab = Box("Slab", {1.5f, 0, 5}, {4, 1, 0.1f});
  PickHit h = engine->PickRoom(CentreRay());
  EXPECT_EQ(h.object, slab);
  slab->SetLocalEuler({0, 90, 0});
  EXPECT_EQ(engine->PickRoom(CentreRay()).object, nullptr);
  // A collider centre offset in local space (scaled by the object).
  GameObject* off = Box("Offset", {-2, 0, 7}, vec3(1));
  off->localScale = vec3(2);
  off->collider->center = {1, 0, 0};  // world centre (0, 0, 7), 2 units wide
  h = engine->PickRoom(CentreRay());
  EXPECT_EQ(h.object, off);
  EXPECT_NEAR(h.distance, 6, 1e-3f);
  // A collider behind the camera is not picked.
  off->localPosition = {-2, 0, -7};
  EXPECT_EQ(engine->PickRoom(CentreRay()).object, nullptr);
}

TEST_F(EngineFixture, MeshColliderPicksItsTrianglesOnly) {
  GameObject* g = scene().Create("Wedge");
  g->localPosition = {0, 0, 4};
  auto mesh = std::make_shared<MeshData>();
  mesh->positions = {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}};  // lower-left half of a square
  mesh->indices = {0, 1, 2};
  g->collider = std::make_unique<Collider>();
  g->collider->kind = ColliderKind::Mesh;
  g->collider->mesh = mesh;

  vec2 sc = engine->screen();
  auto rayTo = [&](vec3 p) {
    vec3 s = cam->WorldToScreen(sc, p);
    return cam->ScreenRay(sc, s.x, s.y);
  };
  PickHit h = engine->PickRoom(rayTo({-0.5f, -0.5f, 4}));
  EXPECT_EQ(h.object, g);
  EXPECT_NEAR(h.distance, glm::length(vec3(-0.5f, -0.5f, 4)), 1e-3f);
  // Inside the triangle's bounds but outside the triangle: a box would be hit, the mesh is not.
  EXPECT_EQ(engine->PickRoom(rayTo({0.6f, 0.6f, 4})).object, nullptr);
  // Both faces count; the object's transform applies.
  g->SetLocalEuler({0, 180, 0});  // the triangle now covers the lower-right half
  EXPECT_EQ(engine->PickRoom(rayTo({0.5f, -0.5f, 4})).object, g);
  EXPECT_EQ(engine->PickRoom(rayTo({-0.6f, -0.3f, 4})).object, nullptr);
  // A nearer box in front wins over the mesh.
  GameObject* box = Box("Front", {0.25f, -0.25f, 2}, vec3(0.5f));
  EXPECT_EQ(engine->PickRoom(rayTo({0.5f, -0.5f, 4})).object, box);
}

TEST_F(EngineFixture, TapClicksThePickedObject) {
  GameObject* a = Box("A", {0, 0, 3});
  int handlers = 0;
  a->onClick.push_back([&] { ++handlers; });
  TapResult r = TapCentre();
  EXPECT_EQ(r.hit, a);
  EXPECT_FALSE(r.ui);
  EXPECT_FALSE(r.blocked);
  EXPECT_EQ(handlers, 1);
  EXPECT_EQ(a->Get<Probe>()->clicks, 1);
  // A disabled behaviour hears no click; the other handlers still run.
  a->Get<Probe>()->enabled = false;
  TapCentre();
  EXPECT_EQ(a->Get<Probe>()->clicks, 1);
  EXPECT_EQ(handlers, 2);
  // Nothing there.
  r = engine->Tap(5, 5);
  EXPECT_EQ(r.hit, nullptr);
}

namespace {
// A full-screen canvas with one panel over the room.
GameObject* FullScreenPanel(Scene& s, int sortOrder = 0) {
  GameObject* canvas = s.Create("Canvas" + std::to_string(sortOrder));
  canvas->rect = std::make_unique<RectTransform>();
  canvas->Add<Canvas>()->sortOrder = sortOrder;
  GameObject* panel = s.Create("Panel", canvas);
  panel->rect = std::make_unique<RectTransform>();
  panel->rect->anchorMin = {0, 0};
  panel->rect->anchorMax = {1, 1};
  panel->rect->sizeDelta = {0, 0};
  panel->Add<Image>()->color = {0, 0, 0, 0};  // invisible still swallows
  panel->Add<Probe>();
  return panel;
}
}  // namespace

TEST_F(EngineFixture, AnActiveFullScreenPanelSwallowsTheTap) {
  GameObject* room = Box("Door", {0, 0, 3});
  GameObject* panel = FullScreenPanel(scene());
  TapResult r = TapCentre();
  EXPECT_EQ(r.hit, panel);
  EXPECT_TRUE(r.ui);
  EXPECT_FALSE(r.blocked);
  EXPECT_EQ(panel->Get<Probe>()->clicks, 1);
  EXPECT_EQ(room->Get<Probe>()->clicks, 0) << "the room below gets nothing";

  // Not a raycast target: the tap goes through to the room.
  panel->Get<Image>()->raycastTarget = false;
  EXPECT_EQ(TapCentre().hit, room);
  panel->Get<Image>()->raycastTarget = true;
  // Hidden panel: the room again.
  panel->SetActive(false);
  EXPECT_EQ(TapCentre().hit, room);
  EXPECT_EQ(room->Get<Probe>()->clicks, 2);
}

TEST_F(EngineFixture, TheInputBlockerIsReportedAsBlockedAndClicksNothing) {
  GameObject* room = Box("Door", {0, 0, 3});
  GameObject* lower = FullScreenPanel(scene(), 0);
  GameObject* lowerBtn = scene().Create("Btn", lower);
  lowerBtn->rect = std::make_unique<RectTransform>();
  lowerBtn->Add<Image>();
  int pressed = 0;
  lowerBtn->Add<Button>()->AddListener([&] { ++pressed; });
  GameObject* block = FullScreenPanel(scene(), 100);
  engine->isBlocker = [&](GameObject* g) { return g == block; };

  TapResult r = TapCentre();
  EXPECT_TRUE(r.blocked);
  EXPECT_TRUE(r.ui);
  EXPECT_EQ(r.hit, block);
  EXPECT_EQ(block->Get<Probe>()->clicks, 0) << "a blocked tap runs no handler, not even the blocker's";
  EXPECT_EQ(pressed, 0);
  EXPECT_EQ(room->Get<Probe>()->clicks, 0);

  block->SetActive(false);
  r = TapCentre();
  EXPECT_FALSE(r.blocked);
  EXPECT_EQ(r.hit, lowerBtn);
  EXPECT_EQ(pressed, 1);
}

// ---- Steps ------------------------------------------------------------------

TEST_F(EngineFixture, StepsRunInDueOrderAndEqualTimesInSchedulingOrder) {
  std::vector<std::string> log;
  GameObject* a = scene().Create("a");
  GameObject* b = scene().Create("b");
  Probe* pa = a->Add<Probe>();
  Probe* pb = b->Add<Probe>();
  Other* ob = b->Add<Other>();
  pa->log = pb->log = ob->log = &log;
  engine->Frame(0);

  pb->Invoke("C", 0.5f);
  pa->Invoke("A", 0.5f);
  pb->Invoke("A", 0.25f);  // earlier due time scheduled later
  ob->Invoke("A", 0.5f);
  pa->Invoke("B", 0.5f);
  pa->Invoke("C", 1.5f);
  Frames(14);
  EXPECT_TRUE(log.empty()) << "nothing is due before 0.25 s";
  Frames(1);  // t = 0.25
  EXPECT_EQ(log, std::vector<std::string>({"b.A"}));
  Frames(15);  // t = 0.5
  EXPECT_EQ(log, std::vector<std::string>({"b.A", "b.C", "a.A", "Other.A", "a.B"}));
  Frames(60);
  EXPECT_EQ(log.back(), "a.C");
  EXPECT_EQ(engine->scheduler.TakeTrace(),
            std::vector<std::string>(
                {"Probe.A@0.25", "Probe.C@0.5", "Probe.A@0.5", "Other.A@0.5", "Probe.B@0.5", "Probe.C@1.5"}));
  EXPECT_TRUE(engine->scheduler.TakeTrace().empty()) << "the trace is handed out once";
}

TEST_F(EngineFixture, StepTraceTimesAndChainedSteps) {
  std::vector<std::string> log;
  Probe* p = scene().Create("p")->Add<Probe>();
  p->log = &log;
  // A step that schedules the next one: the delay counts from when it runs.
  p->Step("Aft1", [&] {
    log.push_back("Aft1");
    p->Invoke("Aft2", 2.3f);
  });
  p->Step("Aft2", [&] { log.push_back("Aft2"); });
  engine->Frame(0);
  p->Invoke("Aft1", 1.5f);
  p->Invoke("A", 1.0f / 3.0f);
  Frames(60 * 4);
  EXPECT_EQ(engine->scheduler.TakeTrace(),
            std::vector<std::string>({"Probe.A@0.333", "Probe.Aft1@1.5", "Probe.Aft2@3.8"}));
  // A step the behaviour does not know runs nothing and does not stop the others.
  p->Invoke("Missing", 0);
  p->Invoke("B", 0);
  Frames(1);
  EXPECT_EQ(log.back(), "p.B");
  EXPECT_EQ(engine->scheduler.PendingSteps(), 0u);
}

// ---- Routines ---------------------------------------------------------------

namespace {
Routine Recorder(Engine& e, std::vector<double>& times, std::vector<float> waits) {
  times.push_back(e.time);
  for (float w : waits) {
    co_await Wait{w};
    times.push_back(e.time);
  }
}
}  // namespace

TEST_F(EngineFixture, RoutinesResumeAfterTheirWaits) {
  engine->Frame(0);
  std::vector<double> t;
  StartRoutine(Recorder(*engine, t, {0.5f, 0.05f, 0.05f, 0}));
  ASSERT_EQ(t.size(), 1u) << "a routine runs up to its first wait at once";
  EXPECT_EQ(engine->scheduler.ActiveRoutines(), 1u);
  Frames(29);
  EXPECT_EQ(t.size(), 1u) << "not before 0.5 s";
  Frames(1);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_NEAR(t[1], 0.5, 1e-9);
  Frames(10);
  ASSERT_EQ(t.size(), 5u);
  EXPECT_NEAR(t[2], 0.55, 1e-9);
  EXPECT_NEAR(t[3], 0.6, 1e-9);
  EXPECT_NEAR(t[4], 0.6 + 1.0 / 60, 1e-9) << "a zero wait resumes on the next frame";
  EXPECT_EQ(engine->scheduler.ActiveRoutines(), 0u);
}

TEST_F(EngineFixture, AZeroWaitAlwaysMeansTheNextFrame) {
  // Started from a step (inside the scheduler's pass) or from another routine:
  // a zero wait must not resume in the same frame.
  engine->Frame(0);
  std::vector<double> fromStep, fromRoutine;
  Probe* p = scene().Create("p")->Add<Probe>();
  p->Step("Go", [&] { StartRoutine(Recorder(*engine, fromStep, {0, 0})); });
  p->Invoke("Go", 0.1f);
  struct Outer {
    static Routine Run(Engine& e, std::vector<double>& t) {
      co_await Wait{0.1f};
      StartRoutine(Recorder(e, t, {0}));
    }
  };
  StartRoutine(Outer::Run(*engine, fromRoutine));
  Frames(12);
  const double f = 1.0 / 60;
  ASSERT_EQ(fromStep.size(), 3u);
  EXPECT_NEAR(fromStep[0], 0.1, 1e-9);
  EXPECT_NEAR(fromStep[1], 0.1 + f, 1e-9);
  EXPECT_NEAR(fromStep[2], 0.1 + 2 * f, 1e-9);
  ASSERT_EQ(fromRoutine.size(), 2u);
  EXPECT_NEAR(fromRoutine[1] - fromRoutine[0], f, 1e-9);
}

// ---- Tweens -----------------------------------------------------------------

TEST(CoreEase, NamedValues) {
  struct Case {
    Ease e;
    float t, v;
  } cases[] = {
      {Ease::OutQuad, 0, 0},          {Ease::OutQuad, 0.5f, 0.75f},       {Ease::OutQuad, 1, 1},
      {Ease::Linear, 0.3f, 0.3f},     {Ease::OutBounce, 0, 0},            {Ease::OutBounce, 0.2f, 0.3025f},
      {Ease::OutBounce, 1 / 2.75f, 1}, {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::OutBounce, 0.8f, 0.94f},
      {Ease::OutBounce, 0.95f, 0.98453125f}, {Ease::OutBounce, 1, 1},
      // Outside 0..1 the ease clamps.
      {Ease::OutQuad, -1, 0}, {Ease::OutQuad, 2, 1},
  };
  for (auto& c : cases) EXPECT_NEAR(ApplyEase(c.e, c.t), c.v, 1e-5f) << int(c.e) << " at " << c.t;
  // The bounce falls back after its first impact.
  EXPECT_LT(ApplyEase(Ease::OutBounce, 0.55f), ApplyEase(Ease::OutBounce, 1 / 2.75f));
}

namespace {
// Unwrapped yaw turned per frame until the tween ends.
float TotalYawTurned(EngineFixture& f, GameObject* g, int frames) {
  float total = 0, last = g->WorldEuler().y;
  for (int i = 0; i < frames; ++i) {
    f.engine->Frame(1.0 / 60);
    float y = g->WorldEuler().y;
    float d = std::fmod(y - last + 540.0f, 360.0f) - 180.0f;
    total += d;
    last = y;
  }
  return total;
}
}  // namespace

TEST_F(EngineFixture, RotateModesEndValuesAndPaths) {
  engine->Frame(0);
  struct Case {
    RotateMode mode;
    vec3 to;
    float turned;    // total yaw turned, degrees
    vec3 forward;    // at the end
  } cases[] = {
      {RotateMode::ShortWay, {0, 370, 0}, 10, Forward(EulerToQuat({0, 10, 0}))},
      {RotateMode::ShortWay, {0, 270, 0}, -90, {-1, 0, 0}},
      {RotateMode::FullWay, {0, 370, 0}, 370, Forward(EulerToQuat({0, 10, 0}))},
      {RotateMode::FullWay, {0, 270, 0}, 270, {-1, 0, 0}},
      {RotateMode::AddLocalAxes, {0, 370, 0}, 370, Forward(EulerToQuat({0, 10, 0}))},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " to " << c.to.y);
    GameObject* g = scene().Create("Dial");
    engine->tweens.RotateTo(g, c.to, 1.0f, c.mode).SetEase(Ease::Linear);
    float turned = TotalYawTurned(*this, g, 70);
    EXPECT_NEAR(turned, c.turned, 0.5f);
    EXPECT_TRUE(Near(Forward(g->WorldRotation()), c.forward)) << "end orientation";
    EXPECT_EQ(engine->tweens.Active(), 0u);
  }
}

TEST_F(EngineFixture, AddLocalAxesTurnsAboutTheObjectsOwnAxes) {
  engine->Frame(0);
  GameObject* g = scene().Create("Lever");
  g->SetLocalEuler({0, 90, 0});  // facing +x; its own x axis is world -z
  engine->tweens.LocalRotateTo(g, {90, 0, 0}, 0.5f, RotateMode::AddLocalAxes);
  Frames(40);
  EXPECT_TRUE(Near(Forward(g->localRotation()), {0, -1, 0}, 1e-3f)) << "tipped down about its own x";
  EXPECT_TRUE(Near(Right(g->localRotation()), {0, 0, -1}, 1e-3f)) << "its own x axis did not move";
  // Adding again adds again (relative, not absolute).
  engine->tweens.LocalRotateTo(g, {90, 0, 0}, 0.5f, RotateMode::AddLocalAxes);
  Frames(40);
  EXPECT_TRUE(Near(Forward(g->localRotation()), {-1, 0, 0}, 1e-3f));
}

TEST_F(EngineFixture, RotateToUnderARotatedParentEndsOnTheWorldAngles) {
  engine->Frame(0);
  GameObject* p = scene().Create("P");
  p->SetLocalEuler({0, 45, 0});
  GameObject* c = scene().Create("C", p);
  engine->tweens.RotateTo(c, {20, 100, 0}, 0.3f);
  Frames(30);
  EXPECT_TRUE(Near(c->WorldEuler(), {20, 100, 0}, 1e-2f));
  EXPECT_TRUE(Near(c->localEuler(), QuatToEuler(EulerToQuat({0, -45, 0}) * EulerToQuat({20, 100, 0})), 1e-2f));
}

TEST_F(EngineFixture, MoveScaleAndFloatWithDelayAndDefaultEase) {
  engine->Frame(0);
  GameObject* p = scene().Create("P");
  p->localPosition = {10, 0, 0};
  GameObject* g = scene().Create("G", p);
  float value = 2;
  int completed = 0;
  engine->tweens.MoveTo(g, {0, 4, 0}, 1.0f);  // world position under a moved parent
  engine->tweens.ScaleTo(g, vec3(3), 1.0f).SetEase(Ease::OutBounce);
  engine->tweens.FloatTo([&] { return value; }, [&](float v) { value = v; }, 10, 1.0f)
      .Delay(0.5f)
      .OnComplete([&] { ++completed; });
  Frames(20);
  value = 4;  // changed by someone else before the delayed tween starts: it starts from there
  Frames(10);  // t = 0.5: half way with the default ease-out quadratic
  EXPECT_TRUE(Near(g->WorldPosition(), {10 - 10 * 0.75f, 3, 0}, 1e-3f));
  EXPECT_NEAR(g->localScale.x, 1 + 2 * 0.765625f, 1e-3f);
  EXPECT_NEAR(value, 4, 1e-6f) << "the float waits for its delay";
  Frames(30);  // t = 1.0
  EXPECT_TRUE(Near(g->WorldPosition(), {0, 4, 0}));
  EXPECT_TRUE(Near(g->localPosition, {-10, 4, 0}));
  EXPECT_TRUE(Near(g->localScale, vec3(3)));
  EXPECT_NEAR(value, 4 + 6 * 0.75f, 1e-3f);
  EXPECT_EQ(completed, 0);
  Frames(30);  // t = 1.5: the float ends exactly on its target, once
  EXPECT_EQ(value, 10);
  EXPECT_EQ(completed, 1);
  Frames(10);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(engine->tweens.Active(), 0u);
}

TEST_F(EngineFixture, OnCompleteCanStartTheNextTween) {
  engine->Frame(0);
  GameObject* g = scene().Create("G");
  engine->tweens.LocalMoveTo(g, {1, 0, 0}, 0.25f).OnComplete([&] {
    engine->tweens.LocalMoveTo(g, {1, 1, 0}, 0.25f).SetEase(Ease::Linear);
  });
  Frames(15);
  EXPECT_TRUE(Near(g->localPosition, {1, 0, 0}));
  EXPECT_EQ(engine->tweens.Active(), 1u);
  Frames(15);
  EXPECT_TRUE(Near(g->localPosition, {1, 1, 0}));
  // Skipping plays every running tween to its end.
  engine->tweens.LocalMoveTo(g, {5, 5, 5}, 10).Delay(3);
  engine->tweens.CompleteAll(engine->time);
  EXPECT_TRUE(Near(g->localPosition, {5, 5, 5}));
  EXPECT_EQ(engine->tweens.Active(), 0u);
}

// ---- Active flags and the behaviour life cycle --------------------------------

TEST_F(EngineFixture, StartOnceBeforeUpdateAndOnlyWhileActive) {
  GameObject* parent = scene().Create("Parent");
  GameObject* child = scene().Create("Child", parent);
  Probe* p = child->Add<Probe>();
  parent->SetActive(false);
  Frames(3);
  EXPECT_EQ(p->starts, 0);
  EXPECT_EQ(p->updates, 0);
  parent->SetActive(true);
  EXPECT_EQ(p->enables, 1);
  Frames(3);
  EXPECT_EQ(p->starts, 1);
  EXPECT_EQ(p->updates, 3);
  EXPECT_EQ(p->disables, 1);  // when the parent was hidden at first
  // Deactivating self while the parent is active: one OnDisable; the parent next: none.
  child->SetActive(false);
  parent->SetActive(false);
  EXPECT_EQ(p->disables, 2);
  EXPECT_FALSE(child->activeInHierarchy());
  child->SetActive(true);
  EXPECT_EQ(p->enables, 1) << "still inactive in the hierarchy";
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  parent->SetActive(true);
  EXPECT_EQ(p->enables, 2);
  // A disabled behaviour does not update.
  p->enabled = false;
  Frames(2);
  EXPECT_EQ(p->updates, 3);
  EXPECT_EQ(p->starts, 1);
}

TEST_F(EngineFixture, AStepThatShowsAndHidesObjectsChangesWhoUpdates) {
  GameObject* a = scene().Create("A");
  Probe* pa = a->Add<Probe>();
  GameObject* b = scene().Create("B");
  Probe* pb = b->Add<Probe>();
  b->SetActive(false);
  Frames(1);
  // A step (run before the updates of its frame) shows B and hides A.
  pa->Step("Swap", [&] {
    b->SetActive(true);
    a->SetActive(false);
  });
  pa->Invoke("Swap", 0);
  Frames(1);
  int aUpdates = pa->updates;
  Frames(2);
  EXPECT_EQ(pa->updates, aUpdates);
  EXPECT_EQ(pb->starts, 1);
  EXPECT_EQ(pb->updates, 3);
  // A behaviour added later starts on its first frame.
  Probe* late = b->Add<Probe>();
  Frames(1);
  EXPECT_EQ(late->starts, 1);
  EXPECT_EQ(late->updates, 1);
}

namespace {
class Hider : public Behaviour {
  LR_BEHAVIOUR(Hider)
 public:
  GameObject* target = nullptr;
  void Update() override {
    if (target) target->SetActive(false);
  }
};
}  // namespace

TEST_F(EngineFixture, AnObjectHiddenEarlierInTheFrameDoesNotUpdate) {
  Hider* h = scene().Create("First")->Add<Hider>();
  GameObject* later = scene().Create("Later");
  Probe* p = later->Add<Probe>();
  Frames(2);
  EXPECT_EQ(p->updates, 2);
  h->target = later;
  Frames(1);
  EXPECT_EQ(p->updates, 2) << "hidden by an earlier behaviour's Update in the same frame";
  // Disabled during the frame: likewise.
  h->target = nullptr;
  later->SetActive(true);
  Frames(1);
  EXPECT_EQ(p->updates, 3);
}

TEST_F(EngineFixture, TheLoopPickingAndLayoutFollowEveryChangeOfTheScene) {
  GameObject* box = Box("Box", {0, 0, 3});
  GameObject* shelf = scene().Create("Shelf");
  Probe* p = box->Get<Probe>();
  Frames(1);
  ASSERT_EQ(TapCentre().hit, box);
  // Moved under a hidden parent: no updates, no picks.
  shelf->SetActive(false);
  scene().SetParent(box, shelf);
  Frames(1);
  EXPECT_EQ(p->updates, 1);
  EXPECT_EQ(TapCentre().hit, nullptr);
  shelf->SetActive(true);
  Frames(1);
  EXPECT_EQ(p->updates, 2);
  EXPECT_EQ(TapCentre().hit, box);
  // A collider given to an object that already exists.
  GameObject* front = scene().Create("Front");
  Frames(1);
  front->localPosition = {0, 0, 1};
  front->collider = std::make_unique<Collider>();
  EXPECT_EQ(TapCentre().hit, front);
  // A canvas added at run time takes taps at once.
  GameObject* canvas = scene().Create("LateCanvas");
  canvas->rect = std::make_unique<RectTransform>();
  Frames(1);
  canvas->Add<Canvas>();
  GameObject* panel = scene().Create("Panel", canvas);
  panel->rect = std::make_unique<RectTransform>();
  panel->Add<Image>();
  EXPECT_EQ(TapCentre().hit, panel);
  // A camera: the first one in scene order is the main camera.
  EXPECT_EQ(engine->MainCamera(), cam);
  GameObject* second = scene().Create("Second Camera");
  second->Add<Camera>();
  EXPECT_EQ(engine->MainCamera(), cam);
}

// ---- Frame building -------------------------------------------------------------

TEST_F(EngineFixture, DrawsOnlyWhatTheViewCanSeeNearestFirst) {
  // Camera at the origin looking toward +z.
  auto shape = [&](const std::string& n, vec3 pos, vec3 size) {
    GameObject* g = scene().Create(n);
    g->localPosition = pos;
    g->renderer = std::make_unique<Renderer>();
    g->renderer->prim = Prim::Box;
    g->renderer->size = size;
    return g;
  };
  shape("far", vec3(0, 0, 20), vec3(1));
  shape("near", vec3(0, 0, 5), vec3(1));
  shape("behind", vec3(0, 0, -5), vec3(1));
  shape("wideLeft", vec3(-40, 0, 5), vec3(1));
  shape("bigLeft", vec3(-40, 0, 5), vec3(100, 1, 1));  // off to the side but reaching into view
  GameObject* scaled = shape("scaledLeft", vec3(-40, 0, 5), vec3(1));
  scaled->localScale = vec3(100, 1, 1);
  shape("speck", vec3(0, 0, 50), vec3(0.001f));  // far under a pixel across
  // A sky round the camera: its inner side is the farthest surface, so it comes last.
  GameObject* sky = shape("sky", vec3(0, 0, 10), vec3(1));
  sky->renderer->prim = Prim::Sphere;
  sky->renderer->size = vec3(200);
  FrameDraw f;
  engine->BuildFrame(f);
  std::vector<std::string> order;
  std::vector<vec3> at;
  for (auto& d : f.opaque) {
    at.push_back(vec3(d.model[3]));
    for (GameObject* g : scene().Roots())
      if (g->renderer.get() == d.renderer) order.push_back(g->name);
  }
  // By nearest surface: the long boxes reach to 4.5 in front, as near as "near".
  EXPECT_EQ(order, (std::vector<std::string>{"near", "bigLeft", "scaledLeft", "far", "sky"}));
  for (auto& p : at) EXPECT_NE(p.z, -5) << "something behind the camera was drawn";
}

// A mesh is culled by the box round its positions (where it really is, not where its object
// stands); a mesh of unknown bounds is always drawn.
TEST_F(EngineFixture, MeshesAreCulledByTheirBoundsWhenKnown) {
  struct Case {
    const char* name;
    vec3 objectAt;
    float pointsZ;  // the mesh's positions, along the object's z
    bool bounded;
    bool drawn;
  } cases[] = {
      {"in front", {0, 0, 5}, 0, true, true},
      {"object in front, shape behind", {0, 0, 5}, -12, true, false},
      {"object behind, shape in front", {0, 0, -5}, 12, true, true},
      {"shape behind, bounds unknown", {0, 0, 5}, -12, false, true},
  };
  for (const Case& c : cases) {
    GameObject* g = scene().Create(c.name);
    g->localPosition = c.objectAt;
    g->renderer = std::make_unique<Renderer>();
    g->renderer->prim = Prim::Mesh;
    auto m = std::make_shared<MeshData>();
    m->positions = {{-1, -1, c.pointsZ}, {1, -1, c.pointsZ}, {0, 1, c.pointsZ}};
    m->indices = {0, 1, 2};
    if (c.bounded) {
      m->lo = {-1, -1, c.pointsZ};
      m->hi = {1, 1, c.pointsZ};
      m->bounded = true;
    }
    g->renderer->mesh = m;
  }
  FrameDraw f;
  engine->BuildFrame(f);
  for (const Case& c : cases) {
    const Renderer* r = nullptr;
    for (GameObject* g : scene().Roots())
      if (g->name == c.name) r = g->renderer.get();
    const bool drawn = std::any_of(f.opaque.begin(), f.opaque.end(), [&](const Draw3D& d) { return d.renderer == r; });
    EXPECT_EQ(drawn, c.drawn) << c.name;
  }
}
