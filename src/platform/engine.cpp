#include "platform/engine.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <type_traits>

#include "platform/light_bake.h"

namespace lr {

// The engine that free functions and waits talk to. The constructor, Frame and Tap set it, so with
// several engines it is the one that ran last. It can be null, and users here check for that.
Engine* Engine::current_ = nullptr;

// ------------------------------------------------------------------ routines

void Routine::promise_type::unhandled_exception() {
  // A routine's caller is often the scheduler, long after it was started, so an exception that
  // escapes it ends the program with a message.
  std::fprintf(stderr, "error: exception in a routine\n");
  std::terminate();
}

void Wait::await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
  Engine* e = Engine::Current();
  // Stores the wake time and the number of the current scheduler pass. RunDue resumes a routine
  // only in a later pass, so one that waits 0 seconds in pass 12 continues in pass 13.
  h.promise().wakeAt = (e ? e->time : 0) + seconds;
  h.promise().suspendedRun = e ? e->scheduler.Runs() : 0;
}

void StartRoutine(Routine r) {
  // With no current engine there is no scheduler to own the routine, and it is not queued.
  if (Engine* e = Engine::Current()) e->scheduler.StartRoutine(std::move(r));
}

// ------------------------------------------------------------------ scheduler

void Scheduler::Schedule(Behaviour* b, const std::string& name, float delay) {
  // A negative delay counts as 0. The time base is the scheduler's own now, set by RunDue, so
  // calls made during input or updates count from this frame's time.
  Entry e{now + std::max(0.0f, delay), seq_++, b, name, nullptr};
  // Keeps the list sorted by due time, then by sequence number, so steps due together run in the
  // order they were scheduled. RunDue depends on the front being the earliest.
  auto pos = std::upper_bound(steps_.begin(), steps_.end(), e, [](const Entry& a, const Entry& b) {
    return a.due < b.due || (a.due == b.due && a.seq < b.seq);
  });
  steps_.insert(pos, std::move(e));
}

void Scheduler::Schedule(std::function<void()> fn, float delay, const std::string& traceName) {
  // A null behaviour marks an entry that calls fn. Such an entry leaves a trace only if it was
  // given a name.
  Entry e{now + std::max(0.0f, delay), seq_++, nullptr, traceName, std::move(fn)};
  auto pos = std::upper_bound(steps_.begin(), steps_.end(), e, [](const Entry& a, const Entry& b) {
    return a.due < b.due || (a.due == b.due && a.seq < b.seq);
  });
  steps_.insert(pos, std::move(e));
}

void Scheduler::StartRoutine(Routine r) {
  if (!r.h) return;
  r.h.resume();  // runs until its first wait, as a call would
  // A routine that ended without waiting is not stored; the list holds suspended ones only.
  if (r.h.done()) return;
  routines_.push_back(std::move(r));
}

