#pragma once
// Sector 5, the end of the station: the battery holder (five slots spread over the
// station, three batteries moved between them through the inventory, its display above the
// ship bays), the tablet's second place beside the last lock, and the last lock itself.
#include <string>
#include <vector>

#include "navigation/Obj_Set.h"
#include "navigation/TapCollider.h"
#include "puzzles/PuzzleMechanics.h"

struct GameData;

namespace sector5 {
inline constexpr int kSlots = 5;
inline constexpr int kBatteries = 3;
inline constexpr const char* kSolved = "21003";
const PuzzleRow& BatteryRow();
const PuzzleRow& Tablet2Row();
}  // namespace sector5

// The battery holder: its status is the record's BatteryStatus (battery number per slot).
class Battery_Judge : public lr::Behaviour, public PuzzleCore {
  LR_BEHAVIOUR(Battery_Judge)
 public:
  // Before and After (the display dark and powered) and OldPosition (where the player stood
  // when the holder was solved) are declared fields.
  std::vector<Obj_Set*> Bats;  // Bats[i].Objs[n]: battery n in slot i (0: the empty look)

  Battery_Judge();
  void Fields(lr::FieldVisitor& f) override;
  void Awake() override;

  // A tap on slot `idx`: takes its battery, or puts the selected one in.
  void Tap(int idx);
  // True while the slot sits behind a lock not opened yet (slot 2 behind the antenna
  // buttons, slot 3 behind the hologram buttons): its battery can be neither seen nor taken.
  static bool Sealed(const GameData& g, int idx);

  // The reset leaves every slot dark; the continue shows the record's arrangement.
  void ResetLook() override;
  void ContinueLook(const GameData& g) override;
  // The continue look of the slots (bats[s] is slot s's looks, [k] the look holding battery
  // k, [0] empty): in the bonus stage the solved layout with its empty slots dark; otherwise
  // the look of each slot's digit, a sealed slot left dark. A hand-edited status that does
  // not fit is read as far as it does, with a warning. Returns how many looks were shown.
  static int ShowSlots(const GameData& g, const std::vector<std::vector<lr::GameObject*>>& bats);

 private:
  void SetLook(int slot, int n, bool on);
};

class Battery_Tap : public TapCollider {
  LR_BEHAVIOUR(Battery_Tap)
 public:
  int Idx = 0;  // its slot, 0 to 4
  Battery_Judge* JudgeClass = nullptr;

  void Fields(lr::FieldVisitor& f) override;
  void Awake() override;
  void OnTap() override;
};
