// Window backend: GLFW window with a GLES 3.0 context, OpenAL sound.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/backend.h"
#include "platform/gl/gl_audio.h"
#include "platform/gl/gl_renderer.h"
#include "platform/image_file.h"
#include "platform/resources.h"

namespace lr {
namespace {

// Last GLFW error text, kept at file scope because the error callback receives no window or user
// pointer.
std::string g_glfwError;

void OnGlfwError(int code, const char* text) { g_glfwError = text ? text : ("GLFW error " + std::to_string(code)); }

class GlBackend : public Backend {
 public:
  ~GlBackend() override { Close(); }

  bool Open(const BackendConfig& cfg, std::string* error) override {
    auto fail = [&](const std::string& why) {
      if (error) *error = why;
      Close();
      return false;
    };
    if (window_) return fail("window already open");
    if (cfg.screenW <= 0 || cfg.screenH <= 0) return fail("screen size must be positive");
    cfg_ = cfg;
#if defined(__GLIBC__)
    // Decoded pictures and sounds are large and short-lived, often freed on another thread
    // than the one that made them: a fixed threshold maps each one on its own and hands it
    // back whole when freed, where the sliding default would keep it in a heap (15 MB more).
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    glfwSetErrorCallback(OnGlfwError);
    g_glfwError.clear();
    if (!glfwInit()) return fail("no display: " + (g_glfwError.empty() ? std::string("glfwInit failed") : g_glfwError));
    glfwInited_ = true;

    int winW = 0, winH = 0;
    InitialWindowSize(&winW, &winH);
    // Native context creation first, EGL as the fallback (some drivers offer ES only there).
    for (int api : {GLFW_NATIVE_CONTEXT_API, GLFW_EGL_CONTEXT_API}) {
      glfwDefaultWindowHints();
      glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
      glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
      glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
      glfwWindowHint(GLFW_CONTEXT_CREATION_API, api);
      glfwWindowHint(GLFW_DEPTH_BITS, 0);  // depth lives in the offscreen frame
      window_ = glfwCreateWindow(winW, winH, cfg.title.c_str(), nullptr, nullptr);
      if (window_) break;
    }
    if (!window_) return fail("cannot create an OpenGL ES 3.0 window: " + g_glfwError);
    glfwMakeContextCurrent(window_);
    glfwSwapInterval(cfg.vsync ? 1 : 0);
    glfwSetWindowUserPointer(window_, this);
    glfwSetMouseButtonCallback(window_, OnMouse);
    glfwSetKeyCallback(window_, OnKey);
    glfwSetCharCallback(window_, OnChar);
    glfwSetWindowCloseCallback(window_, OnClose);
    glfwSetWindowRefreshCallback(window_, OnExpose);
    glfwSetFramebufferSizeCallback(window_, [](GLFWwindow* w, int, int) { OnExpose(w); });
    glfwSetWindowIconifyCallback(window_, [](GLFWwindow* w, int iconified) {
      if (!iconified) OnExpose(w);
    });
    if (GLFWmonitor* mon = glfwGetPrimaryMonitor())
      if (const GLFWvidmode* m = glfwGetVideoMode(mon); m && m->refreshRate > 0) interval_ = 1.0 / m->refreshRate;

    renderer_ = std::make_unique<gl::GlRenderer>();
    std::string why;
    if (!renderer_->Init(cfg.screenW, cfg.screenH, &why, cfg.cacheDir)) return fail(why);
    logW_ = cfg.screenW;
    logH_ = cfg.screenH;
    audio_ = gl::MakeAlAudio();
    t0_ = glfwGetTime();
    return true;
  }

  bool IsWindow() const override { return true; }
  double Now() override { return glfwInited_ ? glfwGetTime() - t0_ : 0.0; }

  // GLFW runs the input callbacks inside glfwPollEvents; they fill queue_, which is then appended
  // to out in order of arrival.
  void Poll(std::vector<InputEvent>& out) override {
    if (!window_) return;
    glfwPollEvents();
    for (auto& e : queue_) out.push_back(std::move(e));
    queue_.clear();
  }

  void WaitEvents(double seconds) override {
    if (window_ && seconds > 0) glfwWaitEventsTimeout(seconds);
  }

  double FrameInterval() const override { return interval_; }

