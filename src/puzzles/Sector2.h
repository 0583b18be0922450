#pragma once
// Sector 2 (the star dial, the window buttons, the hexagon panel with its door buttons, PC 2
// with the camera and its buttons), the corridor's block tray and door-3 socket, and
// sector 3's arm mechanism: the two turning puzzles, whose statuses are computed beside the
// turn and never read back from the object. Rest angles are the scene's; the places things
// move to are markers beside them (Block1Sunk, Block1Raised; Arm0Solved to Arm2Solved).
#include "platform/lrmath.h"
#include "puzzles/PuzzleMechanics.h"

struct GameData;

namespace sector2 {

// Rows of the single taps, for the tests that check them.
const PuzzleRow& CameraRow();
const ItemUseRow& SetBlockRow();
const PuzzleRow& BlockRow();
const PuzzleRow& MechaRow();

}  // namespace sector2

// ------------------------------------------------------------------ the star dial
// The star turns by sixths in the direction of the switch; the last four positions reached
// are the status. Before the window buttons are solved the star turns but nothing counts.
class Mars_Judge : public LockJudge {
  LR_BEHAVIOUR(Mars_Judge)
 public:
  int Position = 0;  // the star's position in sixths, 0 to 5
  int Switch = 1;    // turning direction, +1 or -1
  int Idx = 0;       // the size of the turn in progress

  Mars_Judge();
  void Fields(lr::FieldVisitor& f) override;
  void Awake() override;

  void TapSwitch();
  void TapBtn(int idx);
  void TapReset();
  using LockJudge::Judge;
  void Judge() override;
  // Status, position and direction back to the start; the star at its rest angles at once.
  void ResetDial();
  // The star stopped where the answer ends (Mars, two sixths on from the Earth).
  void ShowSolvedDial();

 private:
  lr::vec3 starRest_{0};  // the scene's angles of the star
  // Where the turns made before the dial had power have taken the star, for its "no power"
  // sign only: the status and position, which nothing else reads.
  std::string unpoweredStatus_ = "0000";
  int unpoweredPosition_ = 0;
};

// ------------------------------------------------------------------ the arm mechanism
// Three buttons, each turning two of the four arms a quarter turn.
class Mecha_Judge : public lr::Behaviour, public PuzzleCore {
  LR_BEHAVIOUR(Mecha_Judge)
 public:
  std::vector<int> Status{0, 0, 0, 0};  // quarter turns of arms 0 to 3
  int Idx = 0;
  int No1 = 0, No2 = 0;

  Mecha_Judge();
  void Fields(lr::FieldVisitor& f) override;
  void Awake() override;
  void Tap(int idx);
  void Judge();
  static bool Solved(const std::vector<int>& s);
  // No quarter turns and the arms at rest, the mecha door shut; solved: the arms in the
  // solved pose (arm 3 keeps its rest angle) and the door open.
  void ResetLook() override;
  void ContinueLook(const GameData& g) override;

 private:
  std::vector<lr::vec3> armRest_;  // the scene's angles of the arms
};

// ------------------------------------------------------------------ the block tray
class Block_Tap : public EventTap<TapCollider> {
  LR_BEHAVIOUR(Block_Tap)
 public:
  std::string Status;  // the blocks stacked so far, bottom first
  int No = 0;          // the block being put down
  std::map<std::string, int> Info;

  Block_Tap();
  void Fields(lr::FieldVisitor& f) override;
  void OnTap() override;
  // The reset: the stack empty, its blocks off, a block still being put down dropped. The
  // continue: every prefix of the record's BlockStatus shown; the stack gone once solved.
  void ResetLook() override;
  void ContinueLook(const GameData& g) override;

  // The continue look of the tray: for n = 1 .. length of the status, the object
  // blocks[info[first n characters]] is switched on. A record the game wrote always fits; an
  // entry of a hand-edited one that does not is skipped with a warning. Returns how many
  // were shown.
  static int ShowTray(const std::string& blockStatus, const std::map<std::string, int>& info,
                      const std::vector<lr::GameObject*>& blocks);

 private:
  void Judge();
  bool placing_ = false;
};
