#pragma once
// The real game (scene index, every manager, the script driver) on a backend whose
// sound output records what it is asked to play, in a fresh data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/app.h"
#include "platform/backend.h"
#include "platform/frame.h"

namespace shelltest {

namespace fs = std::filesystem;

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

inline fs::path FreshDir(const std::string& tag) {
  fs::path d = fs::temp_directory_path() /
               ("lockroom-" + tag + "-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

class GameRun {
 public:
  explicit GameRun(const fs::path& dataDir) : app_(Options(dataDir), [] { return lr::MakeGame(); }) {
    auto b = std::make_unique<RecordingBackend>();
    backend_ = b.get();
    app_.backend = std::move(b);
    app_.Launch();
  }
  ~GameRun() { app_.Shutdown(); }

  lr::App& app() { return app_; }
  lr::Engine& engine() { return *app_.engine; }
  RecordingAudio& audio() { return backend_->audio; }

  // One driver command; fails the test when the command fails (unless allowed).
  lr::Json Cmd(const std::string& line, bool mustSucceed = true) {
    lr::Json a = lr::RunCommand(app_, line);
    if (mustSucceed) EXPECT_TRUE(a.value("ok", false)) << line << " -> " << a.dump();
    return a;
  }
  void Frames(int n) { app_.Step(n); }
  void Restart() { app_.Restart(); }

 private:
  static lr::AppOptions Options(const fs::path& dataDir) {
    lr::AppOptions o;
    o.dataDir = dataDir.string();
    o.assetsDir = std::string(LOCKROOM_TEST_ASSETS);
    o.headless = true;
    o.script = "-";
    return o;
  }
  lr::App app_;
  RecordingBackend* backend_ = nullptr;
};

inline std::vector<std::string> ReadLines(const fs::path& p) {
  std::ifstream in(p);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

}  // namespace shelltest
