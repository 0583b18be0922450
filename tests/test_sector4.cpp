// The gravity hall, the outside route and sector 4 in the running game (the real scene index,
// every manager): the board's pushes and chains, the lever's raise, test and lowering, the
// capsule it opens; their new-game reset and continue rows. Driven through the script driver:
// taps go through real picking at real viewpoints, the clock is advanced, the save file and
// the scene are read back.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "inventory/ItemManager.h"
#include "navigation/CameraManager.h"
#include "navigation/TapCollider.h"
#include "platform/engine.h"
#include "platform/font.h"
#include "platform/ui.h"
#include "puzzles/Gravity.h"
#include "state/StartResetManager.h"

namespace {

using lr::Json;

class Sector4 : public gametest::GameTest {
 protected:
  void SetUp() override {
    FreshDir("sector4");
    StartApp(screenW_, screenH_);
    ASSERT_EQ(app_->loadErrors, "");
  }
  // A record prepared with `set` and continued, or with "isOmake" the bonus stage entered
  // from the title of a game escaped before.
  void ContinueWith(const std::vector<std::pair<std::string, std::string>>& fields) {
    bool omake = false;
    std::vector<std::pair<std::string, std::string>> rest;
    for (auto& kv : fields) {
      if (kv.first == "isOmake") omake = kv.second == "true";
      else rest.push_back(kv);
    }
    if (!omake) return GameTest::ContinueWith(rest);
    EnterBonusStage(rest);
  }
  std::string Board() { return Status("GravityHall/Board"); }

  lr::vec3 Euler(const std::string& path) {
    Json e = Value("get transform " + path)["euler"];
    return {e[0].get<float>(), e[1].get<float>(), e[2].get<float>()};
  }
  double Now() { return Cmd("wait 0")["t"].get<double>(); }
  // An item in the bar, selected (as a pick-up would give it).
  void ItemManagerGive(const std::string& item) {
    ASSERT_TRUE(ItemManager::Instance);
    ItemManager::Instance->GetItem(item);
    if (Value("get selected") != item) {
      Json slots = Value("get items");
      for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i] == item) Cmd("slot " + std::to_string(i));
    }
    Cmd("frames 1");
  }
  // Into the hall through the open mecha door, the board raised by the lever (6.1 s).
  void RaiseBoard() {
    Cmd("goto Sector3Left");
    Tap("FlagCameraMove");
    EXPECT_EQ(View(), "Sector3SemiLeft");
    Tap("Lever_Tap");
    Wait(6.2);
    EXPECT_EQ(View(), "Sector3SemiLeft_Air");
    EXPECT_FALSE(Blocked());
  }
  // A push from the current view, played out.
  void Push(int cell) {
    Tap("Gravity_Tap:" + std::to_string(cell));
    Wait(6.1);
  }

  int screenW_ = 750, screenH_ = 1334;
};

void ExpectNear(lr::vec3 a, lr::vec3 b, const std::string& what) {
  EXPECT_LT(glm::length(a - b), 0.002f) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                        << ", " << b.y << ", " << b.z << ")";
}

const char* kBlock[9] = {"", "GravityHall/Board/Act1/Block1", "GravityHall/Board/Act1/Block2",
                         "GravityHall/Board/Act1/Block3", "GravityHall/Board/Act1/Block4",
                         "GravityHall/Board/Act1/Block5", "GravityHall/Board/Act1/Block6",
                         "GravityHall/Board/Act1/Block7", "GravityHall/Board/Act1/Block8"};

// ------------------------------------------------------------------ the board

