#include "platform/app.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <signal.h>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <functional>
#include <regex>
#include <set>

#include "platform/crash.h"
#include "platform/device.h"
#include "platform/json_text.h"
#include "platform/light_bake.h"
#include "platform/scene_loader.h"

namespace lr {

// A whole decimal number within [lo, hi]; anything else (empty, trailing text, out of
// range, too large for a long) is refused.
static bool ParseInt(const std::string& s, int& out, long lo, long hi) {
  if (s.empty() || s.find_first_not_of("+-0123456789") != std::string::npos) return false;
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (*end || errno == ERANGE || v < lo || v > hi) return false;
  out = int(v);
  return true;
}

namespace {

volatile std::sig_atomic_t gStop = 0;

void OnStopSignal(int) { gStop = 1; }

}  // namespace

void InstallStopSignals() {
#ifndef __EMSCRIPTEN__
  struct sigaction sa {};
  sa.sa_handler = OnStopSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a read of the script waiting for a line returns
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &sa, nullptr);
#endif
}

bool StopRequested() { return gStop != 0; }

namespace {

// Screens and safe areas beyond this are no phone or tablet, and would overflow the frame
// buffers' sizes.
constexpr long kMaxScreen = 16384;

struct OptionHelp {
  const char* option;
  const char* meaning;
};

// The README's table says the same.
const OptionHelp kOptionHelp[] = {
    {"--data-dir DIR", "where the save file, analytics log and crash reports live (default $XDG_DATA_HOME/lockroom, else ~/.local/share/lockroom when the home folder exists)"},
    {"--assets DIR", "the game's data (default: beside the program, build/assets or <prefix>/share/lockroom)"},
    {"--screen WxH", "logical screen in pixels, 16 to 16384 each (default 750x1334)"},
    {"--platform desktop|ios|android", "which device to behave as"},
    {"--safe-area-height H", "safe-area height for notched screens, 0 to the screen height"},
    {"--system-lang N", "the system language the device reports, 0 to 42 (6, 10, 22, 23, 40, ...)"},
    {"--language-no N", "override the scene's language setting: 0 follows the system language, 1 Japanese, 2 English, 3 Chinese, 4 Korean"},
    {"--headless", "no window and no sound device; a fixed 1/60 s clock"},
    {"--script FILE", "run a driver script (- for standard input), one JSON answer per line"},
    {"--scene FILE", "another scene index under scene/ (demo_index.json is the engine demo)"},
    {"--help", "print this and exit"},
    {"--version", "print the version and exit"},
};

}  // namespace

std::string Usage() {
  std::string u = "usage: lockroom [options]\n\n";
  size_t w = 0;
  for (const auto& h : kOptionHelp) w = std::max(w, std::string(h.option).size());
  for (const auto& h : kOptionHelp) {
    std::string o = h.option;
    u += "  " + o + std::string(w + 2 - o.size(), ' ') + h.meaning + "\n";
  }
  return u;
}

std::string VersionText() { return std::string("lockroom ") + LOCKROOM_VERSION + "\n"; }