// Three decimals with trailing zeros cut, so 1.500 becomes "1.5" and 2.000 becomes "2". The
// decimal point stops the cutting, which keeps 10.000 from shrinking to "1".
static std::string FormatTime(double t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", t);
  std::string s = buf;
  while (s.size() > 1 && s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

void Scheduler::RunDue(double t) {
  // Set before any step runs, so delays requested by those steps count from t. A step scheduled
  // with delay 0 is due at once and runs in this same pass; a step that repeats itself therefore
  // needs a real delay.
  now = t;
  const uint64_t run = ++runs_;
  // Tolerance: due times are decimal seconds, the clock counts sixtieths.
  const double eps = 1e-6;
  // The front is looked up again on every round because a step may insert new ones. The tolerance
  // lets a step due at 0.1 run on the sixth frame even if the summed clock falls a hair short.
  while (!steps_.empty() && steps_.front().due <= t + eps) {
    // The entry is moved out and erased before it runs, since running it may change steps_ and
    // would invalidate a reference into the list.
    Entry e = std::move(steps_.front());
    steps_.erase(steps_.begin());
    if (e.b) {
      // The trace shows the frame's time, not the due time: a step due at 0.51 runs on frame 31
      // and is logged as 0.517.
      trace_.push_back(std::string(e.b->TypeName()) + "." + e.name + "@" + FormatTime(t));
      if (!e.b->RunStep(e.name))
        std::fprintf(stderr, "warning: %s has no step \"%s\"\n", e.b->TypeName(), e.name.c_str());
    } else {
      if (!e.name.empty()) trace_.push_back(e.name + "@" + FormatTime(t));
      e.fn();
    }
  }
  // Routines: resume those whose wait is over. Index loop: a resume may start new routines.
  // One that suspended during this pass (started by a step, or just resumed) waits for the next frame.
  for (size_t i = 0; i < routines_.size();) {
    auto& r = routines_[i];
    if (r.h.promise().suspendedRun < run && r.h.promise().wakeAt <= t + eps) {
      r.h.resume();
      // Looked up by index again, as the resumed routine may have grown the list and left r
      // dangling.
      if (routines_[i].h.done()) {
        routines_.erase(routines_.begin() + i);
        // Erasing moved the next routine into slot i, so i must not advance.
        continue;
      }
    }
    ++i;
  }
}

double Scheduler::NextDue() const {
  double t = steps_.empty() ? std::numeric_limits<double>::infinity() : steps_.front().due;
  for (const auto& r : routines_) t = std::min(t, std::max(now, r.h.promise().wakeAt));
  return t;
}

// Drops pending work and the trace, but the clock, the sequence counter and the pass counter run
// on.
void Scheduler::Clear() {
  steps_.clear();
  routines_.clear();
  trace_.clear();
}

std::vector<std::string> Scheduler::TakeTrace() {
  std::vector<std::string> out;
  // The swap hands the whole trace over and leaves an empty one, so each line is reported once.
  out.swap(trace_);
  return out;
}

// ------------------------------------------------------------------ tweens

static float BounceOut(float t) {
  // Four parabolas joined end to end, the later ones dipping to 0.75, 0.9375 and 0.984375 before
  // touching 1 again. The first reaches 1 at t = 1/2.75, and the last gives 0.015625 + 0.984375 =
  // 1 at t = 1.
  const float n1 = 7.5625f, d1 = 2.75f;
  if (t < 1 / d1) return n1 * t * t;
  if (t < 2 / d1) {
    t -= 1.5f / d1;
    return n1 * t * t + 0.75f;
  }
  if (t < 2.5f / d1) {
    t -= 2.25f / d1;
    return n1 * t * t + 0.9375f;
  }
  t -= 2.625f / d1;
  return n1 * t * t + 0.984375f;
}

float ApplyEase(Ease e, float t) {
  // Outside values are held at the ends, so a tween can't run past its target. Each curve goes
  // from 0 to 1; InOutQuad, for example, gives 0.125 at 0.25 and 0.875 at 0.75.
  t = std::clamp(t, 0.0f, 1.0f);
  switch (e) {
    case Ease::Linear: return t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::InQuad: return t * t;
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutSine: return -(std::cos(3.14159265f * t) - 1) / 2;
    case Ease::OutBounce: return BounceOut(t);
  }
  return t;
}

Tween& Tweens::Add(Tween t) {
  t.startAt = Engine::Current() ? Engine::Current()->time : 0;
  // While Update walks list_, new tweens wait in adding_, because growing list_ would break the
  // loop. Use the returned reference at once to set options; later adds and updates may move the
  // tween.
  auto& list = updating_ ? adding_ : list_;
  list.push_back(std::move(t));
  return list.back();
}

// The tweens that drive an object toward a vector target.
static Tween ObjectTween(Tween::Kind kind, GameObject* go, vec3 to, float d, RotateMode m = RotateMode::ShortWay) {
  Tween t;
  t.kind = kind;
  t.target = go;
  t.to = to;
  t.duration = d;
  t.mode = m;
  return t;
}
// The start position isn't taken here. Update reads it when the tween begins, after its delay, and
// the same holds for the other kinds.
Tween& Tweens::MoveTo(GameObject* go, vec3 p, float d) { return Add(ObjectTween(Tween::Move, go, p, d)); }
Tween& Tweens::LocalMoveTo(GameObject* go, vec3 p, float d) { return Add(ObjectTween(Tween::LocalMove, go, p, d)); }
Tween& Tweens::RotateTo(GameObject* go, vec3 e, float d, RotateMode m) {
  return Add(ObjectTween(Tween::Rotate, go, e, d, m));
}
Tween& Tweens::LocalRotateTo(GameObject* go, vec3 e, float d, RotateMode m) {
  return Add(ObjectTween(Tween::LocalRotate, go, e, d, m));
}
Tween& Tweens::ScaleTo(GameObject* go, vec3 s, float d) { return Add(ObjectTween(Tween::Scale, go, s, d)); }
// The getter is called once, when the tween begins, and the setter on each later step. Whatever
// they capture must live until the tween ends.
Tween& Tweens::FloatTo(std::function<float()> get, std::function<void(float)> set, float to, float d) {
  Tween t;
  t.kind = Tween::Float;
  t.getter = std::move(get);
  t.setter = std::move(set);
  t.toF = to;
  t.duration = d;
  return Add(std::move(t));
}

// Angles are blended as plain numbers without wrapping, so 0 to 360 makes a full turn and stands
// at 90 for k = 0.25. A blend of rotations would see no difference between the two ends.
static vec3 FullWayEuler(vec3 from, vec3 to, float k) { return from + (to - from) * k; }

// k is the eased progress. The start values must already be filled in, which Update does before
// its first call.
void Tweens::Apply(Tween& t, float k) {
  GameObject* g = t.target;
  switch (t.kind) {
    case Tween::Move: g->SetWorldPosition(t.from + (t.to - t.from) * k); break;
    case Tween::LocalMove: g->localPosition = t.from + (t.to - t.from) * k; break;
    case Tween::Rotate:
    case Tween::LocalRotate: {
      bool local = t.kind == Tween::LocalRotate;
      quat q;
      vec3 eul{0};
      bool useEuler = false;
      if (t.mode == RotateMode::ShortWay) {
        // Takes the shorter arc: from 350 to 10 degrees it turns 20, not 340.
        q = glm::slerp(t.fromQ, EulerToQuat(t.to), k);
      } else if (t.mode == RotateMode::FullWay) {
        eul = FullWayEuler(t.from, t.to, k);
        useEuler = true;
      } else {
        // Here t.to is an amount added to the starting rotation about the object's own axes, not a
        // final orientation.
        q = t.fromQ * EulerToQuat(t.to * k);
      }
      if (local) {
        if (useEuler) g->SetLocalEuler(eul); else g->SetLocalRotation(q);
      } else {
        if (useEuler) g->SetWorldEuler(eul);
        else if (g->parent) g->SetLocalRotation(glm::inverse(g->parent->WorldRotation()) * q);
        else g->SetLocalRotation(q);
      }
      // End on the exact requested angles.
      if (k >= 1.0f && t.mode != RotateMode::AddLocalAxes) {
        // A blended rotation read back as angles may come out in another equal form, so the
        // requested ones are written. Under a parent a world target can't be stored as local
        // angles and keeps the computed rotation.
        if (local) g->SetLocalEuler(t.to); else if (!g->parent) g->SetLocalEuler(t.to);
      }
      break;
    }
    case Tween::Scale: g->localScale = t.from + (t.to - t.from) * k; break;
    case Tween::Float: t.setter(t.fromF + (t.toF - t.fromF) * k); break;
  }
}

void Tweens::Update(double now) {
  updating_ = true;
  for (auto& t : list_) {
    if (t.done) continue;
    double begin = t.startAt + t.delay;
    // The small margin starts a tween on its frame despite rounding in the summed clock.
    if (now + 1e-9 < begin) continue;
    // Start values are read only once the delay is over, so a delayed tween continues from
    // wherever earlier motion left the object.
    if (!t.started) {
      t.started = true;
      GameObject* g = t.target;
      switch (t.kind) {
        case Tween::Move: t.from = g->WorldPosition(); break;
        case Tween::LocalMove: t.from = g->localPosition; break;
        case Tween::Rotate:
          t.fromQ = g->WorldRotation();
          t.from = g->parent ? g->WorldEuler() : g->localEuler();
          break;
        case Tween::LocalRotate:
          t.fromQ = g->localRotation();
          t.from = g->localEuler();
          break;
        case Tween::Scale: t.from = g->localScale; break;
        case Tween::Float: t.fromF = t.getter(); break;
      }
    }
    // Without a positive duration the tween finishes at once, which also avoids dividing by 0. A
    // tween of 0.5 seconds begun at 1.0 is halfway, 0.5, at 1.25.
    float raw = t.duration <= 0 ? 1.0f : float((now - begin) / t.duration);
    // Snaps to the end when rounding leaves it just short, so the tween doesn't need an extra
    // frame.
    if (raw >= 1.0f - 1e-6f) raw = 1.0f;
    Apply(t, ApplyEase(t.ease, raw));
    if (raw >= 1.0f) {
      // The final value is in place and the tween marked done before the callback runs, so the
      // callback sees the finished state.
      t.done = true;
      if (t.onComplete) t.onComplete();
    }
  }
  updating_ = false;
  // Finished tweens leave only after the walk. Those added by callbacks join now and get their
  // first step in the next Update.
  list_.erase(std::remove_if(list_.begin(), list_.end(), [](const Tween& t) { return t.done; }), list_.end());
  for (auto& t : adding_) list_.push_back(std::move(t));
  adding_.clear();
}

void Tweens::CompleteAll(double now) {
  // Each round finishes all listed tweens, and their callbacks may add more, hence the repeat.
  // Eight rounds at most keep a tween that restarts itself from looping forever.
  for (int guard = 0; guard < 8 && !list_.empty(); ++guard) {
    for (auto& t : list_) {
      t.delay = 0;
      t.duration = 0;
      // Starting now with no delay and no duration makes Update jump straight to the end value and
      // call onComplete.
      t.startAt = now;
    }
    Update(now);
  }
}

// ------------------------------------------------------------------ camera

void Camera::Fields(FieldVisitor& f) {
  f.Field("fieldOfView", fieldOfView);
  f.Field("nearClip", nearClip);
  f.Field("farClip", farClip);
  f.Field("background", background);
  f.Field("ambient", ambient);
}
LR_REGISTER(Camera);

mat4 Camera::View() const { return ViewLH(gameObject->WorldPosition(), gameObject->WorldRotation()); }

mat4 Camera::Projection(vec2 screen) const {
  // The height is held at 1 or more so that an empty window doesn't divide by zero.
  return PerspectiveLH(fieldOfView, screen.x / std::max(1.0f, screen.y), nearClip, farClip);
}

Ray Camera::ScreenRay(vec2 screen, float px, float py) const {
  // Half a pixel is added to aim through the pixel's centre: on a 750 wide screen x = 374.5 gives
  // exactly 0. Rows count downward and view space upward, so y is flipped below.
  float ndcX = (px + 0.5f) / screen.x * 2 - 1;
  float ndcY = 1 - (py + 0.5f) / screen.y * 2;
  float tanHalf = std::tan(glm::radians(fieldOfView) / 2);
  float aspect = screen.x / screen.y;
  vec3 dirView{ndcX * tanHalf * aspect, ndcY * tanHalf, 1.0f};
  quat q = gameObject->WorldRotation();
  // The direction must have unit length, because PickRoom's sphere test measures distances along
  // it.
  return Ray{gameObject->WorldPosition(), glm::normalize(q * dirView)};
}

vec3 Camera::WorldToScreen(vec2 screen, vec3 p) const {
  quat q = gameObject->WorldRotation();
  vec3 v = glm::inverse(q) * (p - gameObject->WorldPosition());
  // A point level with or behind the camera has no pixel. The negative depth tells callers to
  // ignore x and y.
  if (v.z <= 1e-6f) return {0, 0, -1};
  float tanHalf = std::tan(glm::radians(fieldOfView) / 2);
  float aspect = screen.x / screen.y;
  float ndcX = v.x / (v.z * tanHalf * aspect);
  float ndcY = v.y / (v.z * tanHalf);
  // Undoes ScreenRay, half pixel included: a point straight ahead lands on 374.5, 666.5 on a 750
  // by 1334 screen. The third value is depth along the view axis, not distance.
  return {(ndcX + 1) / 2 * screen.x - 0.5f, (1 - ndcY) / 2 * screen.y - 0.5f, v.z};
}

// ------------------------------------------------------------------ audio source

void AudioSource::Fields(FieldVisitor& f) {
  f.Field("clip", clip);
  f.Field("loop", loop);
  f.Field("playOnAwake", playOnAwake);
  f.Field("music", music);
  f.Field("volume", volume);
}
LR_REGISTER(AudioSource);

void AudioSource::Start() {
  if (music) {
    E().Audio().SetMusicVolume(volume);
    Engine& e = E();
    if (!clip.empty() && !e.cfg.fixedStep) {
      e.resources.PrefetchClip(clip);
      if (!e.resources.ClipReady(clip)) {
        e.musicWait = {true, loop, playOnAwake, clip};
        return;
      }
    }
    if (!clip.empty()) E().Audio().SetMusic(clip, E().resources.LoadClip(clip).get(), loop);
    if (playOnAwake) Play();
  }
}

void AudioSource::PlayOneShot(const std::string& path) {
  auto c = E().resources.LoadClip(path);
  if (!c) return;  // a missing clip plays nothing
  std::string name = path;
  auto slash = name.rfind('/');
  // Only the part after the last slash is kept, so "a/b/door" is logged and played as "door".
  if (slash != std::string::npos) name = name.substr(slash + 1);
  E().soundLog.push_back({name, E().time});
  E().Audio().PlayOnce(name, c.get(), volume);
}

void AudioSource::Play() {
  if (music && E().musicWait.active) {
    E().musicWait = {true, loop, true, clip.empty() ? E().musicWait.clip : clip};
    E().Audio().SetMusicVolume(volume);
  } else if (music) {
    if (!clip.empty()) E().Audio().SetMusic(clip, E().resources.LoadClip(clip).get(), loop);
    E().Audio().SetMusicVolume(volume);
    E().Audio().PlayMusic();
  } else if (!clip.empty()) {
    PlayOneShot(clip);
  }
}

void AudioSource::Stop() {
  if (music) E().musicWait.play = false;
  if (music) E().Audio().StopMusic();
}

void AudioSource::SetVolume(float v) {
  volume = v;
  // For other sources the new volume applies from the next PlayOneShot.
  if (music) E().Audio().SetMusicVolume(v);
}

// ------------------------------------------------------------------ engine

Engine::Engine(EngineConfig c, Backend* b) : cfg(std::move(c)), backend(b), resources(cfg.assetsDir) {
  current_ = this;
}

Engine::~Engine() {
  // Steps and tweens hold plain pointers into the scene, so they go before the objects do. The
  // current engine is cleared only if it is this one, which leaves a newer engine in place.
  scheduler.Clear();
  tweens.Clear();
  scene.Clear();
  if (current_ == this) current_ = nullptr;
}

AudioOut& Engine::Audio() { return backend->Audio(); }

void Engine::AwakeAll() {
  // Collected first, because an Awake may change the scene while it is being walked. Behaviours
  // created during these calls are not in the list.
  std::vector<Behaviour*> all;
  scene.ForEach([&](GameObject* g) {
    for (auto& b : g->behaviours) all.push_back(b.get());
  });
  for (auto* b : all) b->Awake();
}

void Engine::Frame(double dt, const std::vector<InputEvent>& input) {
  current_ = this;
  time += dt;
  ++frame;
  if (musicWait.active && resources.ClipReady(musicWait.clip)) {
    musicWait.active = false;
    Audio().SetMusic(musicWait.clip, resources.LoadClip(musicWait.clip).get(), musicWait.loop);
    if (musicWait.play) Audio().PlayMusic();
  }
  scheduler.RunDue(time);
  for (auto& ev : input) {
    switch (ev.kind) {
      case InputEvent::Tap: Tap(ev.x, ev.y); break;
      case InputEvent::Key: Key(ev.key); break;
      case InputEvent::TextInput:
      case InputEvent::Paste: TypeText(ev.text); break;
      case InputEvent::Close:
      case InputEvent::Expose: break;
    }
  }
  // Start, then Update, for active enabled behaviours in scene order. The list is taken
  // once per frame (objects shown during the updates join next frame); one hidden or
  // disabled during the frame is skipped from then on.
  const uint64_t v = Scene::StructureVersion();
  if (v != frameVersion_) {
    frameBehaviours_.clear();
    scene.ForEachActive([&](GameObject* g) {
      for (auto& b : g->behaviours) frameBehaviours_.push_back(b.get());
    });
    frameVersion_ = v;
  }
  auto runnable = [&](Behaviour* b) {
    return b->enabled && (Scene::StructureVersion() == v || b->gameObject->activeInHierarchy());
  };
  for (size_t i = 0; i < frameBehaviours_.size(); ++i) {
    Behaviour* b = frameBehaviours_[i];
    if (!b->started && runnable(b)) {
      b->started = true;
      b->Start();
    }
  }
  for (size_t i = 0; i < frameBehaviours_.size(); ++i) {
    Behaviour* b = frameBehaviours_[i];
    if (runnable(b)) b->Update();
  }
  tweens.Update(time);
  if (backend) backend->Audio().Update();
}

Camera* Engine::MainCamera() const {
  const uint64_t v = Scene::StructureVersion();
  // A missing camera is cached too, so the search isn't repeated until the structure changes. The
  // first camera in scene order wins.
  if (v != cameraVersion_) {
    camera_ = nullptr;
    scene.ForEach([&](GameObject* g) {
      if (!camera_)
        if (auto* c = g->Get<Camera>()) camera_ = c;
    });
    cameraVersion_ = v;
  }
  return camera_;
}

// Narrows the ray to the stretch inside all three pairs of faces. For a box from -1 to 1 and a ray
// from z = -5 along +z, the z pair gives 4 to 6 and the hit is at 4.
static bool RayBox(const Ray& r, vec3 mn, vec3 mx, float& tHit) {
  float t0 = -1e30f, t1 = 1e30f;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to these faces can't be divided by its direction. It misses if it starts
    // outside them, and otherwise they set no limit.
    if (std::fabs(r.dir[i]) < 1e-12f) {
      if (r.origin[i] < mn[i] || r.origin[i] > mx[i]) return false;
      continue;
    }
    float a = (mn[i] - r.origin[i]) / r.dir[i];
    float b = (mx[i] - r.origin[i]) / r.dir[i];
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return false;
  }
  if (t1 < 0) return false;
  // A negative entry means the ray starts inside the box, so the exit point is used.
  tHit = t0 >= 0 ? t0 : t1;
  return true;
}

// The Möller–Trumbore test: u and v place the hit within the triangle. Only the size of det
// matters, so both faces can be hit; near 0 the ray is parallel or the triangle has no area.
static bool RayTri(const Ray& r, vec3 a, vec3 b, vec3 c, float& t) {
  vec3 e1 = b - a, e2 = c - a;
  vec3 p = glm::cross(r.dir, e2);
  float det = glm::dot(e1, p);
  if (std::fabs(det) < 1e-12f) return false;
  float inv = 1 / det;
  vec3 s = r.origin - a;
  float u = glm::dot(s, p) * inv;
  if (u < 0 || u > 1) return false;
  vec3 q = glm::cross(s, e1);
  float v = glm::dot(r.dir, q) * inv;
  if (v < 0 || u + v > 1) return false;
  t = glm::dot(e2, q) * inv;
  return t >= 0;
}

PickHit Engine::PickRoom(const Ray& ray) const {
  PickHit best;
  best.distance = 1e30f;
  const uint64_t v = Scene::StructureVersion();
  if (v != pickVersion_) {
    pickObjects_.clear();
    pickParent_.clear();
    std::vector<GameObject*> path;  // ancestors of the current object, with their indices
    std::vector<int> pathIdx;
    scene.ForEachActive([&](GameObject* g) {
      while (!path.empty() && path.back() != g->parent) {
        path.pop_back();
        pathIdx.pop_back();
      }
      pickParent_.push_back(g->parent && !path.empty() ? pathIdx.back() : -1);
      path.push_back(g);
      pathIdx.push_back(int(pickObjects_.size()));
      pickObjects_.push_back(g);
    });
    pickWorld_.resize(pickObjects_.size());
    pickWorldDone_.resize(pickObjects_.size());
    pickVersion_ = v;
  }
  // World matrices of the colliders' objects and their ancestors, each built once per pick.
  std::fill(pickWorldDone_.begin(), pickWorldDone_.end(), 0);
  auto world = [&](int i, auto&& self) -> const mat4& {
    if (!pickWorldDone_[i]) {
      int p = pickParent_[i];
      pickWorld_[i] = p < 0 ? pickObjects_[i]->WorldMatrix() : self(p, self) * pickObjects_[i]->LocalMatrix();
      pickWorldDone_[i] = 1;
    }
    return pickWorld_[i];
  };
  int bestPriority = INT_MIN;
  for (size_t i = 0; i < pickObjects_.size(); ++i) {
    GameObject* g = pickObjects_[i];
    if (!g->collider || !g->collider->enabled || g->collider->priority < bestPriority) continue;
    const bool outranks = g->collider->priority > bestPriority;
    mat4 w = world(int(i), world);
    if (g->collider->kind == ColliderKind::Box) {
      // Cheap rejection by a bounding sphere before the exact test in local space.
      vec3 c = vec3(w * vec4(g->collider->center, 1));
      float axes2 = glm::dot(vec3(w[0]), vec3(w[0])) + glm::dot(vec3(w[1]), vec3(w[1])) + glm::dot(vec3(w[2]), vec3(w[2]));
      float r = 0.5f * glm::length(g->collider->size) * std::sqrt(axes2);
      vec3 oc = c - ray.origin;
      float along = glm::dot(oc, ray.dir);
      float off2 = glm::dot(oc, oc) - along * along;
      if (off2 > r * r || along + r < 0 || (!outranks && along - r > best.distance)) continue;
    }
    mat4 inv = glm::inverse(w);
    Ray local{vec3(inv * vec4(ray.origin, 1)), vec3(inv * vec4(ray.dir, 0))};
    float len = glm::length(local.dir);
    if (len < 1e-12f) continue;
    local.dir /= len;
    float t = 0;
    bool hit = false;
    if (g->collider->kind == ColliderKind::Box) {
      vec3 h = g->collider->size * 0.5f;
      hit = RayBox(local, g->collider->center - h, g->collider->center + h, t);
    } else if (g->collider->mesh) {
      auto& m = *g->collider->mesh;
      float bestT = 1e30f;
      for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        float tt;
        if (RayTri(local, m.positions[m.indices[i]], m.positions[m.indices[i + 1]], m.positions[m.indices[i + 2]], tt) &&
            tt < bestT) {
          bestT = tt;
          hit = true;
        }
      }
      t = bestT;
    }
    if (!hit) continue;
    vec3 pLocal = local.origin + local.dir * t;
    vec3 pWorld = vec3(w * vec4(pLocal, 1));
    float d = glm::length(pWorld - ray.origin);
    if (outranks || d < best.distance) {
      best.distance = d;
      best.object = g;
      best.point = pWorld;
      bestPriority = g->collider->priority;
    }
  }
  if (!best.object) best.distance = 0;
  return best;
}

