// The lock machinery: status strings, the record's flags by name, the item tests, the
// row checks, the dial tap and judge on objects built here, and three locks of a test
// scene driven through the script driver at real viewpoints.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "game/game.h"
#include "inventory/ItemManager.h"
#include "navigation/BlockPanel.h"
#include "platform/app.h"
#include "platform/device.h"
#include "platform/scene_loader.h"
#include "puzzles/PuzzleMechanics.h"
#include "proving_ground/TestLocks.h"
#include "state/SaveLoadSystem.h"

using namespace puzzle;
namespace fs = std::filesystem;


namespace {

// ------------------------------------------------------------------ pure helpers

TEST(PuzzleStatus, DigitsReadWriteAndShift) {
  // Positions count from the left starting at 0. The reader answers -1 for a bad position or a
  // non-digit, so callers must test for it before using the result as an index.
  EXPECT_EQ(DigitAt("3214", 0), 3);
  EXPECT_EQ(DigitAt("3214", 3), 4);
  EXPECT_EQ(DigitAt("3214", 4), -1) << "past the end";
  EXPECT_EQ(DigitAt("3214", -1), -1);
  EXPECT_EQ(DigitAt("32a4", 2), -1) << "not a digit";

  // Only the addressed character changes and the length is kept. That matters because a status is
  // compared with an answer of the same length.
  EXPECT_EQ(WithDigit("3214", 3, 0), "3210");
  EXPECT_EQ(WithDigit("0000", 0, 9), "9000");
  EXPECT_EQ(WithDigit("0000", 4, 1), "0000") << "out of range leaves it";
  EXPECT_EQ(WithDigit("0000", 1, 10), "0000") << "two characters would change the length";

  // The sequence 2,1,2,1,1,2 from the start "00000".
  std::vector<std::string> seen;
  std::string s = "00000";
  // Each press drops the leftmost digit and appends the new one, so "00212" with 1 gives "02121".
  // The status therefore holds the latest presses, oldest first.
  for (int press : {2, 1, 2, 1, 1, 2}) seen.push_back(s = ShiftIn(s, press));
  EXPECT_EQ(seen, (std::vector<std::string>{"00002", "00021", "00212", "02121", "21211", "12112"}));
  EXPECT_EQ(ShiftIn("0000", 12), "0000") << "a press that does not fit one digit is refused";

  // The result differs from its input in each case: non-zero digits go to 0, and 0 goes to 1. That
  // is what lets a re-arm spoil a matching answer by changing one digit.
  EXPECT_EQ(RearmDigit(5), 0);
  EXPECT_EQ(RearmDigit(1), 0);
  EXPECT_EQ(RearmDigit(0), 1);
}

// The lookup returns a pointer into the record it was given, so writing through it changes that
// record. Unknown names and members that are not flags give null, which callers must check.
TEST(PuzzleRecord, FlagsByNameReachTheRecordsOwnMembers) {
  GameData d;
  bool* f = Flag(d, "isClearColorBtn");
  ASSERT_NE(f, nullptr);
  *f = true;
  EXPECT_TRUE(d.isClearColorBtn);
  // Compares addresses, which proves the pointer is the member itself and not a copy with the same
  // value.
  EXPECT_EQ(Flag(d, "isOmake"), &d.isOmake);
  EXPECT_EQ(Flag(d, "isClearColor"), nullptr) << "no prefix matching";
  EXPECT_EQ(Flag(d, "getItems"), nullptr) << "not a flag";
  EXPECT_EQ(Flag(d, "OmakeCnt"), nullptr) << "not a flag";
  EXPECT_EQ(Flag(d, ""), nullptr);
}

// The selection tests read ItemManager::SelectItem; an unattached manager stands in.
class PuzzleItemTest : public ::testing::Test {
 protected:
  // The helpers read the global instance, so the previous pointer is kept and this fixture's
  // manager takes its place for the length of one test.
  void SetUp() override {
    saved_ = ItemManager::Instance;
    ItemManager::Instance = &im_;
  }
  // Has to run before im_ is destroyed, or the global would point at a dead manager in later
  // tests.
  void TearDown() override { ItemManager::Instance = saved_; }
  ItemManager im_;
  ItemManager* saved_ = nullptr;
};

TEST_F(PuzzleItemTest, ExactNamesAndNumberedFamilies) {
  struct Case {
    const char* selected;
    std::optional<int> block, battery;
    bool isBox;
  };
  // An unset optional means the name must not be read as a member of that family. "Block1" gives
  // block 1 and no battery, while "Boxes" must not pass for "Box".
  const Case cases[] = {
      {"Block1", 1, {}, false},    {"Block3", 3, {}, false},   {"Battery2", {}, 2, false},
      {"Battery3", {}, 3, false},  {"Block", {}, {}, false},   // the assembled block has no number
      {"Battery", {}, {}, false},  {"", {}, {}, false},        {"Box", {}, {}, true},
      {"Boxes", {}, {}, false},    {"XBlock1", {}, {}, false},  // a digit must stand at the fixed place
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selected);
    im_.SelectItem = c.selected;
    EXPECT_EQ(SelectedBlock(), c.block);
    EXPECT_EQ(SelectedBattery(), c.battery);
    EXPECT_EQ(SelectedIs("Box"), c.isBox);
  }
  im_.SelectItem = "";
  EXPECT_FALSE(SelectedIs("")) << "no selection never matches, even an empty name";
}