// Pushes from the start layout, from each side: what moves, where the chain ends, how long it
// takes (the blocker drops 0.2 s before the last block stops).
TEST_F(Sector4, PushesChainThroughTheBlocksAndOffTheBoard) {
  struct Case {
    const char* name;
    const char* side;   // the raised view the push is made from
    int cell;
    const char* after;  // the status once the chain is over
    double blockerDown; // seconds after the tap
    int exitBlock;      // the block that left the board (0: none moved)
    lr::vec3 exit;
  } cases[] = {
      {"cell 4 from the left: block 6 in front", "Sector3SemiLeft_Air", 4, "012345678", 0, 0, {}},
      {"cell 6 from the left: 6 onto 4, 4 onto 1, 1 off", "Sector3SemiLeft_Air", 6, "042365078", 4.4, 1,
       {194.477f, 2.63f, -54.154f}},
      {"cell 7 from the left: across the centre onto 2, 2 off", "Sector3SemiLeft_Air", 7, "017345608", 4.8, 2,
       {194.477f, 2.63f, -56.419f}},
      {"cell 4 from the right: across the centre onto 5, 5 off", "Sector3SemiRight_Air", 4, "012304678", 4.8, 5,
       {184.925f, 2.63f, -65.66f}},
      {"cell 6 from the right: 6 onto 7, 7 onto 8, 8 off", "Sector3SemiRight_Air", 6, "012345067", 4.4, 8,
       {182.517f, 2.63f, -65.66f}},
      {"cell 2 from the right: block 1 in front", "Sector3SemiRight_Air", 2, "012345678", 0, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NewGame();
    Cmd("set isClearMecha true");
    RaiseBoard();
    if (std::string(c.side) != View()) Cmd("press BtnFooter_Left");
    ASSERT_EQ(View(), c.side);
    Sounds();
    Tap("Gravity_Tap:" + std::to_string(c.cell));
    if (c.blockerDown == 0) {
      // Nothing moves: the blocker rose and fell within the tap.
      EXPECT_FALSE(Blocked());
      EXPECT_EQ(Board(), c.after);
      TearDown();
      SetUp();
      continue;
    }
    EXPECT_TRUE(Blocked());
    Wait(c.blockerDown - 0.1);
    EXPECT_TRUE(Blocked());
    Wait(0.15);
    EXPECT_FALSE(Blocked());
    EXPECT_EQ(Board(), c.after);
    Wait(0.3);
    ExpectNear(Pos(kBlock[c.exitBlock]), c.exit, "the block pushed off");
    TearDown();
    SetUp();
  }
}

// Block 6 pushed from the left: each hand-over plays "PutItem7" 0.7 s before the arriving block
// stops, and the next block starts then.
TEST_F(Sector4, EachHandOverSoundsAsTheNextBlockStarts) {
  NewGame();
  Cmd("set isClearMecha true");
  RaiseBoard();
  Sounds();
  const double t0 = Now();
  Tap("Gravity_Tap:6");
  Wait(5);
  std::vector<double> at;
  for (auto& s : Value("get sounds"))
    if (s["name"] == "PutItem7") at.push_back(s["t"].get<double>() - t0);
  ASSERT_EQ(at.size(), 2u);
  EXPECT_NEAR(at[0], 0.8, 0.03);
  EXPECT_NEAR(at[1], 1.6, 0.03);
  ExpectNear(Pos(kBlock[6]), {184.925f, 2.63f, -54.154f}, "block 6 in cell 4");
  ExpectNear(Pos(kBlock[4]), {187.534f, 2.63f, -54.154f}, "block 4 in cell 1");
}

// The movement table is the grid's: every line as the two views push along it.
TEST(GravityTable, EveryLineFollowsTheGrid) {
  struct Row {
    const char* key;
    std::vector<int> front, behind;
    bool crossesCentre;
    int exit;
    float exitTime;
  } rows[] = {
      {"L1", {4, 6}, {}, false, 11, 3},   {"L2", {7}, {}, false, 12, 3},     {"L3", {5, 8}, {}, false, 13, 3},
      {"L4", {6}, {1}, false, 11, 4.5f},  {"L5", {8}, {3}, false, 13, 4.5f}, {"L6", {}, {4, 1}, false, 11, 6},
      {"L7", {}, {2}, true, 12, 6},       {"L8", {}, {5, 3}, false, 13, 6},  {"R1", {}, {2, 3}, false, 21, 6},
      {"R2", {1}, {3}, false, 21, 4.5f},  {"R3", {2, 1}, {}, false, 21, 3},  {"R4", {}, {5}, true, 22, 6},
      {"R5", {4}, {}, false, 22, 3},      {"R6", {}, {7, 8}, false, 23, 6},  {"R7", {6}, {8}, false, 23, 4.5f},
      {"R8", {7, 6}, {}, false, 23, 3},
  };
  const auto& t = gravity::MovementTable();
  EXPECT_EQ(t.size(), 16u);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.key);
    auto it = t.find(r.key);
    ASSERT_NE(it, t.end());
    EXPECT_EQ(it->second.front, r.front);
    EXPECT_EQ(it->second.behind, r.behind);
    EXPECT_EQ(it->second.crossesCentre, r.crossesCentre);
    EXPECT_EQ(it->second.exit, r.exit);
    EXPECT_FLOAT_EQ(it->second.exitTime, r.exitTime);
  }
}