TapResult Engine::Tap(float px, float py) {
  current_ = this;
  TapResult res;
  UiLayout::Compute(scene, screen());
  GameObject* hit = UiLayout::HitTest(scene, screen(), px, py);
  if (hit) {
    res.ui = true;
    GameObject* target = UiLayout::ClickTarget(hit);
    res.hit = target;
    // Blocking is decided before anything is clicked. A blocked tap still reports its target and
    // still ends an edit in another field.
    res.blocked = isBlocker && (isBlocker(hit) || isBlocker(target));
    auto* field = target->Get<InputField>();
    if (focusedInput && focusedInput != field) {
      InputField* f = focusedInput;
      // Cleared before EndEdit, so code that EndEdit triggers finds no focused field.
      focusedInput = nullptr;
      f->EndEdit();
    }
    if (!res.blocked) {
      // An object with a button is treated as a button even if it also has a field. A button or
      // field that isn't interactable swallows the tap.
      if (auto* b = target->Get<Button>()) {
        if (b->interactable) target->Click();
      } else if (field) {
        if (field->interactable) {
          field->Focus();
          focusedInput = field;
        }
      } else {
        target->Click();
      }
    }
    return res;
  }
  // A tap outside the interface ends the edit and still goes on to the room.
  if (focusedInput) {
    InputField* f = focusedInput;
    focusedInput = nullptr;
    f->EndEdit();
  }
  Camera* cam = MainCamera();
  if (!cam) return res;
  PickHit h = PickRoom(cam->ScreenRay(screen(), px, py));
  if (h.object) {
    res.hit = h.object;
    h.object->Click();
  }
  return res;
}