// ------------------------------------------------------------------ the row checks

TEST(PuzzleTable, EveryRegisteredLockIsSound) {
  ASSERT_FALSE(LockTable().empty());
  for (auto& [name, row] : LockTable()) {
    SCOPED_TRACE(name);
    EXPECT_EQ(row->name, name);
    EXPECT_EQ(CheckLockRow(*row), std::vector<std::string>{});
  }
  EXPECT_EQ(CheckItemUseRow(TestPutBookRow()), std::vector<std::string>{});
  // Between the room's rows: each hint stage, analytics step and clear flag has one owner.
  EXPECT_EQ(CheckRowTable(), std::vector<std::string>{});
}

TEST(PuzzleTable, BrokenRowsAreNamed) {
  struct Case {
    const char* what;
    std::function<void(LockRow&)> spoil;
    const char* message;
  };
  const Case cases[] = {
      {"unknown flag", [](LockRow& r) { r.clearFlag = "isClearColour"; }, "no clear flag \"isClearColour\""},
      {"unknown prerequisite", [](LockRow& r) { r.prerequisites = {"isClearBok"}; }, "prerequisite flag \"isClearBok\""},
      {"answer length", [](LockRow& r) { r.answer = "321"; }, "answer \"321\""},
      {"letters", [](LockRow& r) { r.start = "00a0"; }, "starting status \"00a0\""},
      {"undeclared object", [](LockRow& r) { r.steps[1].ops.push_back(On("Card3")); }, "\"Card3\" is not a declared object"},
      {"blocker left up", [](LockRow& r) { r.steps[1].ops = {Sound("OpenReizoko")}; }, "not lowered by the last step"},
      {"twice named step", [](LockRow& r) { r.steps[1].name = "Aft1"; }, "named twice"},
      {"re-arm of a tap field that is an object",
       [](LockRow& r) { r.steps[1].ops.push_back(Rearm("TNo", "Before")); }, "\"Before\" is not a declared dial tap"},
      {"re-arm across locks",
       [](LockRow& r) {
         r.fields.push_back(TapOf("ColorAr3", "TColor"));
         r.steps[1].ops.push_back(Rearm("TNo", "ColorAr3"));
       },
       "through a dial of another lock"},
      {"unknown lock", [](LockRow& r) { r.fields.push_back(JudgeOf("Foo", "Foo")); }, "unknown lock \"Foo\""},
      {"reset value", [](LockRow& r) { r.resetStatus = "12"; }, "reset status \"12\""},
      {"empty dial outside", [](LockRow& r) { r.emptyDial = 4, r.putFlag = "isClearPutPie"; }, "empty dial is outside"},
      {"empty dial's flag", [](LockRow& r) { r.emptyDial = 0, r.putFlag = "isClearPutPei"; }, "\"isClearPutPei\""},
      {"reset look on an undeclared object", [](LockRow& r) { r.resetLook = {Off("Lid")}; },
       "reset look: \"Lid\" is not a declared object"},
      {"a view remembered in an object field", [](LockRow& r) { r.steps[1].ops.push_back(BackTo("Before")); },
       "\"Before\" is not a declared viewpoint field"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LockRow r = TestColorRow();
    c.spoil(r);
    auto problems = CheckLockRow(r);
    ASSERT_FALSE(problems.empty());
    bool found = false;
    for (auto& p : problems) found = found || p.find(c.message) != std::string::npos;
    EXPECT_TRUE(found) << problems.front();
  }
}

// ------------------------------------------------------------------ dial and judge on built objects

struct BareJudge : LockJudge {
  LR_BEHAVIOUR(BareJudge)
  explicit BareJudge(const LockRow& r) : LockJudge(r) {}
};
struct BareTap : DialTap<TapCollider> {
  LR_BEHAVIOUR(BareTap)
  explicit BareTap(const LockRow& r) : DialTap<TapCollider>(r) {}
};

// An engine without a backend, a record in a fresh folder, one judge and its dials.
class PuzzleParts : public ::testing::Test {
 protected:
  // The data folder is redirected before the record is reset, so a record created afterwards
  // belongs to the test's folder. The old path is saved because the device facts are global.
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("lockroom-puzzles-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    savedDir_ = lr::Device::Facts().dataDir;
    lr::Device::Facts().dataDir = dir_.string();
    SaveLoadSystem::ResetInstance();
    engine_ = std::make_unique<lr::Engine>(lr::EngineConfig{}, nullptr);
  }
  void TearDown() override {
    // The engine goes first, taking the behaviours with it while their rows, record and folder
    // still exist.
    engine_.reset();
    SaveLoadSystem::ResetInstance();
    lr::Device::Facts().dataDir = savedDir_;
    fs::remove_all(dir_);
  }
  GameData& Rec() { return SaveLoadSystem::Instance().gameData; }
  // Rows live as long as the scene objects bound to them.
  const LockRow& Keep(LockRow r) { return rows_.emplace_back(std::move(r)); }

  // The scene object owns the judge; the returned pointer is borrowed and lasts only as long as
  // that object. The cast is sound because the behaviour added is the one just made.
  BareJudge* MakeJudge(const LockRow& row) {
    auto* g = engine_->scene.Create(row.name + "Lock");
    return static_cast<BareJudge*>(g->AddBehaviour(std::make_unique<BareJudge>(row)));
  }
  // A dial with `states` state objects showing state 0, and feedback objects.
  BareTap* MakeTap(const LockRow& row, BareJudge* j, int idx, int states) {
    auto* g = engine_->scene.Create(row.name + "Dial" + std::to_string(idx));
    g->collider = std::make_unique<lr::Collider>();
    auto* t = static_cast<BareTap*>(g->AddBehaviour(std::make_unique<BareTap>(row)));
    // Idx is the position of this dial's digit in the judge's status, so dials sharing a judge
    // need different values.
    t->Idx = idx;
    t->JudgeClass = j;
    for (int k = 0; k < states; ++k) {
      auto* s = engine_->scene.Create("S" + std::to_string(k), g);
      // Only state 0 is lit, matching the all-zero start that DialRow gives.
      s->SetActive(k == 0);
      t->Btns.push_back(s);
    }
    t->Def = engine_->scene.Create("Def", g);
    t->Act = engine_->scene.Create("Act", g);
    // At rest Def shows and Act is hidden; the press feedback is tested as a departure from this
    // state and a return to it.
    t->Act->SetActive(false);
    return t;
  }
  // Lists the active state objects instead of returning one index, so a dial showing two states at
  // once, or none, fails the comparison.
  std::vector<int> Shown(BareTap* t) {
    std::vector<int> on;
    for (size_t k = 0; k < t->Btns.size(); ++k)
      if (t->Btns[k]->activeSelf()) on.push_back(int(k));
    return on;
  }
  // Time moves in fixed steps of a sixtieth of a second, which makes delays predictable: 0.1 s is
  // six frames.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->Frame(1.0 / 60.0);
  }

  // A deque, because appending leaves references to earlier rows valid, whereas a growing vector
  // would move them out from under their judges. Declared before engine_, so it is also destroyed
  // after it.
  std::deque<LockRow> rows_;
  std::unique_ptr<lr::Engine> engine_;
  fs::path dir_;
  std::string savedDir_;
};

