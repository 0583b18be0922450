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

inline std::vector<std::string> ReadLines(const fs::path& p) {
  std::ifstream in(p);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

}  // namespace shelltest