void Engine::Key(int key) {
  if (focusedInput) {
    if (key == Keys::Backspace) focusedInput->Backspace();
    else if (key == Keys::Enter) focusedInput->NewLine();
    else if (key == Keys::Escape || key == Keys::Tab) {
      InputField* f = focusedInput;
      focusedInput = nullptr;
      f->EndEdit();
      // Escape also closes what the field sits on, as it would without the field.
      if (key == Keys::Escape && onKey) onKey(key);
    }
    return;
  }
  if (onKey) onKey(key);
}

void Engine::TypeText(const std::string& s) {
  if (focusedInput) focusedInput->TypeText(s);
}

double Engine::IdleFor() const {
  if (tweens.Active() > 0) return 0;
  double next = scheduler.NextDue();
  if (musicWait.active) next = std::min(next, time + 0.02);  // look again soon
  // The caret blinks on every half second of the clock.
  if (focusedInput && focusedInput->focused()) next = std::min(next, (std::floor(time * 2) + 1) / 2);
  return std::max(0.0, next - time);
}

// ------------------------------------------------------------------ frame pacing

namespace {

struct Signer {
  std::vector<uint8_t>& out;
  template <class T>
  void Pod(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    out.insert(out.end(), p, p + sizeof v);
  }
  void Str(const std::string& s) {
    Pod(s.size());
    out.insert(out.end(), s.begin(), s.end());
  }
};

// Every field of what a frame draws is signed: these mirrors trip when one is added.
struct MaterialFields {
  vec4 color;
  std::string texture;
  vec3 emissive;
  bool unlit, doubleSided;
  float tile;
};
static_assert(sizeof(Material) == sizeof(MaterialFields), "a Material field was added: sign it in FrameSignature");
struct RendererFields {
  Prim prim;
  vec3 size;
  std::shared_ptr<MeshData> mesh;
  Material material;
  bool visible;
  bool background;
  std::shared_ptr<MeshData> lightMesh;
  std::string lightMap;
};
static_assert(sizeof(Renderer) == sizeof(RendererFields), "a Renderer field was added: sign it in FrameSignature");
struct DrawUIFields {
  DrawUI::Kind kind;
  float x, y, w, h;
  vec4 color;
  std::string sprite;
  bool preserveAspect;
  float cornerRadius;
  std::string text;
  float fontPx;
  int align;
  bool wrap;
  int face;
  float lineSpacing;
  bool clip;
  float lineWidth;
};
static_assert(sizeof(DrawUI) == sizeof(DrawUIFields), "a DrawUI field was added: sign it in FrameSignature");
static_assert(std::has_unique_object_representations_v<DrawLight> ||
                  sizeof(DrawLight) == sizeof(int) + 11 * sizeof(float),
              "DrawLight is signed as bytes: keep it free of padding");

}  // namespace