LockRow DialRow(std::string answer, Feedback fb = Feedback::None, float seconds = 0) {
  LockRow r;
  r.name = "Bare";
  r.clearFlag = "isClearHexa";
  // The length is read before the next line moves answer away; swapping the two lines would build
  // the start from a moved-from string.
  r.start = std::string(answer.size(), '0');
  r.answer = std::move(answer);
  r.feedback = fb;
  r.feedbackSeconds = seconds;
  return r;
}

TEST_F(PuzzleParts, FourStateDialWrapsToZero) {
  LockRow r0 = DialRow("0000");
  // Four states reach only digits 0 to 3, so 9999 stays out of reach. With "0000" the fourth tap
  // would bring back a status equal to the answer.
  r0.answer = "9999";  // never solved here
  const LockRow& row = Keep(r0);
  auto* j = MakeJudge(row);
  // Position 2 with four states: the third character runs 1, 2, 3 and then wraps to 0, while the
  // other characters stay put.
  auto* t = MakeTap(row, j, 2, 4);
  std::vector<std::string> statuses;
  std::vector<std::vector<int>> shown;
  for (int i = 0; i < 4; ++i) {
    t->OnTap();
    statuses.push_back(j->Status);
    shown.push_back(Shown(t));
  }
  EXPECT_EQ(statuses, (std::vector<std::string>{"0010", "0020", "0030", "0000"}));
  EXPECT_EQ(shown, (std::vector<std::vector<int>>{{1}, {2}, {3}, {0}})) << "exactly the digit's object shows";
}

