// The game in a page: options from the page, the frame loop on the browser's frame
// callback (paused while nothing is due), the wait for data still arriving, the memo typed
// in a text field of the page, and the script driver for the page's tests. Storage and
// sound resumption live in the page's script (web/lockroom.js).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/app.h"
#include "platform/gl/gl_renderer.h"
#include "platform/room_ratio.h"
#include "platform/ui.h"
#include "platform/web/web_backend.h"
#include "shell/UIManager.h"

namespace {

lr::App* g_app = nullptr;
double g_last = 0;
// Until then nothing is due and nothing can change the picture: the frame callback only
// looks for input (an idle game costs the page nothing).
double g_wakeAt = 0;
double g_maxDt = 0.25;
bool g_drawnOnce = false;
uint64_t g_passes = 0;
// Waiting for data: a pass asked for a picture or sound whose pack has not arrived. The
// game stands still (no pass, the last picture kept) until the page says it arrived.
bool g_stalled = false;
// The files of the packs still on their way, as the page listed them before the start
// (paths below the assets folder). One that exists has arrived.
std::set<std::string> g_coming;
// The loop is paused while nothing is due; input, a due time or the page resume it.
bool g_paused = false;
constexpr double kQuietMax = 8.0;
// The room's pixel ratio, chosen from the time between frames drawn one after another; the
// interface is drawn at the canvas's own (the page's device pixels). g_forcedFrame, when
// above 0, is taken for every such time instead (the page's tests).
lr::RoomRatio g_ratio;
double g_lastDrawn = -1;  // when the last pass drew, if the pass before this one did
double g_forcedFrame = 0;

// The canvas's pixels to a CSS pixel: the ratio the interface is drawn at.
float CanvasRatio() {
  double cssW = 0, cssH = 0;
  int fbW = 0, fbH = 0;
  emscripten_get_element_css_size("#canvas", &cssW, &cssH);
  emscripten_get_canvas_element_size("#canvas", &fbW, &fbH);
  return cssW > 0 && fbW > 0 ? float(fbW / cssW) : 1.0f;
}

void ApplyRoomRatio() { lr::web::SetRoomScale(std::min(1.0f, g_ratio.ratio() / g_ratio.device())); }

// The canvas may have a new ratio (a zoom, another screen): the choice starts again there.
void TakeCanvasRatio() {
  const float r = CanvasRatio();
  if (std::fabs(r - g_ratio.device()) > 0.01f) {
    g_ratio.SetDevice(r);
    ApplyRoomRatio();
  }
}

void TimeFrame(bool drawn, double now) {
  if (!drawn) {
    g_lastDrawn = -1;
    return;
  }
  if (g_lastDrawn >= 0 && g_ratio.Frame(g_forcedFrame > 0 ? g_forcedFrame : now - g_lastDrawn)) ApplyRoomRatio();
  g_lastDrawn = now;
}

void ReadComing() {
  std::ifstream in("/streaming.txt");
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) g_coming.insert(line);
}

// A file below the assets folder however the folder is named ("/assets", "./assets").
bool NotArrived(const std::string& file) {
  const size_t at = file.rfind("assets/");
  if (!g_coming.count(at == std::string::npos ? file : file.substr(at + 7))) return false;
  struct stat st;
  return ::stat(file.c_str(), &st) != 0;
}

// The memo: the first interactable text field shown in the interface.
lr::InputField* VisibleField() {
  lr::InputField* found = nullptr;
  g_app->engine->scene.ForEach([&](lr::GameObject* g) {
    if (found || !g->rect || !g->activeInHierarchy()) return;
    if (auto* f = g->Get<lr::InputField>(); f && f->interactable) found = f;
  });
  return found;
}

lr::InputField* g_overlayField = nullptr;