bool ParseOptions(int argc, char** argv, AppOptions& o, std::string& error) {
  bool safeAreaGiven = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&](std::string& v) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      v = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--data-dir") {
      if (!next(o.dataDir)) return false;
      if (o.dataDir.empty()) {
        error = "--data-dir needs a folder (got an empty one)";
        return false;
      }
    } else if (a == "--assets") {
      if (!next(o.assetsDir)) return false;
    } else if (a == "--scene") {
      if (!next(o.sceneIndex)) return false;
      if (o.sceneIndex.find('/') != std::string::npos || o.sceneIndex.find("..") != std::string::npos) {
        error = "--scene expects a file name under assets/scene/";
        return false;
      }
    } else if (a == "--script") {
      if (!next(o.script)) return false;
    } else if (a == "--screen") {
      if (!next(v)) return false;
      auto x = v.find('x');
      if (x == std::string::npos || !ParseInt(v.substr(0, x), o.screenW, 16, kMaxScreen) ||
          !ParseInt(v.substr(x + 1), o.screenH, 16, kMaxScreen)) {
        error = "--screen expects WxH, each from 16 to 16384, for example 750x1334 (got \"" + v + "\")";
        return false;
      }
    } else if (a == "--platform") {
      if (!next(v)) return false;
      if (v == "desktop") o.platform = Platform::Desktop;
      else if (v == "ios") o.platform = Platform::IOS;
      else if (v == "android") o.platform = Platform::Android;
      else {
        error = "--platform expects desktop, ios or android";
        return false;
      }
    } else if (a == "--safe-area-height") {
      int h;
      if (!next(v) || !ParseInt(v, h, 0, kMaxScreen)) {
        error = "--safe-area-height expects a number of pixels from 0 to the screen height (got \"" + v + "\")";
        return false;
      }
      o.safeAreaHeight = float(h);
      safeAreaGiven = true;
    } else if (a == "--system-lang") {
      if (!next(v) || !ParseInt(v, o.systemLang, 0, SystemLanguage::Unknown)) {
        error = "--system-lang expects a language number from 0 to 42 (got \"" + v + "\")";
        return false;
      }
    } else if (a == "--language-no") {
      if (!next(v) || !ParseInt(v, o.languageNo, 0, 4)) {
        error = "--language-no expects 0 (the system language) to 4 (got \"" + v + "\")";
        return false;
      }
    } else if (a == "-h" || a == "--help") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else {
      error = "unknown option " + a + " (lockroom --help lists them)";
      return false;
    }
  }
  if (safeAreaGiven && o.safeAreaHeight > float(o.screenH)) {
    error = "--safe-area-height " + std::to_string(int(o.safeAreaHeight)) + " is taller than the screen (" +
            std::to_string(o.screenH) + ")";
    return false;
  }
  if (o.dataDir.empty()) o.dataDir = Device::DefaultDataDir(&o.dataDirProblem);
  if (o.assetsDir.empty()) {
    if (const char* env = std::getenv("LOCKROOM_ASSETS"); env && *env) o.assetsDir = env;
    else o.assetsDir = Device::DefaultAssetsDir();
  }
  return true;
}

App::App(AppOptions o, GameFactory f) : options(std::move(o)), factory_(std::move(f)) {}

App::~App() {
  Shutdown();
  if (backend) backend->Close();
  Device::ReleaseDataDir();
}

bool App::Open(std::string* error, int* status) {
  if (status) *status = 3;
  // Before anything is written there: a second game on the folder writes nothing.
  if (!options.dataDir.empty()) {
    Device::MakeDirs(options.dataDir);
    std::string why;
    if (!Device::LockDataDir(options.dataDir, &why)) {
      // Driven without a window, the game stops; a window says so and plays on keeping nothing.
      if (options.headless) {
        if (error) *error = why;
        if (status) *status = 4;
        return false;
      }
      std::fprintf(stderr, "lockroom: %s; this window keeps no progress\n", why.c_str());
      options.dataDirTaken = options.dataDir;
      options.dataDir.clear();
    }
  } else {
    std::fprintf(stderr, "warning: no folder for saves (%s): progress is not kept\n", options.dataDirProblem.c_str());
  }
  // The title's scene files are read and parsed while the window and its GL context open
  // (not in a page: its module has no threads, and a throw there ends it).
#if !defined(__EMSCRIPTEN__)
  if (Windowed()) {
    LoadErrors ignored;  // Launch plans again and reports
    std::vector<std::string> files;
    std::vector<size_t> part;
    PlanScenes(&files, &part, ignored);
    std::vector<std::string> paths;
    for (size_t i = 0; i < files.size(); ++i)
      if (part[i] == 0) paths.push_back(options.assetsDir + "/scene/" + files[i]);
    try {
      parsing_ = std::async(std::launch::async, [paths] {
        std::vector<ParsedAhead> out;
        for (const std::string& p : paths) {
          ParsedAhead a;
          a.path = p;
          jsontext::Error e;
          if (auto text = Device::ReadFile(p, nullptr, jsontext::kMaxFileBytes)) a.ok = jsontext::ParseText(*text, &a.tree, &e);
          out.push_back(std::move(a));
        }
        return out;
      });
    } catch (...) {
      // no thread to be had: Launch reads them itself
    }
  }
#endif
  backend = options.headless ? MakeHeadlessBackend() : MakeGlBackend();
  BackendConfig bc;
  bc.screenW = options.screenW;
  bc.screenH = options.screenH;
  bc.cacheDir = options.dataDir.empty() ? "" : options.dataDir + "/shader_cache";
  if (!backend->Open(bc, error)) return false;
  if (!options.dataDir.empty()) InstallCrashReporter(options.dataDir);
  Launch();
  // An index that cannot be read leaves nothing to play: say so instead of an empty room.
  if (engine->scene.Roots().empty()) {
    if (error) *error = "nothing to play: no object loaded from scene/" + options.sceneIndex;
    return false;
  }
  return true;
}