TEST_F(PuzzleParts, PressFeedbackVariantsAndTheirReturn) {
  struct Case {
    Feedback fb;
    float seconds;
    double expectReturn;
  };
  // Every variant shows its press for at least a fifth of a second; a row may keep it longer.
  const Case cases[] = {{Feedback::Push, 0, 0.2},        {Feedback::DeepPush, 0, 0.2}, {Feedback::Light, 0.2f, 0.2},
                        {Feedback::Light, 0.1f, 0.2},    {Feedback::Light, 0, 0.2},    {Feedback::Swap, 0, 0.2},
                        {Feedback::Flash, 0, 0.2},       {Feedback::Light, 0.4f, 0.4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.fb));
    SCOPED_TRACE(c.seconds);
    LockRow r0 = DialRow("99", c.fb, c.seconds);
    if (c.fb == Feedback::Flash) r0.sequence = true;
    const LockRow& row = Keep(r0);
    auto* j = MakeJudge(row);
    auto* t = MakeTap(row, j, 0, 3);
    t->gameObject->SetLocalEuler({0, 90, 0});  // own z points along +x
    t->gameObject->localPosition = {1, 2, 3};
    engine_->scheduler.TakeTrace();
    const double t0 = engine_->time;
    t->OnTap();

    lr::vec3 p = t->gameObject->WorldPosition();
    float dz = c.fb == Feedback::Push ? -0.005f : c.fb == Feedback::DeepPush ? -0.01f : 0.0f;
    EXPECT_NEAR(p.x, 1 + dz, 1e-5);
    EXPECT_NEAR(p.z, 3, 1e-5);
    EXPECT_EQ(t->Act->activeSelf(), c.fb == Feedback::Light || c.fb == Feedback::Swap);
    EXPECT_EQ(t->Def->activeSelf(), c.fb != Feedback::Swap);
    if (c.fb == Feedback::Flash) EXPECT_EQ(Shown(t), std::vector<int>{1}) << "flash lights the second object";

    Frames(int(std::lround(c.expectReturn * 60)) + 1);
    auto trace = engine_->scheduler.TakeTrace();
    ASSERT_EQ(trace.size(), 1u);
    EXPECT_EQ(trace[0].substr(0, 17), "BareTap.AfterPush");
    double at = std::stod(trace[0].substr(18));
    EXPECT_NEAR(at - t0, c.expectReturn, 0.02);
    p = t->gameObject->WorldPosition();
    EXPECT_NEAR(p.x, 1, 1e-5) << "the return step undoes the push";
    EXPECT_FALSE(t->Act->activeSelf());
    EXPECT_TRUE(t->Def->activeSelf());
    if (c.fb == Feedback::Flash) EXPECT_EQ(Shown(t), std::vector<int>{0});
  }
}

