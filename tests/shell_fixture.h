#pragma once
// The real game (scene index, every manager, the script driver) on a backend whose
// sound output records what it is asked to play, in a fresh data folder; or on assets with
// link settings of their own.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/app.h"
#include "platform/backend.h"
#include "platform/driver_hooks.h"
#include "platform/frame.h"
#include "run_fixture.h"

namespace shelltest {

namespace fs = std::filesystem;

using RecordingAudio = testrun::RecordingAudio;
using RecordingBackend = testrun::RecordingBackend;

inline fs::path FreshDir(const std::string& tag) { return testrun::FreshDir(tag); }

// The game on a data folder, on the backend that records its sound output.
class GameRun : public testrun::Run {
 public:
  explicit GameRun(const fs::path& dataDir) : Run(dataDir, Recording()) {}

 private:
  static testrun::Options Recording() {
    testrun::Options o;
    o.recordSound = true;
    return o;
  }
};

// The game on the build's assets with link settings of its own: settings/links.json holds
// `links` (nullptr: there is no such file), in a fresh folder of that tag. What the launch
// printed is kept in `launchErrors` (and still printed).
class LinksRun {
 public:
  LinksRun(const std::string& tag, const char* links) : root_(FreshDir(tag)) {
    const fs::path assets = root_ / "assets";
    fs::create_directories(assets / "settings");
    for (auto& e : fs::directory_iterator(fs::path(LOCKROOM_TEST_ASSETS)))
      if (e.path().filename() != "settings") fs::create_directory_symlink(e.path(), assets / e.path().filename());
    if (links) std::ofstream(assets / "settings" / "links.json") << links;
    testrun::Options ro;
    ro.recordSound = true;
    lr::AppOptions o = testrun::AppOptions(root_ / "data", ro);
    o.assetsDir = assets.string();
    app_ = std::make_unique<lr::App>(o, [] { return lr::MakeGame(); });
    app_->backend = testrun::MakeBackend(ro);
    ::testing::internal::CaptureStderr();
    app_->Launch();
    launchErrors = ::testing::internal::GetCapturedStderr();
    std::fputs(launchErrors.c_str(), stderr);
  }
  ~LinksRun() { app_->Shutdown(); }
  LinksRun(const LinksRun&) = delete;
  LinksRun& operator=(const LinksRun&) = delete;

  // One driver command.
  lr::Json Cmd(const std::string& line) { return lr::RunCommand(*app_, line); }
  std::string launchErrors;

 private:
  fs::path root_;
  std::unique_ptr<lr::App> app_;
};

// A missing file gives an empty vector, and a final newline adds no extra empty line.
inline std::vector<std::string> ReadLines(const fs::path& p) {
  std::ifstream in(p);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

}  // namespace shelltest