// One push along every line of the table, on a board holding only the pushed block (it slides
// to the exit in the line's exit time) and, where the line goes on, one block at the line's far
// cell (the pushed one takes that cell, the other slides off): where each ends, the status,
// when the blocker drops.
TEST_F(Sector4, OnePushAlongEveryLineOfTheTable) {
  struct Case {
    const char* key;     // side and cell
    const char* layout;  // the board before the push
    const char* after;
    int endsIn;          // the cell the pushed block ends in (0: it left the board)
    int exitBlock;       // the block that left the board
    int exit;
    double blockerDown;  // seconds after the tap
  } cases[] = {
      {"L1", "010000000", "000000000", 0, 1, 11, 2.8},
      {"L2", "002000000", "000000000", 0, 2, 12, 2.8},
      {"L3", "000300000", "000000000", 0, 3, 13, 2.8},
      {"L4", "000040000", "000000000", 0, 4, 11, 4.3},
      {"L4", "010040000", "040000000", 1, 1, 11, 3.6},
      {"L5", "000005000", "000000000", 0, 5, 13, 4.3},
      {"L5", "000305000", "000500000", 3, 3, 13, 3.6},
      {"L6", "000000600", "000000000", 0, 6, 11, 5.8},
      {"L6", "010000600", "060000000", 1, 1, 11, 4.8},
      {"L7", "000000070", "000000000", 0, 7, 12, 5.8},
      {"L7", "002000070", "007000000", 2, 2, 12, 4.8},
      {"L8", "000000008", "000000000", 0, 8, 13, 5.8},
      {"L8", "000300008", "000800000", 3, 3, 13, 4.8},
      {"R1", "010000000", "000000000", 0, 1, 21, 5.8},
      {"R1", "010300000", "000100000", 3, 3, 21, 4.8},
      {"R2", "002000000", "000000000", 0, 2, 21, 4.3},
      {"R2", "002300000", "000200000", 3, 3, 21, 3.6},
      {"R3", "000300000", "000000000", 0, 3, 21, 2.8},
      {"R4", "000040000", "000000000", 0, 4, 22, 5.8},
      {"R4", "000045000", "000004000", 5, 5, 22, 4.8},
      {"R5", "000005000", "000000000", 0, 5, 22, 2.8},
      {"R6", "000000600", "000000000", 0, 6, 23, 5.8},
      {"R6", "000000608", "000000006", 8, 8, 23, 4.8},
      {"R7", "000000070", "000000000", 0, 7, 23, 4.3},
      {"R7", "000000078", "000000007", 8, 8, 23, 3.6},
      {"R8", "000000008", "000000000", 0, 8, 23, 2.8},
  };
  NewGame();
  Cmd("set isClearMecha true");
  RaiseBoard();
  Gravity_Judge* judge = nullptr;
  app_->engine->scene.ForEach([&](lr::GameObject* g) {
    for (auto& b : g->behaviours)
      if (auto* j = dynamic_cast<Gravity_Judge*>(b.get())) judge = j;
  });
  ASSERT_TRUE(judge);
  auto raised = [&](int key) {
    const lr::vec3* p = judge->Raised(key);
    return p ? *p : lr::vec3(0);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const std::string view = c.key[0] == 'L' ? "Sector3SemiLeft_Air" : "Sector3SemiRight_Air";
    if (View() != view) Cmd(std::string("press BtnFooter_") + (c.key[0] == 'L' ? "Right" : "Left"));
    ASSERT_EQ(View(), view);
    judge->Status = c.layout;
    Cmd("frames 1");
    const int cell = c.key[1] - '0';
    Tap("Gravity_Tap:" + std::to_string(cell));
    Wait(c.blockerDown - 0.05);
    EXPECT_TRUE(Blocked());
    Wait(0.1);
    EXPECT_FALSE(Blocked());
    Wait(0.3);  // the last block arrives
    EXPECT_EQ(judge->Status, c.after);
    ExpectNear(Pos(kBlock[c.exitBlock]), raised(c.exit), "the block off the board");
    if (c.endsIn) ExpectNear(Pos(kBlock[cell]), raised(c.endsIn), "the pushed block");
  }
}

// A cell answers only at the two raised views and only while a block stands in it.
TEST_F(Sector4, CellsAnswerAboveTheBoardWhileABlockStandsInThem) {
  NewGame();
  Cmd("set isClearMecha true");
  Cmd("goto Sector3SemiLeft");
  EXPECT_FALSE(Cmd("tap Gravity_Tap:6", false).value("ok", false));
  RaiseBoard();
  Push(6);
  // Cell 6 is empty now: nothing to push there.
  EXPECT_FALSE(Cmd("tap Gravity_Tap:6", false).value("ok", false));
  Cmd("press BtnFooter_Left");
  Tap("Gravity_Tap:4");
  EXPECT_TRUE(Blocked());
}

// The lever tests the layout when it lowers the board: any other layout puts every block back
// (those pushed off the board too); the solved one keeps the board down and opens the capsule,
// with the flag, the save and the step first and "Clear" 5.8 s later.
TEST_F(Sector4, LeverLowersTheBoardAndTestsTheLayout) {
  NewGame();
  Cmd("set isClearMecha true");
  RaiseBoard();
  Push(6);
  Tap("Lever_Tap");
  Wait(1.6);
  EXPECT_FALSE(Rec("isClearGravity"));
  Wait(7.4);  // the fade that puts the blocks back ends 8.95 s after the pull
  EXPECT_EQ(View(), "Sector3SemiLeft");
  EXPECT_FALSE(Blocked());
  EXPECT_EQ(Board(), gravity::kStart);
  EXPECT_TRUE(Active("GravityHall/Board/Before1"));
  EXPECT_FALSE(Active("GravityHall/Board/Act1"));
  ExpectNear(Pos(kBlock[1]), {187.534f, 0.145f, -54.154f}, "block 1 back from its exit");
  EXPECT_TRUE(StepEvents().empty());

  // The five pushes of the plate's layout.
  Tap("Lever_Tap");
  Wait(6.2);
  for (auto [side, cell] : std::vector<std::pair<const char*, int>>{
           {"L", 7}, {"R", 4}, {"L", 6}, {"R", 1}, {"L", 8}}) {
    const bool left = std::string(side) == "L";
    if (left != (View() == "Sector3SemiLeft_Air")) Cmd("press BtnFooter_" + std::string(left ? "Right" : "Left"));
    Push(cell);
  }
  EXPECT_EQ(Board(), gravity::kSolved);
  if (View() != "Sector3SemiLeft_Air") Cmd("press BtnFooter_Right");
  Sounds();
  const double t0 = Now();
  Tap("Lever_Tap");
  Wait(1.55);
  EXPECT_TRUE(Rec("isClearGravity"));
  EXPECT_TRUE(SavedRecord()["isClearGravity"].get<bool>());
  EXPECT_EQ(StepEvents(), std::vector<int>{25});
  EXPECT_TRUE(Active("GravityHall/Board/After1"));
  EXPECT_FALSE(Active("GravityHall/Board/Act1"));
  // The board comes down with the blocker lowered.
  Wait(2);
  EXPECT_FALSE(Blocked());
  Wait(12);
  EXPECT_EQ(View(), "Sector3SemiLeft");
  EXPECT_FALSE(Blocked());
  double clear = -1;
  for (auto& s : Value("get sounds"))
    if (s["name"] == "Clear") clear = s["t"].get<double>() - t0;
  EXPECT_NEAR(clear, 1.5 + 1.5 + 4.3, 0.05);
  ExpectNear(Pos("GravityHall/Board/After1"), Pos("GravityHall/Board/SolvedDown"), "solved board down");
  ExpectNear(Pos("GravityHall/Capsule/Cover"), Pos("GravityHall/Capsule/CoverLifted"), "cover lifted");
  EXPECT_TRUE(Active("GravityHall/Capsule/Open"));
  EXPECT_FALSE(Active("GravityHall/Capsule/LampShut"));
  // Solved, the lever is inert.
  Tap("Lever_Tap");
  EXPECT_FALSE(Blocked());
}

