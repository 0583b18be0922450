#pragma once
// The real game (scene index, every manager, the script driver) headless in a fresh data
// folder, with the screen and platform of the test's choosing (tests/run_fixture.h).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "game/game.h"
#include "navigation/BlockPanel.h"
#include "navigation/CameraManager.h"
#include "platform/app.h"
#include "platform/backend.h"
#include "run_fixture.h"
#include "state/SaveLoadSystem.h"

namespace navtest {

namespace fs = std::filesystem;
using RunOptions = testrun::Options;

// The game launched on a fresh folder, with the camera manager and blocker at hand.
class GameRun : public testrun::Run {
 public:
  explicit GameRun(const std::string& tag, RunOptions ro = {}) : Run(testrun::FreshDir(tag), ro) {}
  CameraManager& cm() { return *CameraManager::Instance; }
  BlockPanel& block() { return *BlockPanel::Instance; }
  GameData& record() { return SaveLoadSystem::Instance().gameData; }
};

}  // namespace navtest
