#pragma once
// The real game headless in a fresh data folder per test (tests/run_fixture.h), driven through the script driver:
// commands that must succeed, the queries the room tests share, and the save file as written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/game.h"
#include "inventory/ItemManager.h"
#include "platform/app.h"
#include "platform/backend.h"
#include "run_fixture.h"

namespace gametest {

class GameTest : public ::testing::Test {
 protected:
  using Json = lr::Json;

  // An empty data folder named after `tag` and the test.
  void FreshDir(const std::string& tag) { dir_ = testrun::FreshDir(tag); }
  // A fresh app on the data folder with a screen of w x h pixels (on `backend` when given).
  void StartApp(int w = 750, int h = 1334, const std::string& sceneIndex = "index.json",
                std::unique_ptr<lr::Backend> backend = nullptr) {
    app_.reset();
    testrun::Options ro;
    ro.w = w;
    ro.h = h;
    ro.sceneIndex = sceneIndex;
    app_ = std::make_unique<lr::App>(testrun::AppOptions(dir_, ro), [] { return lr::MakeGame(); });
    if (backend) {
      lr::BackendConfig bc;
      bc.screenW = w;
      bc.screenH = h;
      std::string err;
      ASSERT_TRUE(backend->Open(bc, &err)) << err;
      app_->backend = std::move(backend);
    } else {
      app_->backend = testrun::MakeBackend(ro);
    }
    app_->Launch();
  }
  void TearDown() override {
    app_.reset();
    std::filesystem::remove_all(dir_);
  }

  // One driver command; fails the test when it fails (unless allowed).
  Json Cmd(const std::string& line, bool mustSucceed = true) {
    Json a = lr::RunCommand(*app_, line);
    if (mustSucceed) EXPECT_TRUE(a.value("ok", false)) << line << " -> " << a.dump();
    return a;
  }
  Json Value(const std::string& line) { return Cmd(line)["value"]; }
  // Taps a selector n times; each must reach its target (not swallowed by the blocker).
  void Tap(const std::string& sel, int n = 1) {
    for (int i = 0; i < n; ++i) {
      Json a = Cmd("tap " + sel);
      EXPECT_FALSE(a.value("blocked", true)) << sel;
    }
  }
  void Wait(double s) { Cmd("wait " + std::to_string(s)); }
  std::string Status(const std::string& sel) { return Value("get status " + sel)["Status"].get<std::string>(); }
  bool Active(const std::string& path) { return Value("get active " + path)["hierarchy"].get<bool>(); }
  bool Rec(const std::string& field) { return Value("get record " + field).get<bool>(); }
  std::string View() { return Value("get view").get<std::string>(); }
  bool Blocked() { return Value("get blocker")["panel"].get<bool>(); }
  lr::vec3 Pos(const std::string& path) {
    Json p = Value("get transform " + path)["position"];
    return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
  }
  // The carried items, empty slots left out.
  std::vector<std::string> Items() {
    std::vector<std::string> out;
    for (auto& s : Value("get items"))
      if (!s.get<std::string>().empty()) out.push_back(s.get<std::string>());
    return out;
  }
  // An item picked up (as a pick-up would give it) and selected from the bar.
  void Give(const std::string& item) {
    ASSERT_TRUE(ItemManager::Instance);
    ItemManager::Instance->GetItem(item);
    Select(item);
  }
  void Select(const std::string& item) {
    Json slots = Value("get items");
    for (size_t i = 0; i < slots.size(); ++i)
      if (slots[i] == item) {
        if (Value("get selected") != item) Cmd("slot " + std::to_string(i));
        Cmd("frames 1");  // a finger's next tap comes in a later frame
        return;
      }
    ADD_FAILURE() << item << " is not carried";
  }
  // The sounds started since the last call, by name.
  std::vector<std::string> Sounds() {
    std::vector<std::string> out;
    for (auto& s : Value("get sounds")) out.push_back(s["name"].get<std::string>());
    return out;
  }
  // "Step" events since the last call, as their numbers.
  std::vector<int> StepEvents() {
    std::vector<int> out;
    for (auto& e : Value("get events"))
      if (e["name"] == "Step") out.push_back(e["params"]["Step"].get<int>());
    return out;
  }
  // Into play as the title offers it: a new game and its opening story page closed.
  void NewGame() {
    Cmd("press BtnTitle_Start");
    Wait(8);
    Cmd("press BtnStory_Close");
    Wait(0.5);
    Value("get sounds");
    Value("get events");
  }
  // A record prepared with `set`, then the app closed and continued from the title.
  void ContinueWith(const std::vector<std::pair<std::string, std::string>>& fields) {
    NewGame();
    for (auto& [k, v] : fields) Cmd("set " + k + " " + v);
    // As if played: every story page of that progress closed.
    Cmd("set StorySeen [\"*\"]");
    Cmd("restart");
    Cmd("press BtnTitle_Continue");
    Wait(5);
    Value("get sounds");
    Value("get events");
  }
  // Into the gravity hall through the open mecha door, the board raised by the lever; the
  // view then is the raised one from the left.
  void RaiseGravityBoard() {
    Cmd("set isClearMecha true");
    Cmd("goto Sector3Left");
    Tap("FlagCameraMove");
    Tap("Lever_Tap");
    Wait(6.2);
  }
  // Back to the title through the menu (the new-game reset runs).
  void ToTitle() {
    Cmd("press BtnHeader_Menu");
    Wait(0.5);
    Cmd("press BtnMenu_Title");
    Wait(0.5);
  }
  // Runs the game until the step trace shows `step` ("Class.Step") ran, at most `limit`
  // seconds; the seconds it took, or -1 when it never ran. Steps traced since the last
  // `get steps` count; those after the one found are kept for the next wait.
  double WaitForStep(const std::string& step, double limit = 30) {
    for (double t = 0;; t += 1.0 / 60) {
      for (auto& s : Value("get steps"))
        if (s.is_string()) steps_.push_back(s.get<std::string>());
      for (size_t i = 0; i < steps_.size(); ++i)
        if (steps_[i].rfind(step + "@", 0) == 0) {
          steps_.erase(steps_.begin(), steps_.begin() + long(i) + 1);
          return t;
        }
      if (t > limit) break;
      Cmd("frames 1");
    }
    ADD_FAILURE() << "step " << step << " did not run within " << limit << " s";
    return -1;
  }