// Lays the page's text field over the game's while that one is on screen.
void PlaceMemoOverlay() {
  lr::InputField* f = VisibleField();
  if (!f) {
    if (g_overlayField) EM_ASM({ Module.lockroom && Module.lockroom.memoHide(); });
    g_overlayField = nullptr;
    return;
  }
  lr::Engine& e = *g_app->engine;
  lr::UiLayout::Compute(e.scene, e.screen());
  const lr::PixelRect r = lr::UiLayout::ToPixels(f->gameObject, e.screen());
  int fbW = 0, fbH = 0;
  emscripten_get_canvas_element_size("#canvas", &fbW, &fbH);
  const int logW = int(e.screen().x), logH = int(e.screen().y);
  const lr::gl::Letterbox lb = lr::gl::FitLetterbox(fbW, fbH, logW, logH);
  if (lb.w <= 0 || fbW <= 0) return;
  // Logical pixels to framebuffer pixels; the page turns those into CSS pixels.
  const double sx = double(lb.w) / logW, sy = double(lb.h) / logH;
  const bool fresh = g_overlayField != f;
  g_overlayField = f;
  EM_ASM({ Module.lockroom && Module.lockroom.memoShow($0, $1, $2, $3, $4, $5 ? UTF8ToString($6) : null, $7, $8); },
         lb.x + r.x * sx, lb.y + r.y * sy, r.w * sx, r.h * sy, fbW, fresh, f->text.c_str(), r.h * sy / 12.0,
         f->characterLimit);
}

// The sound output's audio contexts, for the page to resume on a gesture and pause when
// hidden; and for the page's tests, their states and how many sources are playing.
EM_JS(void, InstallAudioHooks, (), {
  Module.lockroomAudioContexts = function() {
    var out = [];
    if (typeof AL !== 'undefined' && AL.contexts)
      for (var k in AL.contexts)
        if (AL.contexts[k] && AL.contexts[k].audioCtx) out.push(AL.contexts[k].audioCtx);
    return out;
  };
  Module.lockroomAudioState = function() {
    var playing = 0;
    if (typeof AL !== 'undefined' && AL.contexts)
      for (var k in AL.contexts) {
        var c = AL.contexts[k];
        if (!c) continue;
        for (var s in c.sources)
          if (c.sources[s] && c.sources[s].state === 0x1012) ++playing;  // AL_PLAYING
      }
    return {contexts: Module.lockroomAudioContexts().map(function(c) { return c.state; }), playing: playing};
  };
});

void Resume(void* = nullptr) {
  if (!g_paused) return;
  g_paused = false;
  emscripten_resume_main_loop();
}

void Tick() {
  lr::App& app = *g_app;
  const double now = app.backend->Now();
  if (g_stalled) {
    emscripten_pause_main_loop();
    g_paused = true;
    return;
  }
  if (!lr::web::TakeWake() && now < g_wakeAt) return;
  double dt = now - g_last;
  g_last = now;
  // A slow frame (a software-rendered page) must not slow the game down much, and a tab
  // coming back from hiding must not skip whole sequences; after a quiet wait the clock
  // may jump as far as nothing was due.
  dt = std::clamp(dt, 0.0, g_maxDt);
  const lr::App::Pass p = app.LoopPass(dt);
  ++g_passes;
  TimeFrame(p.drawn, now);
  g_wakeAt = now + p.sleep;
  g_maxDt = std::max(0.25, p.sleep);
  const std::vector<std::string> awaited = app.engine->resources.TakeAwaited();
  if (!awaited.empty()) {
    // The frame was not shown (it would have holes): wait with the page's progress.
    g_stalled = true;
    std::string list;
    for (const auto& a : awaited) list += a + "\n";
    EM_ASM({ Module.lockroom && Module.lockroom.awaiting(UTF8ToString($0)); }, list.c_str());
    return;
  }
  if (!g_drawnOnce && p.drawn) {
    g_drawnOnce = true;
    EM_ASM({ Module.lockroom && Module.lockroom.firstFrame(); });
  }
  PlaceMemoOverlay();
  // Nothing due for a while and no input: no wake on each animation frame until then. With
  // nothing due at all (the longest sleep) and nothing new drawn, each look is further off
  // than the last, up to kQuietMax: an idle page wakes a few times a minute.
  static double quiet = 0;
  if (p.drawn || p.sleep < lr::FramePacer::kMaxSleep) quiet = 0;
  else quiet = std::min(kQuietMax, std::max(p.sleep, 2 * quiet));
  // Never past a step or routine that falls due.
  const double sleep = std::min(std::max(p.sleep, quiet), std::max(p.sleep, app.engine->IdleFor()));
  g_wakeAt = now + sleep;
  g_maxDt = std::max(0.25, sleep);
  if (sleep > 0.05) {
    emscripten_pause_main_loop();
    g_paused = true;
    emscripten_async_call(Resume, nullptr, int(sleep * 1000));
  }
}

}  // namespace