bool App::Windowed() const { return !options.headless && options.script.empty(); }

void App::PlanScenes(std::vector<std::string>* files, std::vector<size_t>* part, LoadErrors& errs,
                     std::vector<std::string>* titleFiles) const {
  const std::string indexLabel = "scene/" + options.sceneIndex;
  std::string why;
  if (auto text = Device::ReadFile(options.assetsDir + "/" + indexLabel, &why, jsontext::kMaxFileBytes))
    ParseSceneIndex(*text, indexLabel, files, errs);
  else
    errs.list.push_back(indexLabel + ": cannot read the file: " + why);
  part->assign(files->size(), 0);
  if (!Windowed() || (backend && !backend->IsWindow())) return;
  std::vector<PlayPart> parts;
  const std::string orderLabel = "settings/play_order.json";
  if (auto text = Device::ReadFile(options.assetsDir + "/" + orderLabel, nullptr, jsontext::kMaxFileBytes)) {
    ParsePlayOrder(*text, orderLabel, &parts, errs);
    *part = PartOfEach(parts, *files);
    if (titleFiles && !parts.empty()) *titleFiles = parts[0].files;
  }
}

void App::Launch() {
  auto& f = Device::Facts();
  f.screenW = options.screenW;
  f.screenH = options.screenH;
  f.safeAreaHeight = options.safeAreaHeight;
  f.platform = options.platform;
  f.systemLanguage = options.systemLang;
  f.dataDir = options.dataDir;
  f.dataDirTaken = options.dataDirTaken;
  EngineConfig ec;
  ec.assetsDir = options.assetsDir;
  ec.screen = {float(options.screenW), float(options.screenH)};
  ec.fixedStep = !options.script.empty() || options.headless;
  engine = std::make_unique<Engine>(ec, backend.get());
  engine->analytics = std::make_unique<Analytics>(options.dataDir);
  Engine* e = engine.get();
  engine->analytics->SetClock([e] { return e->time; });
  LoadErrors errs;
  // The scene files of the index; in a window those of the title's part of the order of
  // play come first, the others wait for LoadNextPart in that order.
  later_.clear();
  rootsOfFile_.clear();
  drawnOnce_ = false;
  std::vector<std::string> files;
  std::vector<size_t> part;
  std::vector<std::string> titleFiles;
  PlanScenes(&files, &part, errs, &titleFiles);
  std::vector<ParsedAhead> ahead;
  if (parsing_.valid()) ahead = parsing_.get();
  rootsOfFile_.assign(files.size(), 0);
  for (size_t i = 0; i < files.size(); ++i) {
    if (part[i] > 0) {
      later_.push_back({files[i], i});
      continue;
    }
    const size_t before = engine->scene.Roots().size();
    const std::string path = options.assetsDir + "/scene/" + files[i];
    auto a = std::find_if(ahead.begin(), ahead.end(), [&](const ParsedAhead& p) { return p.path == path && p.ok; });
    if (a != ahead.end()) LoadSceneTree(engine->scene, a->tree, SceneFileLabel(path), errs);
    else LoadSceneFile(engine->scene, path, errs);  // read here, and any fault reported
    rootsOfFile_[i] = engine->scene.Roots().size() - before;
  }
  std::stable_sort(later_.begin(), later_.end(),
                   [&](const LaterFile& a, const LaterFile& b) { return part[a.index] < part[b.index]; });
  ResolveReferences(engine->scene, errs, Loading());
  const int baked = bake::ApplyFromAssets(engine->scene, options.assetsDir, options.sceneIndex, Loading());
  // A window's first frame (the title, the station from outside) needs the light page of
  // what lies outside the rooms first: it decodes while the game starts.
  // So do the room's pictures the title's part of the order of play names (those its scene
  // files draw with), in scene order.
  if (backend->IsWindow()) {
    std::vector<std::string> first;
    if (const bake::Bake* b = bake::Loaded(); baked > 0 && b && b->pages > 0) first.push_back(bake::PagePath(0));
    std::vector<std::regex> patterns;
    for (const std::string& p : titleFiles) try {
        patterns.emplace_back(p, std::regex::ECMAScript | std::regex::optimize);
      } catch (const std::regex_error&) {
        errs.list.push_back("settings/play_order.json: \"" + p + "\" is no pattern");
      }
    std::vector<std::string> drawn;
    std::set<std::string> seen;
    engine->scene.ForEach([&](GameObject* g) {
      if (g->renderer && !g->renderer->material.texture.empty() && seen.insert(g->renderer->material.texture).second)
        drawn.push_back(g->renderer->material.texture);
    });
    for (const std::string& t : drawn) {
      const std::string file = t + (t.find('.') == std::string::npos ? ".png" : "");
      if (std::any_of(patterns.begin(), patterns.end(), [&](const std::regex& r) { return std::regex_search(file, r); }))
        first.push_back(t);
    }
    if (!first.empty()) engine->resources.PrefetchPictures(first);
  }
  loadErrors = errs.Joined();
  if (!errs.ok()) {
    // The room still runs with what loaded; the developer sees every fault.
    for (auto& line : errs.list) std::fprintf(stderr, "scene: %s\n", line.c_str());
  }
  hooks = DriverHooks{};
  if (factory_) game = factory_();
  if (game) game->Start(*engine, options, hooks);
  engine->AwakeAll();
  // The first frame starts every behaviour before the first tap.
  engine->Frame(0);
}

