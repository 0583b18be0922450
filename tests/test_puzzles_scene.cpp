// The lock machinery in the running game: the test scene's colour-like lock, sequence lock
// and re-armed keypad with the real managers, driven through the script driver (taps
// through real picking at real viewpoints, the clock advanced, the save file read back).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "game/game.h"
#include "game_fixture.h"
#include "inventory/ItemManager.h"
#include "platform/app.h"
#include "platform/backend.h"
#include "state/SaveLoadSystem.h"

namespace {

namespace fs = std::filesystem;
using lr::Json;

struct Step {
  std::string name;
  double t;
};

class PuzzleScene : public gametest::GameTest {
 protected:
  void SetUp() override {
    FreshDir("puzzle-scene");
    StartApp(750, 1334, "test_puzzles_index.json");
    ASSERT_EQ(app_->loadErrors, "");
    Drain();
  }

  std::vector<Step> Steps() {
    std::vector<Step> out;
    for (auto& s : Value("get steps")) {
      std::string v = s.get<std::string>();
      auto at = v.rfind('@');
      out.push_back({v.substr(0, at), std::stod(v.substr(at + 1))});
    }
    return out;
  }
  void Drain() {
    Sounds();
    Steps();
    StepEvents();
  }
  double Now() { return app_->engine->time; }
  void PickUpBook() {
    Cmd("goto Room1Desk");
    Cmd("tap TapItemGet:Book");
    ASSERT_EQ(Value("get selected"), "Book") << "the first item picked up is selected";
  }
};

// The whole road of the colour lock: dialled to its answer before its prerequisite, then
// the book placed (prerequisite and re-arm), then the one dial turned on to solve it.
TEST_F(PuzzleScene, ColourLockPrerequisiteThenRearmThenSolve) {
  Cmd("goto ColorBtn_Before");
  const std::pair<int, int> turns[] = {{0, 3}, {1, 2}, {2, 1}, {3, 4}};
  for (auto [dial, n] : turns) Tap("TColor_Tap:" + std::to_string(dial), n);
  EXPECT_EQ(Status("TColor_Judge"), "3214");
  EXPECT_EQ(Sounds(), std::vector<std::string>(10, "TapButton")) << "the dials turn and sound";
  EXPECT_FALSE(Rec("isClearColorBtn")) << "without the bookshelf the answer does nothing";
  EXPECT_FALSE(Blocked());
  EXPECT_TRUE(StepEvents().empty());
  EXPECT_TRUE(Active("TColorLock/Btn3/S4"));

  // The book on the shelf: its own success, then the re-arm one second later.
  PickUpBook();
  Drain();
  Cmd("tap TPutBook_Tap");
  EXPECT_EQ(Sounds(), std::vector<std::string>{"PutItem"});
  EXPECT_TRUE(Rec("isClearBook"));
  EXPECT_EQ(Value("get selected"), "") << "the book is used up";
  EXPECT_TRUE(Active("TShelf/Book"));
  EXPECT_TRUE(Blocked());
  Cmd("wait 1");
  EXPECT_FALSE(Blocked());
  EXPECT_EQ(Status("TColor_Judge"), "3210") << "dial 3 turned away from its answer digit";
  EXPECT_FALSE(Active("TColorLock/Btn3/S4"));
  EXPECT_TRUE(Active("TColorLock/Btn3/S0"));
  EXPECT_EQ(StepEvents(), std::vector<int>{2});

  // Turning dial 3 on: 3211, 3212, 3213 do nothing, 3214 solves.
  Cmd("goto ColorBtn_Before");
  for (const char* want : {"3211", "3212", "3213"}) {
    Tap("TColor_Tap:3", 1);
    EXPECT_EQ(Status("TColor_Judge"), want);
    EXPECT_FALSE(Rec("isClearColorBtn"));
  }
  Drain();
  Tap("TColor_Tap:3", 1);
  const double t0 = Now();
  EXPECT_EQ(Status("TColor_Judge"), "3214");
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"TapButton", "Clear"}));
  EXPECT_TRUE(Blocked());
  EXPECT_TRUE(Value("get blocker")["icon"].get<bool>()) << "the blocker shows its busy icon";
  EXPECT_TRUE(Rec("isClearColorBtn"));
  EXPECT_TRUE(SavedRecord()["isClearColorBtn"].get<bool>()) << "saved at the success, before any step";
  EXPECT_EQ(StepEvents(), std::vector<int>{4});

  // A tap while the sequence runs lands on the blocker and changes nothing.
  Json swallowed = Cmd("tap TColor_Tap:0");
  EXPECT_TRUE(swallowed["blocked"].get<bool>());
  EXPECT_EQ(Status("TColor_Judge"), "3214");

  Cmd("wait 2.7");  // Aft1 at 1.5 and its 1.2 s glide
  Json cam = Value("get camera");
  EXPECT_NEAR(cam["position"][0].get<double>(), 140.2, 1e-3);
  EXPECT_NEAR(cam["position"][1].get<double>(), 1.6, 1e-3);
  EXPECT_NEAR(cam["position"][2].get<double>(), -50.0, 1e-3);
  EXPECT_TRUE(Active("TColorLock/Before")) << "the cabinet opens only in Aft2";
  Cmd("wait 1.2");
  auto steps = Steps();
  std::vector<std::string> names;
  for (auto& s : steps)
    if (s.name.rfind("TColor_Judge.", 0) == 0) names.push_back(s.name);
  EXPECT_EQ(names, (std::vector<std::string>{"TColor_Judge.Aft1", "TColor_Judge.Aft2"}));
  for (auto& s : steps) {
    if (s.name == "TColor_Judge.Aft1") EXPECT_NEAR(s.t - t0, 1.5, 0.02);
    if (s.name == "TColor_Judge.Aft2") EXPECT_NEAR(s.t - t0, 3.8, 0.02);
  }
  EXPECT_EQ(Sounds(), std::vector<std::string>{"OpenReizoko"});
  EXPECT_FALSE(Active("TColorLock/Before"));
  EXPECT_TRUE(Active("TColorLock/After"));
  EXPECT_FALSE(Blocked());
  EXPECT_EQ(Status("TNo_Judge"), "0000") << "the keypad does not show its answer: no re-arm";

  // Solved: its dials are inert.
  Cmd("goto ColorBtn_Before");
  Tap("TColor_Tap:0", 1);
  EXPECT_EQ(Status("TColor_Judge"), "3214");
  EXPECT_TRUE(Sounds().empty());
  EXPECT_TRUE(Steps().empty()) << "no press feedback either";
}

