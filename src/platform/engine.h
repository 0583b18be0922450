#pragma once
// The frame loop and everything that runs in it: steps by name, routines, tweens,
// the camera, picking and taps.
#include <coroutine>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/analytics.h"
#include "platform/backend.h"
#include "platform/object.h"
#include "platform/resources.h"
#include "platform/ui.h"

namespace lr {

class Engine;

// ------------------------------------------------------------------ routines
// A routine: `Routine Foo() { ...; co_await Wait(0.5f); ... }`, started with StartRoutine.
struct Routine {
  struct promise_type {
    double wakeAt = 0;
    uint64_t suspendedRun = 0;  // scheduler pass during which it last suspended
    Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  std::coroutine_handle<promise_type> h;
  Routine() = default;
  explicit Routine(std::coroutine_handle<promise_type> hh) : h(hh) {}
  Routine(Routine&& o) noexcept : h(o.h) { o.h = nullptr; }
  Routine& operator=(Routine&& o) noexcept {
    if (h) h.destroy();
    h = o.h;
    o.h = nullptr;
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (h) h.destroy();
  }
};

// Resume after S seconds of game clock (0: the next frame; never twice in one frame).
struct Wait {
  float seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept;
  void await_resume() const noexcept {}
};

// ------------------------------------------------------------------ scheduler
class Scheduler {
 public:
  // Runs b->RunStep(name) at now+delay; equal due times run in scheduling order.
  void Schedule(Behaviour* b, const std::string& name, float delay);
  void Schedule(std::function<void()> fn, float delay, const std::string& traceName = "");
  void StartRoutine(Routine r);
  // Run everything due at or before `now`.
  void RunDue(double now);
  void Clear();
  size_t PendingSteps() const { return steps_.size(); }
  size_t ActiveRoutines() const { return routines_.size(); }
  // Game time of the next step due or routine to wake (+inf when none); `now` for a routine
  // that waits for the next frame.
  double NextDue() const;
  // Number of RunDue passes so far.
  uint64_t Runs() const { return runs_; }
  // "Class.Step@t" of steps run since the last Take.
  std::vector<std::string> TakeTrace();
  double now = 0;

 private:
  struct Entry {
    double due;
    uint64_t seq;
    Behaviour* b;
    std::string name;
    std::function<void()> fn;
  };
  std::vector<Entry> steps_;  // kept sorted by (due, seq)
  uint64_t seq_ = 0;
  uint64_t runs_ = 0;
  std::vector<Routine> routines_;
  std::vector<std::string> trace_;
};

// ------------------------------------------------------------------ tweens
enum class Ease { Linear, OutQuad, InQuad, InOutQuad, OutCubic, InOutSine, OutBounce };
float ApplyEase(Ease e, float t);

enum class RotateMode {
  ShortWay,     // shortest path to the target orientation
  FullWay,      // interpolate the Euler angles themselves
  AddLocalAxes  // add the angle in local space
};

struct Tween {
  enum Kind { Move, LocalMove, Rotate, LocalRotate, Scale, Float } kind = Move;
  GameObject* target = nullptr;
  vec3 to{0}, from{0};
  quat fromQ{1, 0, 0, 0};
  RotateMode mode = RotateMode::ShortWay;
  float duration = 0, delay = 0;
  Ease ease = Ease::OutQuad;
  std::function<float()> getter;
  std::function<void(float)> setter;
  float fromF = 0, toF = 0;
  std::function<void()> onComplete;
  double startAt = 0;
  bool started = false, done = false;

  Tween& Delay(float d) { delay = d; return *this; }
  Tween& SetEase(Ease e) { ease = e; return *this; }
  Tween& OnComplete(std::function<void()> f) { onComplete = std::move(f); return *this; }
};

class Tweens {
 public:
  Tween& MoveTo(GameObject* go, vec3 worldPos, float dur);
  Tween& LocalMoveTo(GameObject* go, vec3 localPos, float dur);
  Tween& RotateTo(GameObject* go, vec3 euler, float dur, RotateMode mode = RotateMode::ShortWay);
  Tween& LocalRotateTo(GameObject* go, vec3 euler, float dur, RotateMode mode = RotateMode::ShortWay);
  Tween& ScaleTo(GameObject* go, vec3 scale, float dur);
  Tween& FloatTo(std::function<float()> get, std::function<void(float)> set, float to, float dur);
  void Update(double now);
  void Clear() { list_.clear(); }
  size_t Active() const { return list_.size(); }
  // Play every running tween to its end at once (tests, skip).
  void CompleteAll(double now);