void FrameSignature(const FrameDraw& f, std::vector<uint8_t>& out) {
  out.clear();
  Signer s{out};
  s.Pod(f.screenW);
  s.Pod(f.screenH);
  s.Pod(f.view);
  s.Pod(f.proj);
  s.Pod(f.cameraPos);
  s.Pod(f.clearColor);
  s.Pod(f.ambient);
  s.Pod(f.lights.size());
  for (const DrawLight& l : f.lights) s.Pod(l);
  for (const auto* list : {&f.opaque, &f.transparent}) {
    s.Pod(list->size());
    for (const Draw3D& d : *list) {
      s.Pod(d.model);
      s.Pod(d.renderer);
      if (!d.renderer) continue;
      const Renderer& r = *d.renderer;
      s.Pod(r.prim);
      s.Pod(r.size);
      s.Pod(r.mesh.get());
      s.Pod(r.visible);
      s.Pod(r.background);
      s.Pod(r.lightMesh.get());
      s.Str(r.lightMap);
      const Material& m = r.material;
      s.Pod(m.color);
      s.Str(m.texture);
      s.Pod(m.emissive);
      s.Pod(m.unlit);
      s.Pod(m.doubleSided);
      s.Pod(m.tile);
    }
  }
  s.Pod(f.ui.size());
  for (const DrawUI& d : f.ui) {
    s.Pod(d.kind);
    s.Pod(d.x);
    s.Pod(d.y);
    s.Pod(d.w);
    s.Pod(d.h);
    s.Pod(d.color);
    s.Str(d.sprite);
    s.Pod(d.preserveAspect);
    s.Pod(d.cornerRadius);
    s.Str(d.text);
    s.Pod(d.fontPx);
    s.Pod(d.align);
    s.Pod(d.wrap);
    s.Pod(d.face);
    s.Pod(d.lineSpacing);
    s.Pod(d.clip);
    s.Pod(d.lineWidth);
  }
}

