#pragma once
// The real game headless in a fresh data folder, with helpers for the inventory tests:
// the item manager, the slots, the save file read back from disk.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "inventory/ItemManager.h"
#include "platform/app.h"
#include "platform/backend.h"
#include "platform/ui.h"
#include "state/SaveLoadSystem.h"

namespace itemtest {

namespace fs = std::filesystem;

inline fs::path FreshDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "-" + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  fs::path d = fs::temp_directory_path() / ("lockroom-items-" + std::to_string(::getpid()) + "-" + name);
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

class GameRun {
 public:
  explicit GameRun(int systemLang = lr::SystemLanguage::English)
      : dir_(FreshDir()), app_(Options(dir_, systemLang), [] { return lr::MakeGame(); }) {
    app_.backend = lr::MakeHeadlessBackend();
    lr::BackendConfig bc;
    std::string err;
    app_.backend->Open(bc, &err);
    app_.Launch();
    EnterPlay();
  }
  ~GameRun() {
    ItemManager::LanguageSource = nullptr;
    app_.Shutdown();
  }

  lr::App& app() { return app_; }
  lr::Engine& engine() { return *app_.engine; }
  ItemManager& im() { return *ItemManager::Instance; }
  GameData& record() { return SaveLoadSystem::Instance().gameData; }
  const fs::path& dir() const { return dir_; }

  lr::Json Cmd(const std::string& line, bool mustSucceed = true) {
    lr::Json a = lr::RunCommand(app_, line);
    if (mustSucceed) {
      EXPECT_TRUE(a.value("ok", false)) << line << " -> " << a.dump();
    }
    return a;
  }
  lr::Json Get(const std::string& what) { return Cmd("get " + what)["value"]; }

  // Display names of the six slots as the driver reports them.
  std::vector<std::string> Items() { return Get("items").get<std::vector<std::string>>(); }
  std::string Selected() { return Get("selected").get<std::string>(); }
  bool Highlight(int slot) {
    auto* o = im().getItemsArray[size_t(slot)]->Get<lr::Outline>();
    return o && o->enabled;
  }
  std::vector<int> Highlights() {
    std::vector<int> v;
    for (int i = 0; i < ItemManager::kSlots; ++i)
      if (Highlight(i)) v.push_back(i);
    return v;
  }
  bool Visible(const std::string& ui) { return Get("ui " + ui)["visible"].get<bool>(); }
  std::string Sprite(const std::string& ui) { return Get("ui " + ui)["sprite"].get<std::string>(); }
  // Sound names since the last call.
  std::vector<std::string> Sounds() {
    std::vector<std::string> v;
    for (auto& s : Get("sounds")) v.push_back(s["name"].get<std::string>());
    return v;
  }

  // The save file as written on disk.
  lr::Json SaveFile() {
    std::ifstream in(dir_ / "gameSaveData.json", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string t = ss.str();
    if (t.rfind("\xEF\xBB\xBF", 0) == 0) t = t.substr(3);
    if (t.empty()) return lr::Json();
    return lr::Json::parse(t);
  }

  // The continue restore's part of the inventory: the record read from disk and every
  // carried name loaded into the bar.
  void RebuildFromSave() {
    SaveLoadSystem::Instance().Load();
    im().ItemAllDelete();
    for (const std::string& n : ItemManager::CarriedNames(record().getItems)) im().loadItem(n);
  }

  void Restart() {
    app_.Restart();
    EnterPlay();
  }

 private:
  // Past the title when the title flow exists; otherwise the game panel already shows.
  void EnterPlay() {
    lr::Json t = lr::RunCommand(app_, "get ui BtnTitle_Start");
    lr::Json c = lr::RunCommand(app_, "get ui BtnTitle_Continue");
    if (c.value("ok", false) && c["value"].value("interactable", false)) {
      // A relaunch continues the saved game: the room and the bar are rebuilt, no story page.
      lr::RunCommand(app_, "press BtnTitle_Continue");
      lr::RunCommand(app_, "wait 5");
    } else if (t.value("ok", false) && t["value"].value("visible", false)) {
      lr::RunCommand(app_, "press BtnTitle_Start");
      // The story page comes up a second after the start fade (about 5.3 s).
      lr::RunCommand(app_, "wait 6");
      lr::Json s = lr::RunCommand(app_, "get ui BtnStory_Close");
      if (s.value("ok", false) && s["value"].value("visible", false)) {
        lr::RunCommand(app_, "press BtnStory_Close");
        lr::RunCommand(app_, "wait 2");
      }
    }
    lr::RunCommand(app_, "get sounds");
    lr::RunCommand(app_, "get events");
  }
  static lr::AppOptions Options(const fs::path& dataDir, int systemLang) {
    lr::AppOptions o;
    o.dataDir = dataDir.string();
    o.assetsDir = std::string(LOCKROOM_TEST_ASSETS);
    o.headless = true;
    o.script = "-";
    o.systemLang = systemLang;
    return o;
  }
  fs::path dir_;
  lr::App app_;
};

using Names = std::vector<std::string>;
inline Names Bar(std::initializer_list<const char*> filled) {
  Names v;
  for (auto* n : filled) v.push_back(n);
  while (v.size() < size_t(ItemManager::kSlots)) v.push_back("");
  return v;
}

}  // namespace itemtest
