// Browser backend: a WebGL 2 context on the page's canvas, touch and mouse from the
// page's events, sound through OpenAL (WebAudio). The renderer and the sound output are
// the window backend's; only the page around them differs.
#include "platform/web/web_backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <GLES3/gl3.h>

#include <cmath>

#include "platform/gl/gl_audio.h"
#include "platform/gl/gl_renderer.h"
#include "platform/image_file.h"
#include "platform/resources.h"

namespace lr::web {
namespace {

constexpr const char* kCanvas = "#canvas";
// A finger that moves further than this (CSS pixels) between down and up is not a tap.
constexpr double kTapSlop = 12.0;
bool g_wake = true, g_exposed = true;
float g_roomScale = 1.0f;
int g_roomW = 0, g_roomH = 0;
void (*g_wakeHook)() = nullptr;
void Woken() {
  g_wake = true;
  if (g_wakeHook) g_wakeHook();
}

class WebBackend : public Backend {
 public:
  ~WebBackend() override { Close(); }

  bool Open(const BackendConfig& cfg, std::string* error) override {
    auto fail = [&](const std::string& why) {
      if (error) *error = why;
      return false;
    };
    EmscriptenWebGLContextAttributes attr;
    emscripten_webgl_init_context_attributes(&attr);
    attr.majorVersion = 2;
    attr.minorVersion = 0;
    attr.alpha = false;
    attr.depth = false;  // depth lives in the offscreen frame
    attr.stencil = false;
    attr.antialias = false;
    attr.premultipliedAlpha = false;
    attr.preserveDrawingBuffer = true;  // a skipped frame keeps the last picture
    ctx_ = emscripten_webgl_create_context(kCanvas, &attr);
    if (ctx_ <= 0) return fail("this browser gives no WebGL 2 context");
    emscripten_webgl_make_context_current(ctx_);
    renderer_ = std::make_unique<gl::GlRenderer>();
    std::string why;
    if (!renderer_->Init(cfg.screenW, cfg.screenH, &why)) return fail(why);
    logW_ = cfg.screenW;
    logH_ = cfg.screenH;

    emscripten_set_touchstart_callback(kCanvas, this, true, OnTouch);
    emscripten_set_touchmove_callback(kCanvas, this, true, OnTouch);
    emscripten_set_touchend_callback(kCanvas, this, true, OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, true, OnTouch);
    emscripten_set_mousedown_callback(kCanvas, this, true, OnMouse);
    emscripten_set_mouseup_callback(kCanvas, this, true, OnMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, OnKey);
    audio_ = gl::MakeAlAudio();
    t0_ = emscripten_get_now();
    return true;
  }

  bool IsWindow() const override { return true; }
  double Now() override { return (emscripten_get_now() - t0_) / 1000.0; }

  void Poll(std::vector<InputEvent>& out) override {
    if (g_exposed) {
      InputEvent e;
      e.kind = InputEvent::Expose;
      out.push_back(e);
      g_exposed = false;
    }
    for (auto& e : queue_) out.push_back(std::move(e));
    queue_.clear();
  }

  void Draw(const FrameDraw& frame, Resources& res) override {
    if (!renderer_) return;
    emscripten_webgl_make_context_current(ctx_);
    renderer_->SetRoomScale(g_roomScale);
    renderer_->Render(frame, res);
    g_roomW = renderer_->RoomWidth();
    g_roomH = renderer_->RoomHeight();
    if (frame.screenW > 0 && frame.screenH > 0) {
      logW_ = frame.screenW;
      logH_ = frame.screenH;
    }
    // A frame that wanted a picture still on its way is not shown: the last one stays.
    if (res.Awaiting()) return;
    int fbW = 0, fbH = 0;
    emscripten_get_canvas_element_size(kCanvas, &fbW, &fbH);
    renderer_->Present(fbW, fbH);
  }

  bool Shot(const std::string& path, std::string* error) override {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!renderer_ || !renderer_->ReadFrame(rgba, &w, &h)) {
      if (error) *error = "no frame drawn yet";
      return false;
    }
    if (!WritePng(path, w, h, rgba)) {
      if (error) *error = "cannot write " + path;
      return false;
    }
    return true;
  }

  AudioOut& Audio() override {
    if (!audio_) audio_ = gl::MakeSilentAudio();
    return *audio_;
  }

  void Close() override {
    audio_.reset();
    renderer_.reset();
    if (ctx_ > 0) {
      emscripten_webgl_destroy_context(ctx_);
      ctx_ = 0;
    }
  }

 private:
  void Queue(const InputEvent& e) {
    queue_.push_back(e);
    Woken();
  }

