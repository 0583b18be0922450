#pragma once
// The real game with its screen shell, driven through the script driver: helpers to read
// interface elements, the save file on disk, sounds and analytics events, and to walk the
// title flow the way a player does.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/device.h"
#include "shell/UIManager.h"
#include "shell_fixture.h"
#include "state/SaveLoadSystem.h"

namespace uitest {

namespace fs = std::filesystem;
using lr::Json;

class Shell {
 public:
  explicit Shell(const std::string& tag) : dir_(shelltest::FreshDir("ui-" + tag)) {}
  // A save file written before the launch (as a hand-edited or earlier record).
  void WriteSave(const Json& record) {
    std::ofstream(dir_ / "gameSaveData.json") << record.dump();
  }
  void Launch() { run_ = std::make_unique<shelltest::GameRun>(dir_); }

  shelltest::GameRun& run() { return *run_; }
  lr::Engine& engine() { return run_->engine(); }
  UIManager& ui() { return *UIManager::Instance; }
  const fs::path& dir() const { return dir_; }

  Json Cmd(const std::string& line, bool mustSucceed = true) { return run_->Cmd(line, mustSucceed); }
  Json Get(const std::string& what) { return Cmd("get " + what)["value"]; }
  Json Ui(const std::string& name) { return Get("ui " + name); }
  bool Visible(const std::string& name) { return Ui(name).value("visible", false); }
  bool Interactable(const std::string& name) { return Ui(name).value("interactable", false); }
  void Wait(double s) { Cmd("wait " + std::to_string(s)); }

  // The record as the save file on disk holds it.
  Json Disk() {
    auto text = lr::Device::ReadFile((dir_ / "gameSaveData.json").string());
    if (!text) return Json();
    std::string t = *text;
    if (t.rfind("\xEF\xBB\xBF", 0) == 0) t = t.substr(3);
    return Json::parse(t, nullptr, false);
  }
  std::string DiskText() { return lr::Device::ReadFile((dir_ / "gameSaveData.json").string()).value_or(""); }

  std::vector<std::string> Sounds() {
    std::vector<std::string> out;
    for (auto& s : Get("sounds")) out.push_back(s["name"]);
    return out;
  }
  std::vector<std::string> Events() {
    std::vector<std::string> out;
    for (auto& s : Get("events")) out.push_back(s["name"]);
    return out;
  }
  void Drain() {
    Get("sounds");
    Get("events");
    Get("steps");
  }

  // New game from the title through to play: the start fade, the opening page, closed.
  void NewGameToPlay() {
    Cmd("press BtnTitle_Start");
    Wait(6);
    Cmd("press BtnStory_Close");
    Drain();
  }
  // Menu, then the title.
  void ReturnToTitle() {
    Cmd("press BtnHeader_Menu");
    Cmd("press BtnMenu_Title");
  }

 private:
  fs::path dir_;
  std::unique_ptr<shelltest::GameRun> run_;
};

}  // namespace uitest