 private:
  Tween& Add(Tween t);
  void Apply(Tween& t, float k);
  std::deque<Tween> list_;
  std::deque<Tween> adding_;
  bool updating_ = false;
};

// ------------------------------------------------------------------ camera
class Camera : public Behaviour {
  LR_BEHAVIOUR(Camera)
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.05f, farClip = 200;
  vec4 background{0.05f, 0.06f, 0.09f, 1};
  vec3 ambient{0.35f, 0.35f, 0.4f};
  void Fields(FieldVisitor& f) override;
  mat4 View() const;
  mat4 Projection(vec2 screen) const;
  // Ray through a screen pixel (y down).
  Ray ScreenRay(vec2 screen, float px, float py) const;
  // Screen pixel of a world point; z < 0 when behind the camera.
  vec3 WorldToScreen(vec2 screen, vec3 p) const;
};

// A sound source on an object: effects played once, or the music.
class AudioSource : public Behaviour {
  LR_BEHAVIOUR(AudioSource)
 public:
  std::string clip;        // resource path
  bool loop = false;
  bool playOnAwake = false;
  bool music = false;      // this source drives the music output
  float volume = 1.0f;
  void Fields(FieldVisitor& f) override;
  void Start() override;
  void PlayOneShot(const std::string& path);
  void Play();
  void Stop();
  void SetVolume(float v);
};

struct PickHit {
  GameObject* object = nullptr;
  float distance = 0;
  vec3 point{0};
};

struct TapResult {
  GameObject* hit = nullptr;  // the object that received the tap (interface or room)
  bool ui = false;            // an interface element took it
  bool blocked = false;       // the input blocker swallowed it
};

// ------------------------------------------------------------------ engine
struct EngineConfig {
  std::string assetsDir;
  vec2 screen{750, 1334};
  bool fixedStep = true;  // script mode: each frame advances exactly 1/60 s
};

class Engine {
 public:
  explicit Engine(EngineConfig cfg, Backend* backend);
  ~Engine();
  static Engine* Current() { return current_; }

  EngineConfig cfg;
  Backend* backend;
  Scene scene;
  Scheduler scheduler;
  Tweens tweens;
  Resources resources;
  std::unique_ptr<Analytics> analytics;
  double time = 0;
  uint64_t frame = 0;
  vec2 screen() const { return cfg.screen; }

  // Advance one frame by dt seconds (taps in `input` first).
  void Frame(double dt, const std::vector<InputEvent>& input = {});
  // Run Awake on everything loaded (after the scene files).
  void AwakeAll();

  Camera* MainCamera() const;
  // Nearest enabled collider of an active object along the ray.
  PickHit PickRoom(const Ray& r) const;
  // A finger at a pixel: interface first, then the room.
  TapResult Tap(float px, float py);
  void Key(int key);
  void TypeText(const std::string& s);

  // The game hooks: which object is the input blocker; key handlers.
  std::function<bool(GameObject*)> isBlocker;
  std::function<void(int)> onKey;

  AudioOut& Audio();
  void BuildFrame(FrameDraw& out);

  // Seconds of game clock before anything already pending (a step, a routine's wait, the
  // text caret's blink) can change what is drawn: 0 while a tween runs or a routine waits
  // for the next frame, +inf when nothing is pending. Input can change it at any time.
  double IdleFor() const;

  InputField* focusedInput = nullptr;
  // A window run decodes the music on a worker thread while the first frames are drawn;
  // what the game asks of it meanwhile is kept here and done once it is ready.
  struct MusicWait {
    bool active = false, loop = false, play = false;
    std::string clip;
  } musicWait;
  // Font face of texts whose face is -1 (follow the interface language): 0 JP, 1 KR, 2 SC, 3 TC.
  int uiFace = 0;
  // Every effect played (name, time), for the script driver.
  std::vector<std::pair<std::string, double>> soundLog;

 private:
  static Engine* current_;
  // Rebuilt only when Scene::StructureVersion() moves, so a steady frame allocates nothing.
  uint64_t frameVersion_ = 0;
  std::vector<Behaviour*> frameBehaviours_;  // of active objects, scene order
  mutable uint64_t pickVersion_ = 0;
  mutable std::vector<GameObject*> pickObjects_;  // active objects, scene order
  mutable std::vector<int> pickParent_;           // index of each one's parent in pickObjects_, or -1
  mutable std::vector<mat4> pickWorld_;           // world matrices, computed on demand per pick
  mutable std::vector<char> pickWorldDone_;
  mutable uint64_t cameraVersion_ = 0;
  mutable Camera* camera_ = nullptr;
};

// ------------------------------------------------------------------ frame pacing
// Asked by a window or browser loop after each Frame and BuildFrame: must this frame be
// drawn, and how long may the loop then wait for input? A frame is drawn when what it
// shows differs from the last one drawn (a tween, a step, a routine, a fade, input, the
// caret, or any other change to the scene or the interface) or when the window asks.
class FramePacer {
 public:
  // True when `frame` differs from the last frame drawn, or when `force` (the window was
  // exposed or resized). A true answer takes `frame` as the last drawn.
  bool ShouldDraw(const FrameDraw& frame, bool force);
  // Real seconds the loop may wait for input before its next frame: 0 runs the next frame
  // at the display's rate (something moved lately or moves every frame).
  double SleepFor(const Engine& e) const;
  uint64_t drawn = 0, skipped = 0;
  // Longest wait without a frame: a safety net for state no clock announces.
  static constexpr double kMaxSleep = 0.5;

 private:
  std::vector<uint8_t> last_, cur_;
  int still_ = 0;  // frames in a row that showed nothing new
};
// Everything a frame shows, as bytes: two frames draw the same when their signatures match.
void FrameSignature(const FrameDraw& frame, std::vector<uint8_t>& out);

// Convenience for game code.
inline Engine& E() { return *Engine::Current(); }
inline double Now() { return Engine::Current()->time; }
void StartRoutine(Routine r);

}  // namespace lr