  // A point in the canvas (CSS pixels from its top-left) to a logical pixel.
  bool ToLogical(double cssX, double cssY, float* lx, float* ly) const {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    int fbW = 0, fbH = 0;
    emscripten_get_canvas_element_size(kCanvas, &fbW, &fbH);
    if (cssW <= 0 || cssH <= 0) return false;
    const double fx = cssX * fbW / cssW, fy = cssY * fbH / cssH;
    return gl::WindowToLogical(gl::FitLetterbox(fbW, fbH, logW_, logH_), fx, fy, logW_, logH_, lx, ly);
  }

  void Tap(double cssX, double cssY) {
    InputEvent e;
    e.kind = InputEvent::Tap;
    if (!ToLogical(cssX, cssY, &e.x, &e.y)) return;
    Queue(e);
  }

  // One finger: the first that goes down is followed until it lifts; a second finger
  // meanwhile spoils the tap (a pinch is not a tap).
  static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* ev, void* user) {
    auto* self = static_cast<WebBackend*>(user);
    for (int i = 0; i < ev->numTouches; ++i) {
      const EmscriptenTouchPoint& t = ev->touches[i];
      if (!t.isChanged) continue;
      if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
        if (self->finger_ < 0) {
          self->finger_ = t.identifier;
          self->downX_ = t.targetX;
          self->downY_ = t.targetY;
          self->spoiled_ = false;
        } else {
          self->spoiled_ = true;
        }
      } else if (t.identifier == self->finger_) {
        const bool moved = std::hypot(t.targetX - self->downX_, t.targetY - self->downY_) > kTapSlop;
        if (moved) self->spoiled_ = true;
        if (type == EMSCRIPTEN_EVENT_TOUCHEND && !self->spoiled_) self->Tap(t.targetX, t.targetY);
        if (type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL) self->finger_ = -1;
      }
    }
    return EM_TRUE;  // no scrolling, zooming or emulated mouse events
  }

  static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* ev, void* user) {
    auto* self = static_cast<WebBackend*>(user);
    if (ev->button != 0) return EM_FALSE;
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
      self->mouseDown_ = true;
      self->downX_ = ev->targetX;
      self->downY_ = ev->targetY;
      return EM_TRUE;
    }
    if (!self->mouseDown_) return EM_FALSE;
    self->mouseDown_ = false;
    if (std::hypot(ev->targetX - self->downX_, ev->targetY - self->downY_) <= kTapSlop)
      self->Tap(ev->targetX, ev->targetY);
    return EM_TRUE;
  }

  static EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* ev, void* user) {
    auto* self = static_cast<WebBackend*>(user);
    // Keys typed into the page's own text field are that field's, but Escape (close).
    const std::string k = ev->key;
    if (k != "Escape" && EM_ASM_INT({ return document.activeElement && document.activeElement.tagName == 'TEXTAREA'; }))
      return EM_FALSE;
    int key = 0;
    if (k == "ArrowLeft") key = Keys::Left;
    else if (k == "ArrowRight") key = Keys::Right;
    else if (k == "ArrowDown") key = Keys::Down;
    else if (k == "ArrowUp") key = Keys::Up;
    else if (k == "Escape") key = Keys::Escape;
    else if (k == "Enter") key = Keys::Enter;
    else if (k == "Backspace") key = Keys::Backspace;
    else if (k == "Tab") key = Keys::Tab;
    else if (k == " ") key = Keys::Space;
    else return EM_FALSE;
    if (ev->repeat && key != Keys::Backspace) return EM_TRUE;
    InputEvent e;
    e.kind = InputEvent::Key;
    e.key = key;
    self->Queue(e);
    return EM_TRUE;
  }

  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx_ = 0;
  std::unique_ptr<gl::GlRenderer> renderer_;
  std::unique_ptr<AudioOut> audio_;
  std::vector<InputEvent> queue_;
  double t0_ = 0;
  int logW_ = 0, logH_ = 0;
  long finger_ = -1;
  bool spoiled_ = false, mouseDown_ = false;
  double downX_ = 0, downY_ = 0;
};

}  // namespace

std::unique_ptr<Backend> MakeWebBackend() { return std::make_unique<WebBackend>(); }

bool TakeWake() {
  const bool w = g_wake;
  g_wake = false;
  return w;
}

void Exposed() {
  g_exposed = true;
  Woken();
}

void SetWakeHook(void (*wake)()) { g_wakeHook = wake; }

void SetRoomScale(float scale) { g_roomScale = scale; }

void RoomPixels(int* w, int* h) {
  *w = g_roomW;
  *h = g_roomH;
}

}  // namespace lr::web

namespace lr {
// In the browser the page is the window.
std::unique_ptr<Backend> MakeGlBackend() { return web::MakeWebBackend(); }
}  // namespace lr
