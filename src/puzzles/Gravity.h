#pragma once
// The gravity hall: a board of eight numbered blocks in a 3 x 3 grid without its centre,
// raised into the air by a lever. From the two raised views the player pushes a block away
// from themselves along its row (seen from the left) or its column (seen from the right);
// it slides up to the next block, takes its cell and pushes that one on, and the last of the
// chain slides off the board into its wall slot. Lowering the board with blocks 6, 4 and 8
// alone in cells 2, 3 and 5 opens the suit capsule; any other layout puts every block back.
#include <map>
#include <string>
#include <vector>

#include "platform/lrmath.h"
#include "puzzles/PuzzleMechanics.h"

struct GameData;

namespace gravity {

inline constexpr const char* kStart = "012345678";
inline constexpr const char* kSolved = "006408000";

// Slide times: to the next cell, to the cell after next (or across the missing centre), and
// from a cell to its exit when it is the last, second-last or third-last place of its line.
inline constexpr float kTime1 = 1.5f, kTime2 = 2.7f;
inline constexpr float kEndTime1 = 3.0f, kEndTime2 = 4.5f, kEndTime3 = 6.0f;
// A pushed block hands over 0.7 s before it arrives; the blocker drops 0.2 s before the
// last block reaches its exit.
inline constexpr float kHandOver = 0.7f, kEndEarly = 0.2f;

// One cell seen along its line, in the direction a push from one raised view sends it.
struct Line {
  std::vector<int> front;      // cells between it and the viewer, nearest first; all must be empty
  std::vector<int> behind;     // cells it is pushed toward, nearest first
  bool crossesCentre = false;  // the missing centre lies between it and behind[0]
  int exit = 0;                // where the line leaves the board (11 to 13, 21 to 23)
  float exitTime = 0;          // the slide from this cell to the exit
};
// The movement table, keyed "L1".."L8" (pushed from the left view, toward +x, exits 11 to 13)
// and "R1".."R8" (from the right view, toward -z, exits 21 to 23), derived from the grid
//   1 2 3
//   4 . 5
//   6 7 8
// whose columns run from the left view (bottom to top) and whose rows from the right one.
const std::map<std::string, Line>& MovementTable();

const PuzzleRow& GravityRow();

}  // namespace gravity

// The board: its status (character c = the block in cell c) and the blocks' slides.
//
// Scene fields (defaults): Status ("012345678"), Blocks (nine objects, entry 0 unused),
// PositionKeys (cells 1 to 8, exits 11, 12, 13, 21, 22, 23), PositionInfo (their places on the
// raised board), PositionBefore (on the lowered board); Sta0, Sta1, Sta2, NextIdx (0: the
// pushed block, the two behind it, the cell the chain goes on from).
class Gravity_Judge : public lr::Behaviour {
  LR_BEHAVIOUR(Gravity_Judge)
 public:
  std::string Status = gravity::kStart;
  std::vector<lr::GameObject*> Blocks;  // Blocks[k] is block k; entry 0 is never moved
  int Pushed = 0;                       // the block being pushed ("Sta0")
  int Behind1 = 0, Behind2 = 0;         // the blocks in the two cells behind it ("Sta1", "Sta2")
  int NextCell = 0;                     // where the chain goes on, 0 when none ("NextIdx")
  std::vector<int> PositionKeys;
  std::vector<lr::vec3> PositionInfo;    // on the raised board
  std::vector<lr::vec3> PositionBefore;  // on the lowered board (cells only are used)

  Gravity_Judge();
  void Fields(lr::FieldVisitor& f) override;
  void Awake() override;

  // Push the block in cell `cell`: a player's tap (isTap, taking 0) or a chained push, in
  // which block `taking` takes the cell.
  void Tap(int cell, bool isTap, int taking);
  // Status back to the start, every block at its cell on the lowered board at once.
  void Reset();

  // The raised-board position of a cell or exit (nullptr for an unknown key).
  const lr::vec3* Raised(int key) const;
  const lr::vec3* Lowered(int key) const;
};

// One cell of the board: tappable at its raised views only while a block stands in it.
class Gravity_Tap : public lr::Behaviour {
  LR_BEHAVIOUR(Gravity_Tap)
 public:
  std::string EnableCameraPositionName;
  int Idx = 0;
  Gravity_Judge* JudgeClass = nullptr;

  void Fields(lr::FieldVisitor& f) override;
  void Awake() override;
  void Update() override { Gate(); }
  void OnPointerClick() override { OnTap(); }
  virtual void OnTap();

 private:
  void Gate();
};

// The lever: raises the board, and lowers it again to test the layout. Its moves are the
// row's steps; the places are markers beside what moves (BoardDown, BoardUp, SolvedDown
// beside the board's plates; CoverShut, CoverUnlatched, CoverLifted, CoverOpen beside the
// capsule's cover) and the camera rides to the viewpoints below and above.
//
// Scene fields (defaults): Status (0: board down; 1: raised), Levers (the lever down, up),
// Camera, Before1 / Act1 / After1 (the board's plates: at rest, moving, solved), Before2 /
// After2 (the capsule shut, open), Move (the cover), Gra (the Gravity_Judge).
class Lever_Tap : public EventTap<TapCollider> {
  LR_BEHAVIOUR(Lever_Tap)
 public:
  int Status = 0;

  Lever_Tap();
  void Fields(lr::FieldVisitor& f) override;
  void OnTap() override;
  // The reset: lever and board down, the capsule shut; a board left raised is put back.
  void ResetLook() override;

 private:
  Gravity_Judge* Gra() const;
  void ShowLever(int status);
};