TEST_F(PuzzleScene, SequenceLockSolvesOnTheLastPressAndRearmsTheKeypad) {
  // The keypad shows its answer while its prerequisites are missing.
  Cmd("goto NoBtn");
  Cmd("tap TNo_Tap:0");
  EXPECT_FALSE(Active("TNoLock/Dial0/Def")) << "swap feedback: pressed look";
  EXPECT_TRUE(Active("TNoLock/Dial0/Act"));
  Cmd("wait 0.1");
  EXPECT_TRUE(Active("TNoLock/Dial0/Act")) << "still pressed a tenth of a second later";
  Cmd("wait 0.1");
  EXPECT_TRUE(Active("TNoLock/Dial0/Def"));
  EXPECT_FALSE(Active("TNoLock/Dial0/Act"));
  Tap("TNo_Tap:0", 7);
  Tap("TNo_Tap:1", 3);
  Tap("TNo_Tap:2", 1);
  Tap("TNo_Tap:3", 5);
  EXPECT_EQ(Status("TNo_Judge"), "8315");
  EXPECT_FALSE(Rec("isClearNoBtn"));
  EXPECT_EQ(Sounds(), std::vector<std::string>(17, "Pi"));

  // 2, 1, 2, 1, 1, 2 on the sequence buttons: solved on the sixth press.
  Cmd("goto LRBtn_Before");
  const int presses[] = {2, 1, 2, 1, 1, 2};
  const char* statuses[] = {"00002", "00021", "00212", "02121", "21211", "12112"};
  for (int i = 0; i < 6; ++i) {
    if (i == 5) Drain();
    if (i) Cmd("wait 0.2");  // a player's pace: each push is back before the next
    Tap("TLR_Tap:" + std::to_string(presses[i]), 1);
    EXPECT_EQ(Status("TLR_Judge"), statuses[i]);
    EXPECT_EQ(Rec("isClearLRBtn"), i == 5) << "press " << i + 1;
  }
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"TapButton", "Clear"}));
  EXPECT_EQ(StepEvents(), std::vector<int>{1});
  EXPECT_NEAR(Value("get transform TLRLock/R")["position"][0].get<double>(), 138.905, 1e-4) << "pushed in";
  EXPECT_NEAR(Value("get transform TLRLock/L")["position"][0].get<double>(), 138.91, 1e-4);

  Cmd("wait 3.8");
  EXPECT_EQ(Status("TNo_Judge"), "8310") << "re-armed: dial 3 turned to 0";
  EXPECT_FALSE(Active("TNoLock/Dial3/S5"));
  EXPECT_TRUE(Active("TNoLock/Dial3/S0"));
  EXPECT_TRUE(Active("TLRLock/After"));
  EXPECT_FALSE(Blocked());

  // With the other prerequisite too, turning dial 3 on to 5 solves the keypad.
  Cmd("set isClearColorBtn true");
  Cmd("goto NoBtn");
  Tap("TNo_Tap:3", 4);
  EXPECT_EQ(Status("TNo_Judge"), "8314");
  EXPECT_FALSE(Rec("isClearNoBtn"));
  Tap("TNo_Tap:3", 1);
  EXPECT_TRUE(Rec("isClearNoBtn"));
  EXPECT_EQ(StepEvents(), std::vector<int>{5});
  Cmd("wait 1.5");
  EXPECT_EQ(Value("get view"), "Room1Door") << "Aft1 changes the viewpoint at once";
  EXPECT_TRUE(Blocked());
  Cmd("wait 1.5");
  EXPECT_TRUE(Active("TNoLock/After"));
  EXPECT_FALSE(Active("TNoLock/Before"));
  EXPECT_FALSE(Blocked());
}