// ------------------------------------------------------------------ tap targets

// The board's cells (no tap-target base of their own, so the area table does not see them):
// at both raised views each is on the screen, clear of the interface and picked first.
TEST_F(Sector4, EveryCellIsReachableFromBothRaisedViews) {
  struct Screen {
    int w, h;
  };
  for (Screen sc : {Screen{750, 1334}, Screen{1125, 2436}, Screen{1536, 2048}}) {
    SCOPED_TRACE(std::to_string(sc.w) + "x" + std::to_string(sc.h));
    TearDown();
    screenW_ = sc.w;
    screenH_ = sc.h;
    SetUp();
    NewGame();
    lr::Engine& e = *app_->engine;
    std::vector<lr::GameObject*> cells;
    e.scene.ForEach([&](lr::GameObject* g) {
      for (auto& b : g->behaviours)
        if (b->TypeName() == std::string("Gravity_Tap")) cells.push_back(g);
    });
    ASSERT_EQ(cells.size(), 8u);
    for (const char* v : {"Sector3SemiLeft_Air", "Sector3SemiRight_Air"})
      for (lr::GameObject* g : cells) {
        Cmd(std::string("goto ") + v);
        app_->Step(1);
        ASSERT_TRUE(g->collider && g->collider->enabled) << g->Path() << " at " << v;
        lr::Camera* cam = e.MainCamera();
        // The middle of the crate's top, which both views see over the nearer crates.
        const lr::vec3 top = g->collider->center + lr::vec3(0, g->collider->size.y * 0.49f, 0);
        lr::vec3 c = lr::vec3(g->WorldMatrix() * lr::vec4(top, 1));
        lr::vec3 s = cam->WorldToScreen(e.screen(), c);
        EXPECT_TRUE(s.z > 0 && s.x >= 0 && s.y >= 0 && s.x < e.screen().x && s.y < e.screen().y)
            << g->Path() << " is off the screen at " << v;
        lr::UiLayout::Compute(e.scene, e.screen());
        EXPECT_EQ(lr::UiLayout::HitTest(e.scene, e.screen(), s.x, s.y), nullptr)
            << g->Path() << " is under the interface at " << v;
        lr::PickHit h = e.PickRoom(cam->ScreenRay(e.screen(), s.x, s.y));
        EXPECT_EQ(h.object, g) << g->Path() << " at " << v << ": " << (h.object ? h.object->Path() : "nothing")
                               << " is picked first";
      }
    for (const char* v : {"Sector3SemiLeft", "Sector3SemiRight", "Gravity"}) {
      Cmd(std::string("goto ") + v);
      app_->Step(1);
      for (lr::GameObject* g : cells) EXPECT_FALSE(g->collider->enabled) << g->Path() << " at " << v;
    }
  }
}

// The way into the hall answers only once the mecha door is open.
TEST_F(Sector4, TheHallIsEnteredOnlyThroughTheOpenMechaDoor) {
  NewGame();
  Cmd("goto Sector3Left");
  Tap("FlagCameraMove");
  EXPECT_EQ(View(), "Sector3Left");
  Cmd("set isClearMecha true");
  Tap("FlagCameraMove");
  EXPECT_EQ(View(), "Sector3SemiLeft");
}

// ------------------------------------------------------------------ the suit and the outside

// The first tap: the second story page, and outside behind a fade once it is closed; backing
// out of "Out1" hangs the suit back. A later tap goes straight outside, with no page and no step.
TEST_F(Sector4, SuitFirstShowsTheStoryThenGoesStraightOutside) {
  NewGame();
  Cmd("set isClearGravity true");
  Cmd("restart");
  Cmd("press BtnTitle_Continue");
  Wait(5);
  StepEvents();
  Cmd("goto Suit");
  Tap("Suit_Tap");
  Wait(0.85);
  EXPECT_TRUE(Active("GravityHall/Capsule/SuitOn"));
  EXPECT_FALSE(Active("GravityHall/Capsule/Suit"));
  EXPECT_TRUE(Rec("isClearSuit"));
  EXPECT_EQ(StepEvents(), std::vector<int>{26});
  Wait(4);
  EXPECT_TRUE(Value("get ui TxtStory_Mid2")["visible"].get<bool>());
  Cmd("press BtnStory_Close");
  Wait(3);
  EXPECT_EQ(View(), "Out1");
  EXPECT_FALSE(Active("GravityHall/Capsule/SuitOn"));
  Cmd("press BtnFooter_Back");
  EXPECT_EQ(View(), "Suit");
  EXPECT_TRUE(Active("GravityHall/Capsule/Suit"));
  // Again: Def off and Panel on, outside 2.1 s later, the panel off 1.1 s after that.
  Tap("Suit_Tap");
  Wait(0.85);
  EXPECT_TRUE(Active("GravityHall/Capsule/SuitOn"));
  Wait(2.1 + 1.2);
  EXPECT_EQ(View(), "Out1");
  EXPECT_FALSE(Active("GravityHall/Capsule/SuitOn"));
  EXPECT_FALSE(Value("get ui StoryPanel")["visible"].get<bool>());
  EXPECT_TRUE(StepEvents().empty());
}

