// No window, no GL, no sound device: the same core, a clock that only moves when told.
#include <cstdio>

#include "platform/backend.h"
#include "platform/engine.h"

namespace lr {
namespace {

// Stands in for a sound device; nothing is stored, so a Clip passed in is never read and need not
// stay alive afterwards.
class HeadlessAudio : public AudioOut {
 public:
  void PlayOnce(const std::string&, const Clip*, float) override {}
  void SetMusic(const std::string&, const Clip*, bool) override {}
  void PlayMusic() override {}
  void StopMusic() override {}
  void SetMusicVolume(float) override {}
};

class HeadlessBackend : public Backend {
 public:
  // Cannot fail, and leaves the error string untouched, since there is no window or context to
  // create.
  bool Open(const BackendConfig&, std::string*) override { return true; }
  bool IsWindow() const override { return false; }
  double Now() override { return 0; }
  void Poll(std::vector<InputEvent>&) override {}
  void Draw(const FrameDraw&, Resources&) override {}
  // Fails on every call, unlike Draw, which silently drops its frame. error may be null.
  bool Shot(const std::string&, std::string* error) override {
    if (error) *error = "shot needs window mode (run without --headless)";
    return false;
  }
  AudioOut& Audio() override { return audio_; }

 private:
  HeadlessAudio audio_;
};

}  // namespace

std::unique_ptr<Backend> MakeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace lr