bool FramePacer::ShouldDraw(const FrameDraw& frame, bool force) {
  FrameSignature(frame, cur_);
  const bool changed = cur_.size() != last_.size() || std::memcmp(cur_.data(), last_.data(), cur_.size()) != 0;
  if (!changed && !force) {
    ++still_;
    ++skipped;
    return false;
  }
  if (changed) still_ = 0;
  last_.swap(cur_);
  ++drawn;
  return true;
}

double FramePacer::SleepFor(const Engine& e) const {
  // Right after a change the next frame often changes too (an Update that animates):
  // keep to the display's rate until two frames in a row showed nothing new.
  if (still_ < 2) return 0;
  return std::min(kMaxSleep, e.IdleFor());
}

// ------------------------------------------------------------------ drawing

// The box a draw's shape fills in its own space (every primitive fits inside its box);
// false for a mesh of unknown bounds.
static bool LocalBox(const Renderer& r, vec3& centre, vec3& half) {
  if (r.prim == Prim::Mesh) {
    if (!r.mesh || !r.mesh->bounded) return false;
    centre = 0.5f * (r.mesh->lo + r.mesh->hi);
    half = 0.5f * (r.mesh->hi - r.mesh->lo);
    return true;
  }
  centre = vec3(0);
  half = 0.5f * glm::abs(r.size);
  return true;
}

// The sphere round a draw in the world; false when unknown (such a draw is never culled).
static bool WorldSphere(const Draw3D& d, vec3& c, float& r) {
  vec3 lc, half;
  if (!LocalBox(*d.renderer, lc, half)) return false;
  const vec3 scale(glm::length(vec3(d.model[0])), glm::length(vec3(d.model[1])), glm::length(vec3(d.model[2])));
  c = vec3(d.model * vec4(lc, 1.0f));
  r = glm::length(half * scale);
  return true;
}

// The axis-aligned box round a draw's own box (long walls and slabs stay thin).
static bool WorldBox(const Draw3D& d, vec3& c, vec3& ext) {
  vec3 lc, half;
  if (!LocalBox(*d.renderer, lc, half)) return false;
  c = vec3(d.model * vec4(lc, 1.0f));
  ext = vec3(0);
  for (int k = 0; k < 3; ++k) ext += glm::abs(vec3(d.model[k])) * half[k];
  return true;
}

// Drops draws whose bounding sphere lies wholly outside the four side planes of the view.
static void CullOutsideView(FrameDraw& out) {
  mat4 vp = out.proj * out.view;
  vec4 planes[4];
  for (int i = 0; i < 2; ++i) {
    vec4 row(vp[0][i], vp[1][i], vp[2][i], vp[3][i]);
    vec4 w(vp[0][3], vp[1][3], vp[2][3], vp[3][3]);
    planes[2 * i] = w + row;
    planes[2 * i + 1] = w - row;
  }
  for (auto& p : planes) p /= glm::length(vec3(p));
  auto outside = [&](const Draw3D& d) {
    vec3 c;
    float r;
    if (!WorldSphere(d, c, r)) return false;
    for (auto& p : planes)
      if (glm::dot(vec3(p), c) + p.w < -r) return true;
    return false;
  };
  out.opaque.erase(std::remove_if(out.opaque.begin(), out.opaque.end(), outside), out.opaque.end());
  out.transparent.erase(std::remove_if(out.transparent.begin(), out.transparent.end(), outside), out.transparent.end());
}