TEST_F(PuzzleParts, RearmTurnsOneDialAwayOnlyWhenTheAnswerShows) {
  struct Case {
    const char* what;
    std::string answer, status;
    int idx;
    bool solved;
    std::string after;
    std::vector<int> shown;  // of the re-armed dial
  };
  // In the first case digit 3 of "8315" is 5, which becomes 0 and leaves "8310". In the fourth,
  // "8314" is not the answer, so neither the status nor the dial at 4 changes.
  const Case cases[] = {
      {"answer digit 5 goes to 0", "8315", "8315", 3, false, "8310", {0}},
      {"answer digit 3 goes to 0", "8315", "8315", 1, false, "8015", {0}},
      {"answer digit 0 goes to 1", "0000000", "0000000", 0, false, "1000000", {1}},
      {"another status is left alone", "8315", "8314", 3, false, "8314", {4}},
      {"a solved lock keeps its look", "8315", "8315", 3, true, "8315", {5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Set for each case, because the cases share one record and the flag decides whether the
    // re-arm acts at all.
    Rec().isClearHexa = c.solved;
    const LockRow& row = Keep(DialRow(c.answer));
    auto* j = MakeJudge(row);
    auto* t = MakeTap(row, j, c.idx, 10);
    // Written directly instead of through the judge, so the answer can stand there without the
    // lock being solved. The dial is then set to agree with it.
    j->Status = c.status;
    t->ShowDigit(DigitAt(c.status, c.idx));
    j->Rearm(t);
    EXPECT_EQ(j->Status, c.after);
    EXPECT_EQ(Shown(t), c.shown);
  }
}

TEST_F(PuzzleParts, SequenceWithPrerequisiteIgnoresEarlyPresses) {
  LockRow r0 = DialRow("1214");
  r0.sequence = true;
  r0.prerequisites = {"isClearWindowStar"};
  // No frame is run in this test, so the clear flag has to be set within Judge itself; this
  // delayed step cannot be what sets it.
  r0.steps = {{"Aft1", 1.5f, {BlockerDown()}}};
  const LockRow& row = Keep(r0);
  auto* j = MakeJudge(row);
  // This is the full correct run. If early presses were stored, the lock could open as soon as the
  // prerequisite was met.
  for (int press : {1, 2, 1, 4}) j->Judge(press);
  EXPECT_EQ(j->Status, "0000") << "presses before the prerequisite are not entered";
  EXPECT_FALSE(Rec().isClearHexa);
  Rec().isClearWindowStar = true;
  // These take the status through "0001" and "0012" to "0121". Only the 4 completes "1214", so the
  // flag must still be down here.
  for (int press : {1, 2, 1}) j->Judge(press);
  EXPECT_FALSE(Rec().isClearHexa);
  j->Judge(4);
  EXPECT_EQ(j->Status, "1214");
  EXPECT_TRUE(Rec().isClearHexa) << "solved on the last press of the run";
}

TEST_F(PuzzleParts, ResetShowsEveryDialAtItsDigit) {
  const LockRow& row = Keep(DialRow("213"));
  auto* j = MakeJudge(row);
  // The reset takes dials through their common base, while Shown needs the concrete type, so the
  // same pointers are kept in both lists.
  std::vector<DialTapCore*> taps;
  std::vector<BareTap*> bare;
  for (int i = 0; i < 3; ++i) {
    bare.push_back(MakeTap(row, j, i, 6));
    // Two objects are now lit, 4 and 1. A reset that only switched off the previous digit's object
    // would leave the stray one on.
    bare.back()->ShowDigit(4);
    bare.back()->Btns[1]->SetActive(true);  // a stray second object on
    taps.push_back(bare.back());
  }
  j->ResetTo("000", taps);
  EXPECT_EQ(j->Status, "000");
  for (auto* t : bare) EXPECT_EQ(Shown(t), std::vector<int>{0});
}

// A dial with more parts of its own (as the box dials), on the mesh-collider tap base.
struct BoxLikeTap : DialTap<MeshCollider> {
  LR_BEHAVIOUR(BoxLikeTap)
  explicit BoxLikeTap(const LockRow& r) : DialTap<MeshCollider>(r) {}
  std::vector<lr::GameObject*> Acts;
  int Before = 0, After = 0;
  // Adds the derived dial's own parts to the field list; the last check of the next test expects
  // them after the common dial fields and before JudgeClass.
  void ExtraDialFields(lr::FieldVisitor& f) override {
    f.Field("Acts", Acts);
    f.Field("Before", Before);
    f.Field("After", After);
  }
};

TEST_F(PuzzleParts, FieldsInDeclarationOrder) {
  auto keys = [](lr::Behaviour* b) {
    std::vector<std::string> k;
    // Held in a local because items() walks the object it is called on, which must outlive the
    // loop.
    lr::Json fields = lr::DumpFields(b);
    for (auto& [name, v] : fields.items()) k.push_back(name);
    return k;
  };
  LockRow s0 = DialRow("00", Feedback::Swap);
  s0.fields = {puzzle::Obj("Before"), puzzle::Obj("After"), JudgeOf("NoBtn", "TNo"), TapOf("NoBtnAr1", "TNo")};
  const LockRow& swap = Keep(s0);
  auto* j = MakeJudge(swap);
  // The judge lists Status first and then the row's declared fields in the order they were given.
  EXPECT_EQ(keys(j), (std::vector<std::string>{"Status", "Before", "After", "NoBtn", "NoBtnAr1"}));
  // The feedback kind decides which parts are listed: Swap has Def and Act, Light only Act, and a
  // row without feedback neither.
  EXPECT_EQ(keys(MakeTap(swap, j, 0, 2)),
            (std::vector<std::string>{"EnableCameraPositionName", "Idx", "Btns", "Def", "Act", "JudgeClass"}));
  const LockRow& light = Keep(DialRow("00", Feedback::Light));
  EXPECT_EQ(keys(MakeTap(light, j, 0, 2)),
            (std::vector<std::string>{"EnableCameraPositionName", "Idx", "Btns", "Act", "JudgeClass"}));
  const LockRow& plain = Keep(DialRow("00"));
  auto* g = engine_->scene.Create("BoxDial");
  auto* box = g->AddBehaviour(std::make_unique<BoxLikeTap>(plain));
  EXPECT_EQ(keys(box), (std::vector<std::string>{"EnableCameraPositionName", "Idx", "Btns", "Acts", "Before", "After",
                                                 "JudgeClass"}));
}

TEST_F(PuzzleParts, DamagedStatusTurnsNothing) {
  const LockRow& row = Keep(DialRow("0000"));
  auto* j = MakeJudge(row);
  auto* t = MakeTap(row, j, 3, 4);
  j->Status = "00";  // damaged: the position is gone
  // Position 3 lies beyond the two characters, so there is no digit to advance. The tap must leave
  // the status as it is and keep object 0 showing.
  t->OnTap();
  EXPECT_EQ(j->Status, "00");
  EXPECT_EQ(Shown(t), std::vector<int>{0});
}

}  // namespace
