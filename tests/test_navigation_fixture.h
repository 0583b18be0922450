#pragma once
// The real game (scene index, every manager, the script driver) headless in a fresh data
// folder, with the screen and platform of the test's choosing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "game/game.h"
#include "navigation/BlockPanel.h"
#include "navigation/CameraManager.h"
#include "platform/app.h"
#include "platform/backend.h"
#include "state/SaveLoadSystem.h"

namespace navtest {

namespace fs = std::filesystem;

inline fs::path FreshDir(const std::string& tag) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  fs::path d = fs::temp_directory_path() / ("lockroom-" + tag + "-" + std::to_string(::getpid()) + "-" +
                                            info->test_suite_name() + "-" + info->name());
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

struct RunOptions {
  int w = 750, h = 1334;
  lr::Platform platform = lr::Platform::Desktop;
};

class GameRun {
 public:
  explicit GameRun(const std::string& tag, RunOptions ro = {}) : app_(Options(FreshDir(tag), ro), [] { return lr::MakeGame(); }) {
    app_.backend = lr::MakeHeadlessBackend();
    lr::BackendConfig bc;
    bc.screenW = ro.w;
    bc.screenH = ro.h;
    std::string err;
    app_.backend->Open(bc, &err);
    app_.Launch();
  }
  ~GameRun() { app_.Shutdown(); }

  lr::App& app() { return app_; }
  lr::Engine& engine() { return *app_.engine; }
  CameraManager& cm() { return *CameraManager::Instance; }
  BlockPanel& block() { return *BlockPanel::Instance; }
  GameData& record() { return SaveLoadSystem::Instance().gameData; }

  // One driver command; fails the test when it fails (unless allowed).
  lr::Json Cmd(const std::string& line, bool mustSucceed = true) {
    lr::Json a = lr::RunCommand(app_, line);
    if (mustSucceed) EXPECT_TRUE(a.value("ok", false)) << line << " -> " << a.dump();
    return a;
  }
  lr::Json Get(const std::string& what) { return Cmd("get " + what)["value"]; }
  void Frames(int n) { app_.Step(n); }
  void Wait(double s) { Cmd("wait " + std::to_string(s)); }

 private:
  static lr::AppOptions Options(const fs::path& dataDir, RunOptions ro) {
    lr::AppOptions o;
    o.dataDir = dataDir.string();
    o.assetsDir = std::string(LOCKROOM_TEST_ASSETS);
    o.headless = true;
    o.script = "-";
    o.screenW = ro.w;
    o.screenH = ro.h;
    o.platform = ro.platform;
    return o;
  }
  lr::App app_;
};

}  // namespace navtest
