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
#include "run_fixture.h"
#include "state/SaveLoadSystem.h"

namespace itemtest {

namespace fs = std::filesystem;

class GameRun : public testrun::Run {
 public:
  explicit GameRun(int systemLang = lr::SystemLanguage::English) : Run(testrun::FreshDir("items"), Lang(systemLang)) {
    EnterPlay();
  }
  ~GameRun() { ItemManager::LanguageSource = nullptr; }

  ItemManager& im() { return *ItemManager::Instance; }
  GameData& record() { return SaveLoadSystem::Instance().gameData; }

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
    std::ifstream in(dir() / "gameSaveData.json", std::ios::binary);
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
    Run::Restart();
    EnterPlay();
  }

 private:
  // Past the title when the title flow exists; otherwise the game panel already shows.
  void EnterPlay() {
    lr::Json t = lr::RunCommand(app(), "get ui BtnTitle_Start");
    lr::Json c = lr::RunCommand(app(), "get ui BtnTitle_Continue");
    if (c.value("ok", false) && c["value"].value("interactable", false)) {
      // A relaunch continues the saved game: the room and the bar are rebuilt, no story page.
      lr::RunCommand(app(), "press BtnTitle_Continue");
      lr::RunCommand(app(), "wait 5");
    } else if (t.value("ok", false) && t["value"].value("visible", false)) {
      lr::RunCommand(app(), "press BtnTitle_Start");
      // The story page comes up a second after the start fade (about 5.3 s).
      lr::RunCommand(app(), "wait 6");
      lr::Json s = lr::RunCommand(app(), "get ui BtnStory_Close");
      if (s.value("ok", false) && s["value"].value("visible", false)) {
        lr::RunCommand(app(), "press BtnStory_Close");
        lr::RunCommand(app(), "wait 2");
      }
    }
    lr::RunCommand(app(), "get sounds");
    lr::RunCommand(app(), "get events");
  }
  static testrun::Options Lang(int systemLang) {
    testrun::Options o;
    o.systemLang = systemLang;
    return o;
  }
};

using Names = std::vector<std::string>;
inline Names Bar(std::initializer_list<const char*> filled) {
  Names v;
  for (auto* n : filled) v.push_back(n);
  while (v.size() < size_t(ItemManager::kSlots)) v.push_back("");
  return v;
}

}  // namespace itemtest
