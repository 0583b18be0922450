#pragma once
// The boundary between the core and a backend (window or headless).
#include <memory>
#include <string>
#include <vector>

#include "platform/frame.h"

namespace lr {

struct Clip;
struct Picture;
class Resources;

struct InputEvent {
  enum Kind { Tap, Key, TextInput, Paste, Close, Expose } kind = Tap;  // Expose: redraw the window
  float x = 0, y = 0;      // Tap: logical pixels, y down
  int key = 0;             // Key: one of Keys
  std::string text;        // TextInput / Paste: UTF-8
};

namespace Keys {
enum { Left = 1, Right, Down, Up, Escape, Backspace, Enter, Tab, Space };
}

// One effect source (clips played once, overlapping) and one looping music source.
class AudioOut {
 public:
  virtual ~AudioOut() = default;
  virtual void PlayOnce(const std::string& name, const Clip* clip, float volume) = 0;
  virtual void SetMusic(const std::string& name, const Clip* clip, bool loop) = 0;
  virtual void PlayMusic() = 0;
  virtual void StopMusic() = 0;
  virtual void SetMusicVolume(float v) = 0;
  // Per frame (streaming / cleanup of finished voices).
  virtual void Update() {}
};

struct BackendConfig {
  int screenW = 750, screenH = 1334;
  std::string title = "Lockroom";
  bool vsync = true;
  std::string cacheDir;  // where compiled shader programs are kept ("" keeps none)
};

class Backend {
 public:
  virtual ~Backend() = default;
  // False with a one-line reason in *error when it cannot start.
  virtual bool Open(const BackendConfig& cfg, std::string* error) = 0;
  virtual bool IsWindow() const = 0;
  // Seconds since open (real time); the headless backend never advances by itself.
  virtual double Now() = 0;
  virtual void Poll(std::vector<InputEvent>& out) = 0;
  // Blocks until input arrives or `seconds` pass (the headless backend returns at once).
  virtual void WaitEvents(double seconds) { (void)seconds; }
  // The display's refresh interval in seconds, 0 when unknown.
  virtual double FrameInterval() const { return 0; }
  virtual void Draw(const FrameDraw& frame, Resources& res) = 0;
  // Saves the last drawn frame as a PNG. False when not possible.
  virtual bool Shot(const std::string& path, std::string* error) = 0;
  virtual AudioOut& Audio() = 0;
  // The window's icon, for a backend whose window shows one (a page has the site's).
  virtual bool ShowsIcon() const { return false; }
  virtual void SetIcon(const Picture&) {}
  virtual void Close() {}
};

std::unique_ptr<Backend> MakeHeadlessBackend();
std::unique_ptr<Backend> MakeGlBackend();  // defined in the gl library

}  // namespace lr