// The bonus stage and a lock's own clear flag each make every tap of it do nothing.
TEST_F(PuzzleScene, GuardedTapsPlayAndChangeNothing) {
  struct Case {
    const char* what;
    const char* flag;
    const char* view;
    const char* tap;
    const char* judge;
  };
  const Case cases[] = {
      {"bonus stage, dial", "isOmake", "ColorBtn_Before", "TColor_Tap:1", "TColor_Judge"},
      {"bonus stage, sequence button", "isOmake", "LRBtn_Before", "TLR_Tap:1", "TLR_Judge"},
      {"bonus stage, keypad", "isOmake", "NoBtn", "TNo_Tap:2", "TNo_Judge"},
      {"solved, dial", "isClearColorBtn", "ColorBtn_Before", "TColor_Tap:1", "TColor_Judge"},
      {"solved, sequence button", "isClearLRBtn", "LRBtn_Before", "TLR_Tap:1", "TLR_Judge"},
      {"solved, keypad", "isClearNoBtn", "NoBtn", "TNo_Tap:2", "TNo_Judge"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Cmd(std::string("set ") + c.flag + " true");
    Cmd(std::string("goto ") + c.view);
    std::string before = Status(c.judge);
    Drain();
    Tap(c.tap, 2);
    EXPECT_EQ(Status(c.judge), before);
    EXPECT_TRUE(Sounds().empty());
    Cmd("wait 0.3");
    EXPECT_TRUE(Steps().empty()) << "no feedback step";
    Cmd(std::string("set ") + c.flag + " false");
  }

  // The bonus stage also stops the item use, and the book stays selected.
  PickUpBook();
  Cmd("set isOmake true");
  Drain();
  Cmd("tap TPutBook_Tap");
  EXPECT_TRUE(Sounds().empty());
  EXPECT_EQ(Value("get selected"), "Book");
  EXPECT_FALSE(Rec("isClearBook"));
}

TEST_F(PuzzleScene, WrongOrNoItemLeavesTheSlotAndTheSelection) {
  PickUpBook();
  Cmd("tap TapItemGet:Wrench");
  Cmd("slot 1");
  ASSERT_EQ(Value("get selected"), "Wrench");
  Drain();
  Cmd("tap TPutBook_Tap");
  EXPECT_TRUE(Sounds().empty());
  EXPECT_EQ(Value("get selected"), "Wrench") << "a wrong item stays selected";
  EXPECT_EQ(Value("get items")[1], "Wrench");
  EXPECT_FALSE(Rec("isClearBook"));
  EXPECT_FALSE(Active("TShelf/Book"));
  EXPECT_FALSE(Blocked());

  ItemManager::Instance->ChangeSelect("");
  Cmd("tap TPutBook_Tap");
  EXPECT_TRUE(Sounds().empty());
  EXPECT_FALSE(Rec("isClearBook"));
  EXPECT_EQ(Value("get items")[0], "Book");

  Cmd("slot 0");
  Cmd("tap TPutBook_Tap");
  EXPECT_TRUE(Rec("isClearBook")) << "the right item works after the wrong ones";
  EXPECT_EQ(Value("get items")[0], "Wrench");
}

// Closed during the follow-up: the clear is already saved, the sequence does not resume,
// and the solved lock stays inert after the next launch.
TEST_F(PuzzleScene, RelaunchDuringTheFollowUpKeepsTheClear) {
  Cmd("set isClearBook true");
  Cmd("goto ColorBtn_Before");
  const std::pair<int, int> turns[] = {{0, 3}, {1, 2}, {2, 1}, {3, 4}};
  for (auto [dial, n] : turns) Tap("TColor_Tap:" + std::to_string(dial), n);
  ASSERT_TRUE(Rec("isClearColorBtn"));
  Cmd("wait 2");  // Aft1 has run, Aft2 is pending
  Cmd("restart");
  EXPECT_TRUE(SavedRecord()["isClearColorBtn"].get<bool>());
  ASSERT_TRUE(SaveLoadSystem::Instance().Load());  // what a continue does first
  EXPECT_TRUE(Rec("isClearColorBtn"));
  EXPECT_EQ(Status("TColor_Judge"), "0000") << "judges start again from their starting status";
  EXPECT_FALSE(Blocked());
  Drain();
  Cmd("wait 5");
  for (auto& s : Steps()) EXPECT_NE(s.name, "TColor_Judge.Aft2") << "the old chain is gone with the old run";
  Cmd("goto ColorBtn_Before");
  Tap("TColor_Tap:0", 1);
  EXPECT_EQ(Status("TColor_Judge"), "0000");
  EXPECT_TRUE(Sounds().empty());
}

// A game binary runs the test scene too (the game with the proving-ground locks): the sequence lock solved and its sequence
// played out from a script on standard input.
TEST(PuzzleSceneBinary, ScriptSolvesTheSequenceLock) {
  fs::path dir = fs::temp_directory_path() / ("lockroom-puzzle-bin-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    std::ofstream s(dir / "s.txt");
    s << "goto LRBtn_Before\n";
    for (int press : {2, 1, 2, 1, 1, 2}) s << "tap TLR_Tap:" << press << "\nwait 0.2\n";
    s << "get status TLR_Judge\nget record isClearLRBtn\nwait 3.6\nget steps\nget blocker\nget active TLRLock/After\n";
  }
  std::string cmd = std::string(LOCKROOM_PROVING_BIN) + " --headless --scene test_puzzles_index.json --script " +
                    (dir / "s.txt").string() + " --data-dir " + (dir / "data").string() + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::vector<Json> answers;
  char buf[8192];
  while (fgets(buf, sizeof buf, p)) answers.push_back(Json::parse(buf));
  int status = pclose(p);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ASSERT_EQ(answers.size(), 19u);
  for (auto& a : answers) EXPECT_TRUE(a["ok"]) << a.dump();
  EXPECT_EQ(answers[13]["value"]["Status"], "12112");
  EXPECT_EQ(answers[14]["value"], true);
  std::vector<std::string> judge;
  for (auto& s : answers[16]["value"])
    if (s.get<std::string>().rfind("TLR_Judge.", 0) == 0) judge.push_back(s.get<std::string>());
  EXPECT_EQ(judge, (std::vector<std::string>{"TLR_Judge.Aft1@2.5", "TLR_Judge.Aft2@4.8"}));
  EXPECT_EQ(answers[17]["value"], (Json{{"panel", false}, {"icon", false}}));
  EXPECT_EQ(answers[18]["value"]["hierarchy"], true);
  fs::remove_all(dir);
}

}  // namespace