// Distance from p to the surface of a draw's shape (its box, or its sphere), from inside
// when p is within it; meshes count from their origin.
static float SurfaceDistance(const Draw3D& d, vec3 p) {
  const Renderer& r = *d.renderer;
  const vec3 c = vec3(d.model[3]);
  if (r.prim == Prim::Mesh) return glm::length(p - c);
  vec3 axis[3];
  vec3 half;
  for (int i = 0; i < 3; ++i) {
    float len = glm::length(vec3(d.model[i]));
    axis[i] = len > 1e-6f ? vec3(d.model[i]) / len : vec3(0);
    half[i] = 0.5f * std::abs(r.size[i]) * len;
  }
  if (r.prim == Prim::Plane) half.y = 0;
  vec3 q{glm::dot(p - c, axis[0]), glm::dot(p - c, axis[1]), glm::dot(p - c, axis[2])};
  if (r.prim == Prim::Sphere) {
    float rad = std::max(half.x, std::max(half.y, half.z));
    return std::abs(glm::length(q) - rad);
  }
  vec3 out = glm::max(glm::abs(q) - half, vec3(0));
  float o = glm::length(out);
  if (o > 0) return o;
  return std::min(half.x - std::abs(q.x), std::min(half.y - std::abs(q.y), half.z - std::abs(q.z)));
}

// What cannot show: specks under a pixel across, and, seen from far outside the station,
// what stands within an area's walls (its roof and walls hide it).
static void CullUnseen(FrameDraw& out, const bake::Bake* b) {
  constexpr float kFarOutside = 40.0f, kInset = 0.05f, kSpeckPixels = 0.5f;
  const vec3 cam = out.cameraPos;
  bool farOutside = b && !b->areas.empty();
  if (b)
    for (const auto& a : b->areas) {
      vec3 gap = glm::max(glm::max(a.lo - cam, cam - a.hi), vec3(0));
      if (glm::length(gap) < kFarOutside) farOutside = false;
    }
  const float pixelsPerUnit = out.proj[1][1] * 0.5f * float(out.screenH);  // at distance 1
  auto unseen = [&](const Draw3D& d) {
    vec3 c;
    float r;
    if (!WorldSphere(d, c, r)) return false;
    const float dist = glm::length(c - cam);
    if (dist > r && r / dist * pixelsPerUnit < kSpeckPixels) return true;
    if (farOutside)
      for (const auto& a : b->areas)
        if (glm::all(glm::greaterThanEqual(c - r, a.lo + kInset)) && glm::all(glm::lessThanEqual(c + r, a.hi - kInset)))
          return true;
    return false;
  };
  out.opaque.erase(std::remove_if(out.opaque.begin(), out.opaque.end(), unseen), out.opaque.end());
  out.transparent.erase(std::remove_if(out.transparent.begin(), out.transparent.end(), unseen), out.transparent.end());
}

static void AssignAreas(FrameDraw& out, const bake::Bake& bake) {
  constexpr float kInset = 0.05f, kShell = 1.0f, kCell = 3.0f, kNear = 0.3f;
  // Each opaque shape goes with an area: with its inside when it stands wholly within the
  // room, else with its shell (walls, roof, hull) when it lies within a step of it. Each
  // group's bounds grow round the boxes of its shapes. Shells come first, then the insides,
  // each split into cells of a few metres across the floor (by a shape's centre), so that a
  // room seen through a window or a door draws what lies behind the opening and no more.
  const size_t n = bake.areas.size();
  std::vector<size_t> first(n + 1, n);
  std::vector<int> cellsX(n), cellsZ(n);
  for (size_t i = 0; i < n; ++i) {
    const vec3 size = bake.areas[i].hi - bake.areas[i].lo;
    cellsX[i] = std::clamp(int(std::ceil(size.x / kCell)), 1, 16);
    cellsZ[i] = std::clamp(int(std::ceil(size.z / kCell)), 1, 16);
    first[i + 1] = first[i] + size_t(cellsX[i] * cellsZ[i]);
  }
  out.areas.assign(first[n], {vec3(1e30f), vec3(-1e30f)});
  for (size_t i = 0; i < n; ++i) out.areas[i].shell = 1;
  // The camera's own room (within a step of it) is drawn first whole: it is in view anyway.
  const vec3 cam = out.cameraPos;
  for (size_t i = 0; i < n; ++i) {
    const auto& a = bake.areas[i];
    if (!glm::all(glm::greaterThanEqual(cam, a.lo - kNear)) || !glm::all(glm::lessThanEqual(cam, a.hi + kNear))) continue;
    out.areas[i].around = 1;
    for (size_t g = first[i]; g < first[i + 1]; ++g) out.areas[g].around = 1;
  }
  auto cellOf = [&](size_t i, vec3 c) {
    const auto& a = bake.areas[i];
    const vec3 t = (c - a.lo) / glm::max(a.hi - a.lo, vec3(1e-3f));
    const int x = std::clamp(int(t.x * float(cellsX[i])), 0, cellsX[i] - 1);
    const int z = std::clamp(int(t.z * float(cellsZ[i])), 0, cellsZ[i] - 1);
    return first[i] + size_t(x * cellsZ[i] + z);
  };
  for (Draw3D& d : out.opaque) {
    vec3 c, ext;
    if (d.renderer->background || !WorldBox(d, c, ext)) continue;
    auto within = [&](vec3 lo, vec3 hi) {
      return glm::all(glm::greaterThanEqual(c - ext, lo)) && glm::all(glm::lessThanEqual(c + ext, hi));
    };
    for (size_t i = 0; i < n; ++i) {
      const auto& a = bake.areas[i];
      size_t g;
      if (within(a.lo + kInset, a.hi - kInset)) g = cellOf(i, c);
      else if (within(a.lo - kShell, a.hi + kShell)) g = i;
      else continue;
      d.area = int(g);
      out.areas[g].lo = glm::min(out.areas[g].lo, c - ext);
      out.areas[g].hi = glm::max(out.areas[g].hi, c + ext);
      break;
    }
  }
}

