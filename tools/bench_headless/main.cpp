// Headless frame-loop benchmark: 1,000 active behaviours and 500 box colliders in view,
// an interface on top, and taps that go through interface hit testing and room picking.
//
//   bench_headless [frames]      (default 200000 per run)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/engine.h"
#include "platform/ui.h"

using namespace lr;

namespace {

// A little work every frame, like a tap target checking its viewpoint list.
class BenchTicker : public Behaviour {
  LR_BEHAVIOUR(BenchTicker)
 public:
  int ticks = 0;
  std::string viewList = "Room1Start";
  // Both strings hold the same ten characters and viewList is not changed here, so the comparison
  // runs to the end each frame and the collider stays enabled for picking.
  void Update() override {
    ++ticks;
    static const std::string current = "Room1Start";
    // The null test matters because half of the active tickers sit on plain objects without a
    // collider.
    if (gameObject->collider) gameObject->collider->enabled = viewList == current;
  }
};

// Tapped: schedules a named step that puts it back, like a puzzle part that pushes in.
class BenchTap : public Behaviour {
  LR_BEHAVIOUR(BenchTap)
 public:
  int taps = 0;
  // The step is registered by name once, in the constructor, so a click only has to name it. The
  // lambda holds this, so it must not run after the behaviour is gone.
  BenchTap() {
    Step("Back", [this] { gameObject->localScale = vec3(1); });
  }
  // The box shrinks to 95% until "Back" restores it 0.1 s later, about six frames at the 1/60 s
  // step Run uses. The counter is read by main through World::taps.
  void OnPointerClick() override {
    ++taps;
    gameObject->localScale = vec3(0.95f);
    Invoke("Back", 0.1f);
  }
};

// Member order matters: the engine is given a raw pointer to the backend, and members are
// destroyed in reverse order, so the engine goes first while its backend still exists.
struct World {
  std::unique_ptr<Backend> backend = MakeHeadlessBackend();
  std::unique_ptr<Engine> engine;
  // Non-owning pointers, one for each box in the wall, usable only while those boxes stay in the
  // scene.
  std::vector<BenchTap*> taps;

  World() {
    EngineConfig c;
    c.screen = {750, 1334};
    engine = std::make_unique<Engine>(c, backend.get());
    Scene& s = engine->scene;
    GameObject* cam = s.Create("Main Camera");
    cam->localPosition = {0, 1.6f, -6};
    cam->Add<Camera>()->fieldOfView = 60;

    // 500 box colliders in a 20 x 25 wall facing the camera, grouped under parents.
    GameObject* room = s.Create("Room");
    // Columns run from x = -2.5 to 2.44 and rows from y = -2 to 4. With 0.2 boxes at 0.26 and 0.25
    // spacing, narrow gaps remain, so a tap can also pass between boxes.
    for (int row = 0; row < 25; ++row) {
      GameObject* shelf = s.Create("Shelf" + std::to_string(row), room);
      shelf->localPosition = {0, -2.0f + 0.25f * row, 2};
      for (int col = 0; col < 20; ++col) {
        GameObject* g = s.Create("Box" + std::to_string(row * 20 + col), shelf);
        g->localPosition = {-2.5f + 0.26f * col, 0, 0};
        g->renderer = std::make_unique<Renderer>();
        g->renderer->prim = Prim::Box;
        g->renderer->size = vec3(0.2f);
        // The collider has the same size as the drawn box, so what is picked matches what is seen.
        g->collider = std::make_unique<Collider>();
        g->collider->size = vec3(0.2f);
        g->Add<BenchTicker>();
        taps.push_back(g->Add<BenchTap>());
      }
    }
    // 500 more active behaviours on plain objects.
    GameObject* managers = s.Create("Managers");
    // With no collider here, Update ends at its null test. These 500 and the 500 on the boxes make
    // the 1,000 that main prints.
    for (int i = 0; i < 500; ++i) s.Create("M" + std::to_string(i), managers)->Add<BenchTicker>();
    // A few inactive objects with behaviours (never updated, never picked).
    GameObject* hidden = s.Create("Hidden");
    hidden->SetActive(false);
    for (int i = 0; i < 50; ++i) {
      GameObject* g = s.Create("H" + std::to_string(i), hidden);
      g->collider = std::make_unique<Collider>();
      g->Add<BenchTicker>();
    }

    // The interface: a header, a footer with buttons, a hidden full-screen panel.
    GameObject* canvas = s.Create("Canvas");
    canvas->rect = std::make_unique<RectTransform>();
    canvas->Add<Canvas>();
    // Returns the new object so that the caller can go on to add a Button or deactivate it.
    auto element = [&](const std::string& name, GameObject* parent, vec2 aMin, vec2 aMax, vec2 pivot, vec2 pos,
                       vec2 size) {
      GameObject* g = s.Create(name, parent);
      g->rect = std::make_unique<RectTransform>();
      g->rect->anchorMin = aMin;
      g->rect->anchorMax = aMax;
      g->rect->pivot = pivot;
      g->rect->anchoredPosition = pos;
      g->rect->sizeDelta = size;
      g->Add<Image>();
      return g;
    };
    element("Header", canvas, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 120});
    GameObject* footer = element("Footer", canvas, {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 150});
    // Button centres fall at x = -250, 0 and 250. At 200 wide they leave gaps of 50, where a tap
    // meets the footer instead of a button.
    for (int i = 0; i < 3; ++i)
      element("Btn" + std::to_string(i), footer, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-250.0f + 250 * i, 0},
              {200, 120})
          ->Add<Button>();
    element("ItemPanel", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})->SetActive(false);
    // Waking the scene and running one frame of zero length here keeps start-up work out of the
    // timed runs.
    engine->AwakeAll();
    engine->Frame(0);
  }
};