  void Draw(const FrameDraw& frame, Resources& res) override {
    if (!window_) return;
    glfwMakeContextCurrent(window_);
    renderer_->Render(frame, res);
    // Taps are mapped with the size of the last drawn frame; a frame without a valid size keeps
    // the previous one.
    if (frame.screenW > 0 && frame.screenH > 0) {
      logW_ = frame.screenW;
      logH_ = frame.screenH;
    }
    int fbW = 0, fbH = 0;
    // Framebuffer pixels can differ from window units on scaled displays, so Present gets this
    // size, while ToLogical uses the window size.
    glfwGetFramebufferSize(window_, &fbW, &fbH);
    renderer_->Present(fbW, fbH);
    glfwSwapBuffers(window_);
  }

  // Saves the renderer's last frame as a PNG at the size ReadFrame reports, independent of the
  // window's size.
  bool Shot(const std::string& path, std::string* error) override {
    auto fail = [&](const std::string& why) {
      if (error) *error = why;
      return false;
    };
    if (!window_ || !renderer_) return fail("no window");
    if (!renderer_->HasFrame()) return fail("no frame drawn yet");
    glfwMakeContextCurrent(window_);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!renderer_->ReadFrame(rgba, &w, &h)) return fail("cannot read the frame back");
    if (!WritePng(path, w, h, rgba)) return fail("cannot write " + path);
    return true;
  }

  bool ShowsIcon() const override { return true; }
  void SetIcon(const Picture& pic) override {
    if (!window_ || pic.w <= 0 || pic.h <= 0 || pic.rgba.size() < size_t(pic.w) * size_t(pic.h) * 4) return;
    GLFWimage image{pic.w, pic.h, const_cast<unsigned char*>(pic.rgba.data())};
    glfwSetWindowIcon(window_, 1, &image);
  }

  // Gives a silent output before Open or after Close, so the reference is valid at any time.
  AudioOut& Audio() override {
    if (!audio_) audio_ = gl::MakeSilentAudio();
    return *audio_;
  }

  // May be called repeatedly. The renderer is released while its context is still current, then
  // the window goes, and glfwTerminate comes last.
  void Close() override {
    audio_.reset();
    if (window_) {
      glfwMakeContextCurrent(window_);
      renderer_.reset();
      glfwDestroyWindow(window_);
      window_ = nullptr;
    }
    renderer_.reset();
    if (glfwInited_) {
      glfwTerminate();
      glfwInited_ = false;
    }
  }

 private:
  // Picks a window that fits the monitor's work area at the logical aspect ratio, never enlarged.
  // For a 750x1334 screen and a 1920x1040 work area, the height limit gives 0.9 * 1040 / 1334 =
  // 0.70, so the window is 526x936.
  void InitialWindowSize(int* w, int* h) const {
    double s = 0;
    if (GLFWmonitor* mon = glfwGetPrimaryMonitor()) {
      int x = 0, y = 0, aw = 0, ah = 0;
      glfwGetMonitorWorkarea(mon, &x, &y, &aw, &ah);
      if (aw <= 0 || ah <= 0) {
        if (const GLFWvidmode* m = glfwGetVideoMode(mon)) {
          aw = m->width;
          ah = m->height;
        }
      }
      if (aw > 0 && ah > 0) s = std::min({1.0, 0.9 * ah / cfg_.screenH, 0.95 * aw / cfg_.screenW});
    }
    // Without a usable monitor size, the height is capped at 1000: 750x1334 becomes 562x1000.
    if (s <= 0) s = std::min(1.0, 1000.0 / cfg_.screenH);
    *w = std::max(1, int(std::lround(cfg_.screenW * s)));
    *h = std::max(1, int(std::lround(cfg_.screenH * s)));
  }

  static GlBackend* Self(GLFWwindow* w) { return static_cast<GlBackend*>(glfwGetWindowUserPointer(w)); }

  // Window coordinates (screen units) to logical pixels through the letterbox.
  bool ToLogical(double wx, double wy, float* lx, float* ly) const {
    // GLFW reports the cursor in window units, so the letterbox is computed in those too.
    int ww = 0, wh = 0;
    glfwGetWindowSize(window_, &ww, &wh);
    return gl::WindowToLogical(gl::FitLetterbox(ww, wh, logW_, logH_), wx, wy, logW_, logH_, lx, ly);
  }

