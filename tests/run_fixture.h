#pragma once
// The one way the tests run the real game: headless, on the build's assets, in a fresh data
// folder named after the test, driven through the script driver. Options choose the screen,
// the platform, the device language, the scene index and a backend that records every sound
// it is asked to play. The area, item, navigation and shell helpers build on it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/app.h"
#include "platform/backend.h"
#include "platform/device.h"
#include "platform/frame.h"

namespace testrun {

namespace fs = std::filesystem;

// An empty data folder named after `tag`, the suite and the test.
inline fs::path FreshDir(const std::string& tag) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = tag + "-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  fs::path d = fs::temp_directory_path() / ("lockroom-" + name);
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

struct Options {
  int w = 750, h = 1334;
  lr::Platform platform = lr::Platform::Desktop;
  int systemLang = lr::SystemLanguage::English;
  std::string sceneIndex = "index.json";
  bool recordSound = false;  // a backend whose sound output records what it plays
  bool windowClock = false;  // the clock and loading of a window run (music decoded on a worker thread)
};

inline lr::AppOptions AppOptions(const fs::path& dataDir, const Options& ro) {
  lr::AppOptions o;
  o.dataDir = dataDir.string();
  o.assetsDir = std::string(LOCKROOM_TEST_ASSETS);
  o.headless = !ro.windowClock;
  o.script = ro.windowClock ? "" : "-";
  o.screenW = ro.w;
  o.screenH = ro.h;
  o.platform = ro.platform;
  o.systemLang = ro.systemLang;
  o.sceneIndex = ro.sceneIndex;
  return o;
}

struct RecordingAudio : lr::AudioOut {
  struct Voice {
    std::string name;
    int samples = 0;
    float volume = 0;
  };
  std::vector<Voice> voices;  // every PlayOnce, in order
  std::string musicName;
  bool musicLoop = false, musicPlaying = false;
  float musicVolume = -1;
  void PlayOnce(const std::string& name, const lr::Clip* clip, float volume) override {
    voices.push_back({name, clip ? int(clip->samples.size()) : 0, volume});
  }
  void SetMusic(const std::string& name, const lr::Clip*, bool loop) override {
    musicName = name;
    musicLoop = loop;
  }
  void PlayMusic() override { musicPlaying = true; }
  void StopMusic() override { musicPlaying = false; }
  void SetMusicVolume(float v) override { musicVolume = v; }
};

struct RecordingBackend : lr::Backend {
  RecordingAudio audio;
  bool Open(const lr::BackendConfig&, std::string*) override { return true; }
  bool IsWindow() const override { return false; }
  double Now() override { return 0; }
  void Poll(std::vector<lr::InputEvent>&) override {}
  void Draw(const lr::FrameDraw&, lr::Resources&) override {}
  bool Shot(const std::string&, std::string* error) override {
    if (error) *error = "no window";
    return false;
  }
  lr::AudioOut& Audio() override { return audio; }
};

// The backend the options ask for, opened on their screen.
inline std::unique_ptr<lr::Backend> MakeBackend(const Options& ro, RecordingBackend** recording = nullptr) {
  if (ro.recordSound) {
    auto b = std::make_unique<RecordingBackend>();
    if (recording) *recording = b.get();
    return b;
  }
  auto b = lr::MakeHeadlessBackend();
  lr::BackendConfig bc;
  bc.screenW = ro.w;
  bc.screenH = ro.h;
  std::string err;
  EXPECT_TRUE(b->Open(bc, &err)) << err;
  return b;
}

// One launched game on a data folder.
class Run {
 public:
  explicit Run(const fs::path& dataDir, Options ro = {})
      : dir_(dataDir), app_(AppOptions(dataDir, ro), [] { return lr::MakeGame(); }) {
    app_.backend = MakeBackend(ro, &recording_);
    app_.Launch();
  }
  ~Run() { app_.Shutdown(); }

  lr::App& app() { return app_; }
  lr::Engine& engine() { return *app_.engine; }
  const fs::path& dir() const { return dir_; }
  // The recorded sound output (with `recordSound` only).
  RecordingAudio& audio() { return recording_->audio; }

  // One driver command; fails the test when it fails (unless allowed).
  lr::Json Cmd(const std::string& line, bool mustSucceed = true) {
    lr::Json a = lr::RunCommand(app_, line);
    if (mustSucceed) {
      EXPECT_TRUE(a.value("ok", false)) << line << " -> " << a.dump();
    }
    return a;
  }
  lr::Json Get(const std::string& what) { return Cmd("get " + what)["value"]; }
  void Frames(int n) { app_.Step(n); }
  void Wait(double s) { Cmd("wait " + std::to_string(s)); }
  void Restart() { app_.Restart(); }

 private:
  fs::path dir_;
  lr::App app_;
  RecordingBackend* recording_ = nullptr;
};

}  // namespace testrun