// Here taps counts the events sent, while BenchTap::taps counts the clicks that arrived.
struct Result {
  double seconds = 0;
  uint64_t frames = 0;
  int taps = 0;
};

// Runs frames at a fixed 1/60 s step as fast as they will go, on whatever state the last run left
// in w. The seed is fixed, so each call repeats the same tap positions from the start.
Result Run(World& w, int frames, int tapEvery) {
  uint32_t rng = 12345;
  // Both event lists are built before the clock starts, so the loop itself allocates nothing for
  // input; only x and y change from tap to tap.
  std::vector<InputEvent> none, one(1);
  one[0].kind = InputEvent::Tap;
  int taps = 0;
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) {
    // A tapEvery of 0 means no taps, and testing it first also avoids a division by zero. Frame 0
    // counts: 2000 frames with tapEvery 10 send 200 taps.
    if (tapEvery > 0 && i % tapEvery == 0) {
      // Unsigned arithmetic wraps at 32 bits, which this generator relies on.
      rng = rng * 1664525u + 1013904223u;
      one[0].x = float(rng % 750);
      // The low bits of such a generator repeat soonest, so y drops twelve of them. The ranges, 0
      // to 749 and 0 to 1333, match the configured screen.
      one[0].y = float((rng >> 12) % 1334);
      w.engine->Frame(1.0 / 60.0, one);
      ++taps;
    } else {
      w.engine->Frame(1.0 / 60.0, none);
    }
  }
  auto t1 = std::chrono::steady_clock::now();
  return {std::chrono::duration<double>(t1 - t0).count(), uint64_t(frames), taps};
}

}  // namespace

int main(int argc, char** argv) {
  // Text that is not a number parses as 0 and is raised to 1000.
  int frames = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 200000;
  World w;
  int behaviours = 0, colliders = 0;
  // BenchTap has no Update, so only tickers are counted. The walk covers active objects, which
  // leaves out everything under Hidden.
  w.engine->scene.ForEachActive([&](GameObject* g) {
    for (auto& b : g->behaviours)
      if (b->enabled && (std::string(b->TypeName()) == "BenchTicker")) ++behaviours;
    if (g->collider && g->collider->enabled) ++colliders;
  });
  std::printf("bench_headless: %d active behaviours with Update, %d active box colliders, %zu objects\n", behaviours,
              colliders, w.engine->scene.Count());
  // The timing is thrown away, but clicks landed here stay in the BenchTap counters.
  Run(w, 2000, 10);  // warm-up
  struct Mode {
    const char* name;
    int tapEvery;
  } modes[] = {{"no taps", 0}, {"a tap every 60 frames", 60}, {"a tap every 10 frames", 10}, {"a tap every frame", 1}};
  for (auto& m : modes) {
    Result r = Run(w, frames, m.tapEvery);
    // For example, 200000 frames in 0.4 s give 500000 frames/s, 2.00 us per frame and 0.22 s for
    // the 108000 frames.
    double fps = r.frames / r.seconds;
    std::printf("  %-24s %9.0f frames/s  (%.2f us/frame; 30 min of play = 108000 frames in %.2f s)\n", m.name, fps,
                1e6 / fps, 108000 / fps);
  }
  // The sum covers the warm-up and all four modes, since the counters are not reset between runs.
  int hits = 0;
  for (auto* t : w.taps) hits += t->taps;
  std::printf("  taps that reached a room object: %d\n", hits);
  return 0;
}