  // The bonus stage from the title, as a player who escaped before enters it; `fields` are
  // set on the record first.
  void EnterBonusStage(const std::vector<std::pair<std::string, std::string>>& fields = {}) {
    NewGame();
    for (auto& [k, v] : fields) Cmd("set " + k + " " + v);
    Cmd("set isClear true");
    Cmd("restart");
    Cmd("press BtnTitle_Omake");
    Wait(8);
    if (Value("get ui BtnStory_Close")["visible"].get<bool>()) Cmd("press BtnStory_Close");
    Wait(5);
    Sounds();
    StepEvents();
  }
  // The next case of a table on the same launch: the data folder emptied and the game
  // restarted, as a first launch finds it.
  void NextCase() {
    for (const auto& e : std::filesystem::directory_iterator(dir_)) std::filesystem::remove_all(e.path());
    Cmd("restart");
  }
  lr::quat WorldRot(const std::string& path) {
    lr::GameObject* g = app_->engine->scene.Find(path);
    EXPECT_TRUE(g) << path;
    return g ? g->WorldRotation() : lr::quat(1, 0, 0, 0);
  }

  // The save file as written (a UTF-8 line, possibly behind a byte-order mark).
  Json SavedRecord() {
    std::ifstream in(dir_ / "gameSaveData.json", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text = text.substr(3);
    return Json::parse(text);
  }

  std::filesystem::path dir_;
  std::unique_ptr<lr::App> app_;
  std::vector<std::string> steps_;  // traced steps read by WaitForStep and not yet waited for
};

}  // namespace gametest