void App::LoadNextPart() {
  Scene& scene = engine->scene;
  LoadErrors errs;
  std::vector<Behaviour*> woken;
  std::function<void(GameObject*)> walk = [&](GameObject* g) {
    for (auto& b : g->behaviours) woken.push_back(b.get());
    for (GameObject* c : g->children) walk(c);
  };
  // A file whose behaviours refer to a file still to come takes that one along in the same
  // pass: a behaviour wakes with its references set.
  for (bool more = true; more && Loading();) {
    const LaterFile next = later_.front();
    later_.erase(later_.begin());
    const size_t from = scene.Roots().size();
    LoadSceneFile(scene, options.assetsDir + "/scene/" + next.file, errs);
    // Its roots stand where they would had every file loaded at once (behaviours run in that order).
    size_t at = 0;
    for (size_t k = 0; k < next.index; ++k) at += rootsOfFile_[k];
    const size_t added = scene.Roots().size() - from;
    scene.MoveRoots(from, at);
    rootsOfFile_[next.index] = added;
    for (size_t r = at; r < at + added; ++r) walk(scene.Roots()[r]);
    // References into this file resolve now; those into files still to come wait for them,
    // and the last file reports every one that found nothing.
    ResolveReferences(scene, errs, Loading());
    const std::vector<Behaviour*> waiting = WaitingOwners(scene);
    more = std::any_of(waiting.begin(), waiting.end(),
                       [&](Behaviour* b) { return std::find(woken.begin(), woken.end(), b) != woken.end(); });
  }
  bake::ApplyLoaded(scene, options.assetsDir, Loading());
  for (Behaviour* b : woken) b->Awake();
  for (auto& line : errs.list) std::fprintf(stderr, "scene: %s\n", line.c_str());
  if (!errs.ok()) loadErrors += (loadErrors.empty() ? "" : "\n") + errs.Joined();
}