static void CollectDraws(GameObject* g, const mat4& parentM, FrameDraw& out, vec3 camPos) {
  // Returning here drops the whole subtree, children included, and the same goes for interface
  // elements.
  if (!g->activeSelf()) return;
  if (g->rect) return;  // interface elements are drawn by the canvas pass
  mat4 m = parentM * g->LocalMatrix();
  if (g->renderer && g->renderer->visible && g->renderer->prim != Prim::None) {
    Draw3D d{g->renderer.get(), m};
    // Almost solid counts as solid, so alpha 0.9995 keeps the cheaper front-to-back drawing.
    if (g->renderer->material.color.a < 0.999f)
      out.transparent.push_back(d);
    else
      out.opaque.push_back(d);
  }
  if (g->light) {
    DrawLight l;
    l.kind = g->light->kind == Light::Directional ? 0 : 1;
    l.position = vec3(m[3]);
    // A light shines along its object's own +z axis; normalizing removes the scale.
    l.direction = glm::normalize(vec3(m * vec4(0, 0, 1, 0)));
    l.color = g->light->color;
    l.intensity = g->light->intensity;
    l.range = g->light->range;
    out.lights.push_back(l);
  }
  for (auto* c : g->children) CollectDraws(c, m, out, camPos);
}

void Engine::BuildFrame(FrameDraw& out) {
  out = FrameDraw{};
  out.screenW = int(cfg.screen.x);
  out.screenH = int(cfg.screen.y);
  Camera* cam = MainCamera();
  if (cam) {
    out.view = cam->View();
    out.proj = cam->Projection(screen());
    out.cameraPos = cam->gameObject->WorldPosition();
    out.clearColor = cam->background;
    out.ambient = cam->ambient;
    // What moves takes live light: in a baked room, the ambient of the area it is in.
    if (const bake::Bake* b = bake::Loaded()) out.ambient = bake::AmbientAt(*b, out.cameraPos, cam->ambient);
  }
  for (auto* r : scene.Roots()) CollectDraws(r, mat4(1.0f), out, out.cameraPos);
  // Inside a baked area the sun is shut out by the walls: what moves takes the lamps alone,
  // as the baked surfaces round it do.
  if (const bake::Bake* b = bake::Loaded(); b && cam) {
    const vec3 p = out.cameraPos;
    bool inside = false;
    for (auto& a : b->areas)
      inside = inside || (p.x >= a.lo.x && p.x <= a.hi.x && p.y >= a.lo.y && p.y <= a.hi.y && p.z >= a.lo.z && p.z <= a.hi.z);
    if (inside)
      out.lights.erase(std::remove_if(out.lights.begin(), out.lights.end(), [](const DrawLight& l) { return l.kind == 0; }),
                       out.lights.end());
  }
  vec3 cp = out.cameraPos;
  if (cam) CullOutsideView(out);
  if (cam) CullUnseen(out, bake::Loaded());
  if (const bake::Bake* b = bake::Loaded(); cam && b) AssignAreas(out, *b);
  // Nearest surface first, so the depth test rejects hidden surfaces before they are shaded.
  // What encloses the camera (a dome) counts from its inner side: it is drawn last, behind
  // the room, not first under it.
  {
    std::vector<std::pair<float, Draw3D>> keyed;
    keyed.reserve(out.opaque.size());
    for (const Draw3D& d : out.opaque) keyed.push_back({SurfaceDistance(d, cp), d});
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i) out.opaque[i] = keyed[i].second;
  }
  std::sort(out.transparent.begin(), out.transparent.end(), [&](const Draw3D& a, const Draw3D& b) {
    return glm::length(vec3(a.model[3]) - cp) > glm::length(vec3(b.model[3]) - cp);
  });
  UiLayout::Compute(scene, screen());
  for (GameObject* g : UiLayout::DrawOrder(scene)) {
    PixelRect pr = UiLayout::ToPixels(g, screen());
    Canvas* cv = UiLayout::CanvasOf(g);
    float scale = cv ? cv->ScaleFactor(screen()) : 1.0f;
    if (auto* im = g->Get<Image>(); im && im->enabled) {
      DrawUI d;
      d.kind = DrawUI::Rect;
      d.x = pr.x; d.y = pr.y; d.w = pr.w; d.h = pr.h;
      d.color = im->color;
      d.sprite = im->sprite;
      d.preserveAspect = im->preserveAspect;
      d.cornerRadius = im->cornerRadius * scale;
      if (d.color.a > 0.001f) out.ui.push_back(d);
    }
    auto drawText = [&](const std::string& s, const Text* t, vec4 color) {
      DrawUI d;
      d.kind = DrawUI::Text;
      d.x = pr.x + t->padding.x * scale;
      d.y = pr.y + t->padding.y * scale;
      d.w = std::max(0.0f, pr.w - (t->padding.x + t->padding.z) * scale);
      d.h = std::max(0.0f, pr.h - (t->padding.y + t->padding.w) * scale);
      d.text = s;
      d.color = color;
      d.fontPx = t->fontSize * scale;
      d.align = t->alignment;
      d.wrap = t->wrap;
      d.face = t->face < 0 ? uiFace : t->face;
      d.lineSpacing = t->lineSpacing;
      d.clip = t->clip;
      out.ui.push_back(d);
    };
    if (auto* t = g->Get<Text>(); t && t->enabled && !t->text.empty()) drawText(t->text, t, t->color);
    if (auto* f = g->Get<InputField>(); f && f->enabled) {
      if (auto* t = g->Get<Text>()) {
        std::string s = f->text;
        vec4 c = t->color;
        if (s.empty() && !f->focused()) {
          s = f->placeholder;
          c.a *= 0.45f;
        }
        if (f->focused() && (int(time * 2) % 2 == 0)) s += "|";
        if (!s.empty()) drawText(s, t, c);
      }
    }
    if (auto* o = g->Get<Outline>(); o && o->enabled) {
      DrawUI d;
      d.kind = DrawUI::Outline;
      d.x = pr.x; d.y = pr.y; d.w = pr.w; d.h = pr.h;
      d.color = o->color;
      d.lineWidth = o->width * scale;
      out.ui.push_back(d);
    }
  }
}

}  // namespace lr#include "platform/light_bake.h"