// A hand-hold: straight to the approach point in 2.5 s, a 1.2 s glide into the view, the view
// set at 3.72 s; Out9 has no approach point of its own.
TEST_F(Sector4, HandHoldsMoveStraightThenGlideIntoTheNextView) {
  NewGame();
  Cmd("goto Out3");
  Tap("Out_Tap:4");
  Wait(2.5);
  ExpectNear(Pos("Main Camera"), {167.6f, 4.09f, -21.0f}, "at Out4_Act");
  EXPECT_TRUE(Blocked());
  Wait(1.25);
  EXPECT_EQ(View(), "Out4");
  ExpectNear(Pos("Main Camera"), {167.6f, 4.5f, -21.0f}, "at Out4");
  EXPECT_FALSE(Blocked());
  Tap("Out_Tap:9");
  Wait(2.5);
  ExpectNear(Pos("Main Camera"), {162.4f, 3.2f, -19.9f}, "straight to Out9 itself");
  Wait(1.25);
  EXPECT_EQ(View(), "Out9");
}

// The tool case opens once, on the wrench.
TEST_F(Sector4, ToolCaseOpensOnTheWrench) {
  NewGame();
  Cmd("goto Wrench");
  Tap("Wrench_Tap");
  EXPECT_EQ(Sounds(), std::vector<std::string>{"PutItem2"});
  EXPECT_TRUE(Rec("isClearWrench"));
  EXPECT_EQ(StepEvents(), std::vector<int>{27});
  EXPECT_FALSE(Blocked());
  Tap("TapItemGet:Wrench");
  EXPECT_FALSE(Active("Sector3Tools/ToolCase/Wrench"));
  EXPECT_TRUE(Value("get record isGetWrench").get<bool>());
}

// The wrench on the antenna: nothing with another item or none; with it, both locks the
// antenna powers are re-armed 13.6 s later if they already showed their answers.
TEST_F(Sector4, AntennaTakesTheWrenchAndReArmsTheLocksItPowers) {
  NewGame();
  Cmd("goto Out6");
  Tap("Antena_Tap");
  EXPECT_FALSE(Rec("isClearAntena"));
  EXPECT_TRUE(Sounds().empty());
  Cmd("goto WorldBtn");
  Tap("World_Tap:0");
  Tap("World_Tap:1", 7);
  Tap("World_Tap:2", 4);
  Cmd("goto AntenaBtn");
  for (auto [key, n] : std::vector<std::pair<int, int>>{{0, 3}, {2, 4}, {3, 2}})
    for (int i = 0; i < n; ++i) {
      Tap("AnteBtn_Tap:" + std::to_string(key));
      Wait(0.2);
    }
  EXPECT_EQ(Status("Sector3Tools/WorldBtn"), "174");
  EXPECT_EQ(Status("Sector3Tools/DeckConsole"), "3042");
  EXPECT_FALSE(Rec("isClearWorldBtn"));
  ItemManagerGive("Wrench");
  Cmd("goto Out6");
  Tap("Antena_Tap");
  EXPECT_TRUE(Rec("isClearAntena"));
  EXPECT_EQ(StepEvents(), std::vector<int>{28});
  EXPECT_EQ(Value("get items")[0], "");
  Wait(13.5);
  EXPECT_EQ(Status("Sector3Tools/WorldBtn"), "174");
  Wait(0.15);
  EXPECT_EQ(Status("Sector3Tools/WorldBtn"), "170");
  EXPECT_EQ(Status("Sector3Tools/DeckConsole"), "3040");
  EXPECT_TRUE(Active("Sector3Tools/WorldBtn/Key2/D0"));
  EXPECT_TRUE(Active("Sector3Tools/Monitor/After"));
  EXPECT_TRUE(Active("Outside/Mast/LampGreen"));
  // Each needs its last dial turned on to its digit again.
  Wait(3);
  Cmd("goto AntenaBtn");
  Tap("AnteBtn_Tap:3", 2);
  EXPECT_TRUE(Rec("isClearAntenaBtn"));
  Wait(4.5);
  EXPECT_EQ(View(), "Battery2");
  EXPECT_TRUE(Active("BatterySlots/Slot2/Battery1"));
  EXPECT_FALSE(Blocked());
}

// ------------------------------------------------------------------ the tablet, door 4 and sector 4

