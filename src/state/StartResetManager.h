#pragma once
// Brings the room's scene objects into line with the progress record, two ways:
//   ResetObject  — every object back to its untouched new-game look (a return to the title,
//                  the bonus stage entered from the clear screen). The record is not changed.
//   GameContinue — on a room in that reset look, shows what the record says is solved,
//                  picked up and placed, reloads the memo and the carried items. The record
//                  is only read.
//
// Each puzzle adds one reset row and one or more continue rows, in the fixed orders written
// out in StartResetManager.cpp, together with the scene references the rows need (fields
// below, bound in Fields).
#include <map>
#include <string>
#include <vector>

#include "platform/object.h"
#include "state/GameData.h"

class StartResetManager : public lr::Behaviour {
  LR_BEHAVIOUR(StartResetManager)
 public:
  static StartResetManager* Instance;

  // --- scene references
  lr::GameObject* Book = nullptr;  // the book to pick up
  lr::GameObject* Box = nullptr;   // the box to pick up
  // Each puzzle's judge and taps are added here by the unit that builds the puzzle.
  // Room 1 (rows in puzzles/Room1Rows.cpp):
  lr::Behaviour* LR = nullptr;          // LRBtn_Judge
  lr::Behaviour* PutBook = nullptr;     // PutBook_Judge
  lr::Behaviour* Color = nullptr;       // ColorBtn_Judge
  std::vector<lr::Behaviour*> ColorAr;  // ColorBtn_Tap
  lr::Behaviour* NoBtn = nullptr;       // NoBtn_Judge
  std::vector<lr::Behaviour*> NoBtnAr;  // NoBtn_Tap
  lr::Behaviour* Meter = nullptr;       // MeterBtn_Judge
  std::vector<lr::Behaviour*> MeterAr;  // MeterBtn_Tap
  // Sector 1 and the box lock (rows in puzzles/Sector1Rows.cpp):
  lr::Behaviour* Btn01 = nullptr;       // Btn01_Judge
  std::vector<lr::Behaviour*> Btn01Ar;  // Btn01_Tap
  lr::Behaviour* Pie = nullptr;         // Pie_Judge
  std::vector<lr::Behaviour*> PieAr;    // Pie_Tap
  lr::Behaviour* Shelf = nullptr;       // ShelfBtn_Judge
  std::vector<lr::Behaviour*> ShelfAr;  // ShelfBtn_Tap
  lr::Behaviour* WinStar = nullptr;     // WinStarBtn_Judge
  lr::Behaviour* Card = nullptr;        // Card_Tap
  lr::Behaviour* Boxj = nullptr;        // Box_Judge
  std::vector<lr::Behaviour*> BoxAr;    // Box_Tap

  void Fields(lr::FieldVisitor& f) override;
  void Awake() override;

  void ResetObject();
  void GameContinue();

  // --- partial progress that the record carries as strings. A record the game wrote
  // always fits; a hand-edited one may not, so every entry is checked and an entry that
  // does not fit is skipped with a warning on stderr rather than trusted.

  // The block tray: for n = 1 .. length of the status, the object Blocks[Info[first n
  // characters]] is switched on. Returns how many were shown.
  static int ShowBlockTray(const std::string& blockStatus, const std::map<std::string, int>& info,
                           const std::vector<lr::GameObject*>& blocks);
  // The battery slots (bats[s] is slot s's looks, [k] the look holding battery k, [0]
  // empty). In the bonus stage the solved look; otherwise slot s shows the look of digit s
  // of the status, slot 2 only once the antenna lock is open and slot 3 only once the
  // horoscope lock is. Returns how many looks were switched on.
  static int ShowBatterySlots(const GameData& g, const std::vector<std::vector<lr::GameObject*>>& bats);

 private:
  void ResetPuzzles();
  void ContinuePuzzles();
  // Copied from the record at the start of each call.
  GameData gameData;
};