void App::FinishLoading() {
  while (Loading()) LoadNextPart();
}

void App::Shutdown() {
  // The game goes first because Start() gave it a reference to the engine. A second call finds
  // both pointers null and does nothing, so the destructor can follow an explicit Shutdown().
  if (game) game->Shutdown();
  game.reset();
  engine.reset();
}

void App::Restart() {
  Shutdown();
  Launch();
}

void App::Step(int frames) {
  for (int i = 0; i < frames; ++i) engine->Frame(1.0 / 60.0);
}

App::Pass App::LoopPass(double dt) {
  Pass p;
  std::vector<InputEvent>& events = loopEvents_;
  events.clear();
  backend->Poll(events);
  bool expose = false;
  for (auto& ev : events) {
    if (ev.kind == InputEvent::Close) p.close = true;
    if (ev.kind == InputEvent::Expose) expose = true;
  }
  if (p.close) return p;
  // What the player does may reach any part of the station: the rest loads first.
  if (Loading() && std::any_of(events.begin(), events.end(), [](const InputEvent& ev) {
        return ev.kind != InputEvent::Expose && ev.kind != InputEvent::Close;
      }))
    FinishLoading();
  engine->Frame(dt, events);
  engine->BuildFrame(loopFrame_);
  p.drawn = pacer.ShouldDraw(loopFrame_, expose || drawAlways);
  if (p.drawn) backend->Draw(loopFrame_, engine->resources);
  drawnOnce_ = drawnOnce_ || p.drawn;
  // After the first drawn frame, a scene file per pass.
  if (drawnOnce_ && Loading()) LoadNextPart();
  p.sleep = drawAlways || Loading() ? 0 : pacer.SleepFor(*engine);
  return p;
}

int App::RunWindow(double seconds) {
  using clock = std::chrono::steady_clock;
  auto last = clock::now();
  const auto until = last + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(seconds));
  // Measurement runs (scripts/bench.sh): LOCKROOM_BENCH_FRAMES=N reports when the first
  // frame is on screen (wall clock, ns since the epoch) and closes after N drawn frames;
  // LOCKROOM_DRAW_ALWAYS=1 draws every frame, changed or not (for comparison).
  long benchFrames = 0, drawn = 0;
  if (const char* b = std::getenv("LOCKROOM_BENCH_FRAMES")) benchFrames = std::max(0L, std::strtol(b, nullptr, 10));
  if (const char* a = std::getenv("LOCKROOM_DRAW_ALWAYS")) drawAlways = *a && *a != '0';
  const double interval = backend->FrameInterval() > 0 ? backend->FrameInterval() : 1.0 / 60.0;
  double maxDt = 0.1;  // a stall must not skip whole sequences
  for (;;) {
    auto now = clock::now();
    if (seconds > 0 && now >= until) break;
    if (StopRequested()) break;
    double dt = std::min(maxDt, std::chrono::duration<double>(now - last).count());
    last = now;
    Pass p = LoopPass(dt);
    if (p.close) break;
    if (p.drawn && benchFrames > 0) {
      if (drawn++ == 0) {
        auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
        std::fprintf(stderr, "lockroom: first frame drawn at %lld\n", (long long)ns);
      }
      if (drawn >= benchFrames) break;
    }
    // Nothing pending can change the picture for p.sleep seconds, so the clock may jump
    // that far after the wait; otherwise keep to the display's rate. A swap that waited
    // for the display has used up the interval already; without vsync the wait does it.
    maxDt = std::max(0.1, p.sleep);
    double spent = std::chrono::duration<double>(clock::now() - now).count();
    double wait = std::max(p.sleep, interval - spent);
    if (seconds > 0) wait = std::min(wait, std::chrono::duration<double>(until - clock::now()).count());
    wait = std::min(wait, 0.25);  // a stop signal is seen within a quarter of a second
    if (wait > 0.001) backend->WaitEvents(wait);
  }
  return 0;
}

}  // namespace lr
