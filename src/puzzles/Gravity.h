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

// The board object (it carries the blocks) down and raised; the solved board comes down a
// little higher, resting on its stops.
inline constexpr lr::vec3 kBoardDown{182.405f, 0.145f, -56.515f};
inline constexpr lr::vec3 kBoardUp{182.405f, 2.63f, -56.515f};
inline constexpr lr::vec3 kSolvedDown{182.405f, 0.15f, -56.515f};
// The camera rides up and down with the board (the two Sector3SemiLeft heights).
inline constexpr lr::vec3 kCameraLow{175.0f, 2.5f, -53.217f};
inline constexpr lr::vec3 kCameraHigh{175.0f, 5.8f, -53.25f};
// The capsule cover: shut, unlatched sideways, lifted; a continue shows it lifted in place.
inline constexpr lr::vec3 kCoverShut{189.873f, -0.157f, -61.143f};
inline constexpr lr::vec3 kCoverUnlatched{189.756f, -0.157f, -61.059f};
inline constexpr lr::vec3 kCoverLifted{189.756f, 2.183f, -61.059f};
inline constexpr lr::vec3 kCoverOpen{189.873f, 2.183f, -61.143f};

// Slide times: to the next cell, to the cell after next (or across the missing centre), and
// from a cell to its exit when it is the last, second-last or third-last place of its line.
inline constexpr float kTime1 = 1.5f, kTime2 = 2.7f;
inline constexpr float kEndTime1 = 3.0f, kEndTime2 = 4.5f, kEndTime3 = 6.0f;
// A pushed block hands over 0.7 s before it arrives; the blocker drops 0.2 s before the
// last block reaches its exit.
inline constexpr float kHandOver = 0.7f, kEndEarly = 0.2f;

const PuzzleRow& GravityRow();

}  // namespace gravity

// The board: its status (character c = the block in cell c), the movement table and the
// blocks' slides.
class Gravity_Judge : public lr::Behaviour {
  LR_BEHAVIOUR(Gravity_Judge)
 public:
  // One line of the movement table, seen from one cell.
  struct PositionClass {
    std::vector<int> SentoArr;    // cells in front (viewer's side), nearest first; all must be empty
    std::vector<int> UshiroArr;   // cells behind, in the direction of travel, nearest first
    bool Hanuke = false;          // the missing centre lies between this cell and UshiroArr[0]
    int EndPotisionKey = 0;       // the exit of this line
    float EndTime = 0;            // slide time from this cell to the exit
  };

  std::string Status = gravity::kStart;
  std::vector<lr::GameObject*> Blocks;  // Blocks[k] is block k; entry 0 is never moved
  int Sta0 = 0, Sta1 = 0, Sta2 = 0;
  int NextIdx = 0;
  // Keys of the positions below: cells 1 to 8, exits 11, 12, 13, 21, 22, 23 (scene values).
  std::vector<int> PositionKeys;
  std::vector<lr::vec3> PositionInfo;    // on the raised board
  std::vector<lr::vec3> PositionBefore;  // on the lowered board (cells only are used)
  std::map<std::string, PositionClass> Infos;

  Gravity_Judge();
  void Fields(lr::FieldVisitor& f) override;
  void Awake() override;

  // Push the block in cell Idx: a player's tap (isTap, NextSta 0) or a chained push, in
  // which block NextSta takes the cell.
  void Tap(int Idx, bool isTap, int NextSta);
  // Status back to the start, every block at its cell on the lowered board at once.
  void Reset();

  // The raised-board position of a cell or exit (nullptr for an unknown key).
  const lr::vec3* Raised(int key) const;
  const lr::vec3* Lowered(int key) const;
  // The movement table, the same for every board.
  static const std::map<std::string, PositionClass>& Table();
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

// The lever: raises the board, and lowers it again to test the layout.
class Lever_Tap : public EventTap<TapCollider> {
  LR_BEHAVIOUR(Lever_Tap)
 public:
  int Status = 0;  // 0: board down; 1: board raised

  Lever_Tap();
  void Fields(lr::FieldVisitor& f) override;
  void OnTap() override;
  // The reset: lever and board down, the capsule shut; a board left raised is put back.
  void ResetLook() override;

 private:
  Gravity_Judge* Gra() const;
  void Move(const char* field, lr::vec3 to, float seconds);
  void ShowLever(int status);
};