// The cradle: "Tablet2" only replays the result screen; "Tablet1" docks, arms door 4's keys
// and becomes "Tablet2"; the door-4 lock turns it back into "Tablet1" 7.6 s after its success.
TEST_F(Sector4, TabletCradleAndDoorFourTradeTheTablet) {
  NewGame();
  ItemManagerGive("Tablet2");
  Cmd("goto Tablet1");
  Tap("Tablet1_Tap");
  EXPECT_TRUE(Active("Sector1Tablet/Sc2"));
  Wait(2.6);
  EXPECT_FALSE(Active("Sector1Tablet/Sc2"));
  EXPECT_FALSE(Rec("isClearTablet1"));
  ItemManager::Instance->ChangeItem("Tablet2", "Tablet1");
  ItemManagerGive("Tablet1");
  Tap("Tablet1_Tap");
  EXPECT_TRUE(Rec("isClearTablet1"));
  EXPECT_EQ(StepEvents(), std::vector<int>{34});
  Wait(6.1);
  EXPECT_EQ(Value("get items")[0], "Tablet2");
  EXPECT_FALSE(Blocked());
  Cmd("goto Door4Btn");
  Tap("Door4Btn_Tap:0", 2);
  Tap("Door4Btn_Tap:1");
  Tap("Door4Btn_Tap:2", 3);
  EXPECT_TRUE(Rec("isClearDoor4Btn"));
  Wait(7.5);
  EXPECT_EQ(Value("get items")[0], "Tablet2");
  Wait(0.2);
  EXPECT_EQ(Value("get items")[0], "Tablet1");
  EXPECT_EQ(View(), "Sector4Right");
  Wait(1.5);
  // Once door 4 is open the cradle takes nothing.
  Cmd("goto Tablet1");
  Tap("Tablet1_Tap");
  EXPECT_FALSE(Blocked());
}