extern "C" {

// One script-driver command, its JSON answer (for the page's tests).
EMSCRIPTEN_KEEPALIVE const char* lockroom_driver(const char* line) {
  static std::string answer;
  if (!g_app) return "{\"ok\":false,\"error\":\"the game has not started\"}";
  answer = lr::RunCommand(*g_app, line).dump(-1, ' ', false, lr::Json::error_handler_t::replace);
  lr::web::Exposed();
  return answer.c_str();
}

// The page's memo field changed (typing finished, composition committed, field left):
// the game's memo takes the text as a player's edit, which saves it. The text comes in the
// module's heap (any length: the field's limit cuts it).
EMSCRIPTEN_KEEPALIVE void lockroom_memo_input(const char* text) {
  if (!g_app || !g_overlayField) return;
  lr::InputField* f = g_overlayField;
  lr::Engine& e = *g_app->engine;
  if (e.focusedInput && e.focusedInput != f) e.focusedInput->EndEdit();
  f->Focus();
  e.focusedInput = f;
  f->SetTextWithoutNotify("");
  f->TypeText(text);
  f->EndEdit();
  lr::web::Exposed();
}

// A new canvas size, or the page shown again: draw again at once.
EMSCRIPTEN_KEEPALIVE void lockroom_resized() {
  TakeCanvasRatio();
  lr::web::Exposed();
}

// For the page's tests: every time between frames taken as this (ms; 0: as measured).
EMSCRIPTEN_KEEPALIVE void lockroom_frame_time(double ms) { g_forcedFrame = ms > 0 ? ms / 1000.0 : 0; }

// The page changed shape (a turn, a resized window): the game takes the new logical screen
// and lays its interface out again as it does at start, with no reload.
EMSCRIPTEN_KEEPALIVE void lockroom_screen(int w, int h, int safeH) {
  if (!g_app) return;
  lr::ScreenChanged(*g_app, w, h, float(safeH));
  TakeCanvasRatio();
  lr::web::Exposed();
}

// Files of the packs on their way arrived: what waited for them is asked for again.
EMSCRIPTEN_KEEPALIVE void lockroom_arrived() {
  if (g_stalled && g_app) {
    g_stalled = false;
    g_last = g_app->backend->Now();  // the wait is no game time
  }
  lr::web::Exposed();
}

// For the page's measurements: the loop's passes and the frames drawn and skipped.
EMSCRIPTEN_KEEPALIVE const char* lockroom_frames() {
  static std::string answer;
  if (!g_app) return "{}";
  int roomW = 0, roomH = 0;
  lr::web::RoomPixels(&roomW, &roomH);
  answer = "{\"passes\":" + std::to_string(g_passes) + ",\"drawn\":" + std::to_string(g_app->pacer.drawn) +
           ",\"skipped\":" + std::to_string(g_app->pacer.skipped) + ",\"stalled\":" + (g_stalled ? "true" : "false") +
           ",\"roomRatio\":" + std::to_string(g_ratio.ratio()) + ",\"canvasRatio\":" + std::to_string(g_ratio.device()) +
           ",\"room\":[" + std::to_string(roomW) + "," + std::to_string(roomH) + "]" +
           ",\"screen\":[" + std::to_string(int(g_app->engine->screen().x)) + "," +
           std::to_string(int(g_app->engine->screen().y)) + "]}";
  return answer.c_str();
}

}  // extern "C"

int main(int argc, char** argv) {
  lr::AppOptions opt;
  std::string err;
  if (!lr::ParseOptions(argc, argv, opt, err)) {
    std::fprintf(stderr, "lockroom: %s\n", err.c_str());
    EM_ASM({ Module.lockroom && Module.lockroom.fatal(UTF8ToString($0)); }, err.c_str());
    return 2;
  }
  ReadComing();
  if (!g_coming.empty()) lr::Resources::SetNotArrivedCheck(NotArrived);
  // Lives for the page's lifetime: main returns, the frame callback goes on.
  g_app = new lr::App(opt, [] { return lr::MakeGame(); });
  if (!g_app->Open(&err)) {
    std::fprintf(stderr, "lockroom: %s\n", err.c_str());
    EM_ASM({ Module.lockroom && Module.lockroom.fatal(UTF8ToString($0)); }, err.c_str());
    return 3;
  }
  InstallAudioHooks();
  g_ratio.SetDevice(CanvasRatio());
  ApplyRoomRatio();
  g_last = g_app->backend->Now();
  lr::web::SetWakeHook([] { Resume(); });
  emscripten_set_main_loop(Tick, 0, false);
  return 0;
}