  static void OnMouse(GLFWwindow* w, int button, int action, int) {
    GlBackend* self = Self(w);
    if (button != GLFW_MOUSE_BUTTON_LEFT) return;
    double x = 0, y = 0;
    glfwGetCursorPos(w, &x, &y);
    if (action == GLFW_PRESS) {
      // Stays false for a press that ToLogical rejects, so its release makes no tap.
      self->pressed_ = self->ToLogical(x, y, &self->pressX_, &self->pressY_);
    } else if (action == GLFW_RELEASE && self->pressed_) {
      // Cleared before the position test, so a release outside still ends the press.
      self->pressed_ = false;
      float lx = 0, ly = 0;
      // A tap lands where the finger lifts, as long as it is still on the screen.
      if (!self->ToLogical(x, y, &lx, &ly)) return;
      InputEvent e;
      e.kind = InputEvent::Tap;
      e.x = lx;
      e.y = ly;
      self->queue_.push_back(e);
    }
  }

  static void OnKey(GLFWwindow* w, int key, int, int action, int mods) {
    GlBackend* self = Self(w);
    if (action == GLFW_RELEASE) return;
    if (key == GLFW_KEY_V && (mods & GLFW_MOD_CONTROL) && action == GLFW_PRESS) {
      const char* clip = glfwGetClipboardString(w);
      if (clip && *clip) {
        InputEvent e;
        e.kind = InputEvent::Paste;
        e.text = clip;
        self->queue_.push_back(e);
      }
      return;
    }
    int k = 0;
    switch (key) {
      case GLFW_KEY_LEFT: k = Keys::Left; break;
      case GLFW_KEY_RIGHT: k = Keys::Right; break;
      case GLFW_KEY_DOWN: k = Keys::Down; break;
      case GLFW_KEY_UP: k = Keys::Up; break;
      case GLFW_KEY_ESCAPE: k = Keys::Escape; break;
      case GLFW_KEY_BACKSPACE: k = Keys::Backspace; break;
      case GLFW_KEY_ENTER:
      case GLFW_KEY_KP_ENTER: k = Keys::Enter; break;
      case GLFW_KEY_TAB: k = Keys::Tab; break;
      case GLFW_KEY_SPACE: k = Keys::Space; break;  // its character still reaches a field being edited
      default: return;
    }
    // Held keys repeat only for deleting text; a held arrow is one move.
    if (action == GLFW_REPEAT && k != Keys::Backspace) return;
    InputEvent e;
    e.kind = InputEvent::Key;
    e.key = k;
    self->queue_.push_back(e);
  }

  // Encodes the code point as UTF-8, in one to four bytes. U+20AC takes the three-byte branch and
  // becomes E2 82 AC; U+1F600 takes the last and becomes F0 9F 98 80.
  static void OnChar(GLFWwindow* w, unsigned int cp) {
    // Only valid scalar values reach the text fields.
    if (cp < 0x20 || cp == 0x7f || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return;
    std::string s;
    if (cp < 0x80) {
      s += char(cp);
    } else if (cp < 0x800) {
      s += char(0xC0 | (cp >> 6));
      s += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      s += char(0xE0 | (cp >> 12));
      s += char(0x80 | ((cp >> 6) & 0x3F));
      s += char(0x80 | (cp & 0x3F));
    } else {
      s += char(0xF0 | (cp >> 18));
      s += char(0x80 | ((cp >> 12) & 0x3F));
      s += char(0x80 | ((cp >> 6) & 0x3F));
      s += char(0x80 | (cp & 0x3F));
    }
    InputEvent e;
    e.kind = InputEvent::TextInput;
    e.text = std::move(s);
    Self(w)->queue_.push_back(e);
  }

  // The window's contents were lost or its size changed: the frame is drawn again.
  static void OnExpose(GLFWwindow* w) {
    InputEvent e;
    e.kind = InputEvent::Expose;
    Self(w)->queue_.push_back(e);
  }

  // Only queues the request; the window stays open until Close is called.
  static void OnClose(GLFWwindow* w) {
    InputEvent e;
    e.kind = InputEvent::Close;
    Self(w)->queue_.push_back(e);
  }

  BackendConfig cfg_;
  GLFWwindow* window_ = nullptr;
  bool glfwInited_ = false;
  std::unique_ptr<gl::GlRenderer> renderer_;
  std::unique_ptr<AudioOut> audio_;
  std::vector<InputEvent> queue_;
  double t0_ = 0;
  double interval_ = 0;
  // Logical screen size used for mapping taps, set by Open and then by each Draw with a valid
  // size.
  int logW_ = 0, logH_ = 0;
  bool pressed_ = false;
  float pressX_ = 0, pressY_ = 0;
};

}  // namespace

std::unique_ptr<Backend> MakeGlBackend() { return std::make_unique<GlBackend>(); }

}  // namespace lr