// The rings with the valves solved: a quarter per tap, solved at 0 or 1 / 1 or 3 / 2.
TEST_F(Sector4, RingsSolveAtEachAcceptedPose) {
  struct Case {
    std::vector<int> taps;
    const char* status;
    bool solved;
  } cases[] = {{{2, 2, 1}, "012", true}, {{0, 1, 2, 2}, "112", true}, {{0, 2, 2}, "102", false},
               {{1, 1, 1, 2, 2}, "032", true}, {{2, 2}, "002", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    NewGame();
    Cmd("set isClearHandle true");
    Cmd("goto RingStar");
    for (int r : c.taps) {
      Tap("Ring_Tap:" + std::to_string(r));
      EXPECT_TRUE(Blocked());
      Wait(1.65);
      if (Rec("isClearRingStar")) break;
    }
    EXPECT_EQ(Status("Sector4/RingStar"), c.status);
    EXPECT_EQ(Rec("isClearRingStar"), c.solved);
    if (c.solved) {
      Wait(6);
      EXPECT_EQ(View(), "RingStar_After");
      ExpectNear(Pos("Sector4/RingStar/Battery3"), Pos("Sector4/RingStar/Battery3Out"), "battery 3 out");
    }
    TearDown();
    SetUp();
  }
}

// An answer entered while its lock waits for another, then that other solved: the arming
// event turns one dial away from the answer (its state objects and, for a ring, its angle at
// once), and turning that dial on to its digit again solves the lock.
TEST_F(Sector4, AnswerEnteredBeforeTheLockIsArmedIsTurnedAwayWhenItIs) {
  struct Case {
    const char* lock;
    const char* judge;     // the judge's object
    const char* view;      // where its dials are tapped
    std::vector<std::pair<std::string, int>> answer;  // taps entering the answer
    std::function<void()> arm;                        // the event that meets the prerequisite
    const char* rearmed;   // the status after it
    const char* offState;  // the answer digit's state object, now off
    const char* onState;   // the re-armed digit's, now on
    std::pair<std::string, int> retry;                // the taps back to the answer
    const char* flag;
  };
  auto valves = [&] {  // the valve handles' "3132" from their viewpoint; Aft5 re-arms
    Cmd("goto Sector4Right");
    for (auto [tap, n] : std::vector<std::pair<std::string, int>>{{"Handle_Tap:0", 3}, {"Handle_Tap:1", 1},
                                                                  {"Handle_Tap:2", 3}, {"Handle_Tap:3", 2}})
      Tap(tap, n);
    ASSERT_TRUE(Rec("isClearHandle"));
    Wait(8.4);
  };
  const Case cases[] = {
      {"door 4 by the tablet's cradle", "Corridor4/Door4Btn", "Door4Btn",
       {{"Door4Btn_Tap:0", 2}, {"Door4Btn_Tap:1", 1}, {"Door4Btn_Tap:2", 3}},
       [&] {
         Give("Tablet1");
         Cmd("goto Tablet1");
         Tap("Tablet1_Tap");
         Wait(6.1);
       },
       "210", "Corridor4/Door4Btn/Keys/Key2/D3", "Corridor4/Door4Btn/Keys/Key2/D0", {"Door4Btn_Tap:2", 3},
       "isClearDoor4Btn"},
      {"the doll buttons by the drifting doll", "GravityHall/DollBtn", "DollBtn",
       {{"DollBtn_Tap:0", 3}, {"DollBtn_Tap:1", 2}, {"DollBtn_Tap:2", 1}},
       [&] {
         Cmd("goto Out2");
         Tap("Doll_Tap");
         Wait(5.6);
       },
       "320", "GravityHall/DollBtn/Keys/Key2/D1", "GravityHall/DollBtn/Keys/Key2/D0", {"DollBtn_Tap:2", 1},
       "isClearDollBtn"},
      {"the hologram keys by the valves", "Sector4/HoroBtn", "HoroBtn",
       {{"HoroBtn_Tap:0", 2}, {"HoroBtn_Tap:1", 3}, {"HoroBtn_Tap:2", 1}, {"HoroBtn_Tap:3", 2}, {"HoroBtn_Tap:4", 3}},
       valves, "23120", "Sector4/HoroBtn/Key4/S3", "Sector4/HoroBtn/Key4/S0", {"HoroBtn_Tap:4", 3}, "isClearHoroBtn"},
      {"the rings by the valves", "Sector4/RingStar", "RingStar",
       {{"Ring_Tap:0", 1}, {"Ring_Tap:1", 1}, {"Ring_Tap:2", 2}}, valves, "102", "Sector4/RingStar/Ring1/Q1",
       "Sector4/RingStar/Ring1/Q0", {"Ring_Tap:1", 1}, "isClearRingStar"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lock);
    NewGame();
    const lr::quat ringRest = lr::EulerToQuat(Euler("Sector4/RingStar/Ring1"));
    Cmd(std::string("goto ") + c.view);
    for (auto& [tap, n] : c.answer)
      for (int i = 0; i < n; ++i) {
        Tap(tap);
        Wait(1.7);  // a ring settles in 1.6 s; a key returns at once
      }
    EXPECT_FALSE(Rec(c.flag));
    EXPECT_TRUE(Active(c.offState));
    c.arm();
    EXPECT_EQ(Status(c.judge), c.rearmed);
    EXPECT_FALSE(Active(c.offState));
    EXPECT_TRUE(Active(c.onState));
    EXPECT_FALSE(Rec(c.flag));
    // A ring's angle follows its digit: back at rest with its digit 0.
    if (std::string(c.judge) == "Sector4/RingStar") {
      EXPECT_GT(std::abs(glm::dot(lr::EulerToQuat(Euler("Sector4/RingStar/Ring1")), ringRest)), 0.9999f);
    }
    Cmd(std::string("goto ") + c.view);
    for (int i = 0; i < c.retry.second; ++i) {
      Tap(c.retry.first);
      Wait(1.7);
    }
    EXPECT_TRUE(Rec(c.flag));
    if (std::string(c.judge) == "Sector4/RingStar") {
      // Solved with ring 1 a quarter from rest, as its digit says.
      const lr::quat quarter = ringRest * lr::EulerToQuat({0, 90, 0});
      EXPECT_GT(std::abs(glm::dot(lr::EulerToQuat(Euler("Sector4/RingStar/Ring1")), quarter)), 0.9999f);
    }
    TearDown();
    SetUp();
  }
}

// ------------------------------------------------------------------ hints

// The hints of these stages, as the game file holds them: written in every language (no
// placeholder), all three levels (the panel opens levels 2 and 3 only for a Japanese text
// longer than five characters).
TEST(Sector4Hints, EveryLevelWrittenInEveryLanguage) {
  std::ifstream f(std::string(LOCKROOM_TEST_ASSETS) + "/04_Hint/HintData1.json", std::ios::binary);
  ASSERT_TRUE(f) << "no hint file";
  nlohmann::json d = nlohmann::json::parse(f);
  std::ifstream srcf(std::string(LOCKROOM_SRC) + "/assets/hint_src/HintData1.json", std::ios::binary);
  nlohmann::json src = nlohmann::json::parse(srcf);
  for (int no : {25, 26, 28, 29, 31, 32, 33, 34, 35, 36, 37, 38}) {
    for (const char* lang : {"ja", "en", "zh_CN", "ko"}) {
      const std::string ph = src["placeholder"][lang].get<std::string>();
      for (const char* level : {"hint1", "hint2", "hint3"}) {
        std::string t = d[lang][level][no].get<std::string>();
        EXPECT_FALSE(t.empty()) << no << " " << lang << " " << level;
        EXPECT_NE(t, ph) << no << " " << lang << " " << level;
        if (std::string(lang) == "ja" && std::string(level) != "hint1")
          EXPECT_GT(lr::DecodeUtf8(t).size(), 5u) << no << " " << level;
      }
    }
  }
}

// ------------------------------------------------------------------ continue and reset rows

struct Look {
  std::string path;
  bool on;
};

TEST_F(Sector4, ContinueShowsEachSolvedLook) {
  // Turned parts: the object, the marker whose angles it shows ("" = its rest angle turned
  // further by `fromRest`, local axes).
  struct Turned {
    std::string path, mark;
    lr::vec3 fromRest{0};
  };
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> record;
    std::vector<Look> looks;
    std::vector<Turned> turns = {};
  } cases[] = {
      {"board unsolved", {}, {{"GravityHall/Board/Before1", true}, {"GravityHall/Board/After1", false},
                              {"GravityHall/Capsule/LampShut", true}, {"GravityHall/Lever/Down", true}}},
      {"board solved",
       {{"isClearGravity", "true"}},
       {{"GravityHall/Board/Before1", false}, {"GravityHall/Board/After1", true}, {"GravityHall/Board/Act1", false},
        {"GravityHall/Capsule/LampShut", false}, {"GravityHall/Capsule/Open", true}}},
      {"suit worn once", {{"isClearGravity", "true"}, {"isClearSuit", "true"}},
       {{"GravityHall/Capsule/Suit", true}, {"GravityHall/Capsule/SuitOn", false}}},
      {"tool case", {{"isClearWrench", "true"}},
       {{"Sector3Tools/ToolCase/Open", true}, {"Sector3Tools/ToolCase/Shut", false}, {"Sector3Tools/ToolCase/Wrench", true}}},
      {"tool case, wrench taken", {{"isClearWrench", "true"}, {"isGetWrench", "true"}},
       {{"Sector3Tools/ToolCase/Wrench", false}}},
      {"antenna",
       {{"isClearAntena", "true"}},
       {{"Outside/Antenna/After", true}, {"Outside/Antenna/Before", false}, {"Sector3Tools/Monitor/After", true},
        {"Sector3Tools/Monitor/Before", false}, {"Outside/Mast/LampGreen", true}, {"Outside/Mast/LampRed", false}}},
      {"antenna keys",
       {{"isClearAntena", "true"}, {"isClearAntenaBtn", "true"}},
       {{"Sector3Tools/DeckConsole/SealOpen", true}, {"Sector3Tools/DeckConsole/Seal", false},
        {"BatterySlots/Slot2/Battery1", true}, {"Sector3Tools/DeckConsole/Key0/B3", true},
        {"Sector3Tools/DeckConsole/Key1/B0", true}, {"Sector3Tools/DeckConsole/Key2/B4", true},
        {"Sector3Tools/DeckConsole/Key3/B2", true}, {"Sector3Tools/DeckConsole/Key3/B0", false}}},
      {"antenna keys, battery taken", {{"isClearAntenaBtn", "true"}, {"BatteryStatus", "\"00020\""}},
       {{"BatterySlots/Slot2/Battery1", false}}},
      {"world buttons",
       {{"isClearWorldBtn", "true"}},
       {{"Sector3Tools/WorldBtn/Open", true}, {"Sector3Tools/WorldBtn/Tablet", true}, {"Sector3Tools/WorldBtn/Key1/D7", true}}},
      {"doll drifted", {{"isClearDoll", "true"}}, {}, {{"Outside/DriftDoll", "Outside/DollAway"}}},
      {"rings solved",
       {{"isClearHandle", "true"}, {"isClearRingStar", "true"}},
       {{"Sector4/RingStar/Battery3", true}, {"Sector4/RingStar/Ring1/Q1", true}, {"Sector4/RingStar/Ring2/Q2", true}},
       {{"Sector4/RingStar/Ring0", "", {0, 0, 0}},
        {"Sector4/RingStar/Ring1", "", {0, 90, 0}},
        {"Sector4/RingStar/Ring2", "", {0, 180, 0}},
        {"Sector4/RingStar/Battery3", "Sector4/RingStar/Battery3Out"}}},
      {"bonus stage",
       {{"isOmake", "true"}},
       {{"GravityHall/Board/After1", true}, {"GravityHall/Capsule/Open", true}, {"Outside/Antenna/After", true},
        {"Sector3Tools/ToolCase/Wrench", false}, {"Sector3Tools/WorldBtn/Tablet", false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<lr::quat> rest;  // the launch's angles, before anything turned
    for (const auto& t : c.turns) rest.push_back(WorldRot(t.path));
    ContinueWith(c.record);
    for (size_t i = 0; i < c.turns.size(); ++i) {
      const auto& t = c.turns[i];
      const lr::quat want = t.mark.empty() ? rest[i] * lr::EulerToQuat(t.fromRest) : WorldRot(t.mark);
      EXPECT_GT(std::abs(glm::dot(WorldRot(t.path), want)), 0.9999f) << t.path << " turned";
    }
    for (const auto& l : c.looks) EXPECT_EQ(Active(l.path), l.on) << l.path;
    if (c.record.size() == 1 && (c.record[0].first == "isClearGravity" || c.record[0].first == "isOmake")) {
      ExpectNear(Pos("GravityHall/Board/After1"), Pos("GravityHall/Board/SolvedDown"), "solved board down");
      ExpectNear(Pos("GravityHall/Capsule/Cover"), Pos("GravityHall/Capsule/CoverOpen"), "cover lifted");
    }
    NextCase();
  }
}

// Everything the reset manages in the hall, with the board's status.
std::map<std::string, std::string> Snapshot(lr::App& app) {
  std::map<std::string, std::string> out;
  app.engine->scene.ForEach([&](lr::GameObject* g) {
    std::string p = g->Path();
    if (p.rfind("GravityHall/", 0) != 0 && p.rfind("Sector3Tools/", 0) != 0 && p.rfind("Outside/", 0) != 0) return;
    lr::vec3 w = g->WorldPosition();
    char buf[96];
    std::snprintf(buf, sizeof buf, "%d %.3f %.3f %.3f", g->activeSelf() ? 1 : 0, w.x, w.y, w.z);
    out[p] = buf;
    for (auto& b : g->behaviours) {
      if (auto* j = dynamic_cast<Gravity_Judge*>(b.get())) out[p + "#Status"] = j->Status;
      if (auto* j = dynamic_cast<LockJudge*>(b.get())) out[p + "#Status"] = j->Status;
      if (auto* l = dynamic_cast<Lever_Tap*>(b.get())) out[p + "#Lever"] = std::to_string(l->Status);
    }
  });
  return out;
}

void ExpectSame(const std::map<std::string, std::string>& a, const std::map<std::string, std::string>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (auto& [k, v] : a) EXPECT_EQ(v, b.at(k)) << k;
}

// A return to the title with the board raised and pushed puts it back; twice is once.
TEST_F(Sector4, ReturnToTitleGivesTheLaunchLookAndTwoResetsEqualOne) {
  const auto launch = Snapshot(*app_);
  NewGame();
  Cmd("set isClearMecha true");
  RaiseBoard();
  Push(6);
  EXPECT_NE(Board(), gravity::kStart);
  ToTitle();
  auto once = Snapshot(*app_);
  ExpectSame(launch, once);
  StartResetManager::Instance->ResetObject();
  ExpectSame(once, Snapshot(*app_));
}

}  // namespace
