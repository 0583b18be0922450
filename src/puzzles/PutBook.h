#pragma once
// The bookshelf of room 1: four slots, three books on it and a fourth the player brings.
// A tap lifts a book; a tap on another slot swaps the two (the lifted book and whatever the
// other slot holds, the empty gap included); a tap on the same slot sets it down again.
// With no book lifted, the empty slot takes the carried "Book". The status holds the book
// number standing in each slot ("0" = empty) and is judged after every swap and placing.
#include <string>
#include <vector>

#include "navigation/BackUndo.h"
#include "navigation/Obj_Set.h"
#include "navigation/TapCollider.h"
#include "puzzles/PuzzleMechanics.h"

class PutBook_Judge : public lr::Behaviour, public PuzzleCore, public BackUndo {
  LR_BEHAVIOUR(PutBook_Judge)
 public:
  static constexpr int kSlots = 4;
  static constexpr int kNoneLifted = 9;  // OldIdx when no book is lifted
  static constexpr const char* kStart = "1034";
  static constexpr const char* kAnswer = "4213";

  PutBook_Judge();

  std::string Status = kStart;
  std::vector<Obj_Set*> Defs;  // Defs[i].Objs[k]: book k standing in slot i (0: the empty look)
  std::vector<Obj_Set*> Acts;  // Acts[i].Objs[k]: book k lifted above slot i
  int NewIdx = 0;
  int OldIdx = kNoneLifted;
  int NewStatus = 0;
  int OldStatus = 0;
  // Before, After, Color (the colour judge) and ColorAr3 (its dial 3) are declared fields.

  void Fields(lr::FieldVisitor& f) override;
  void Awake() override;

  void TapSelect(int newIdx);
  void Judge();

  // One look of a slot (bounds-checked; false when it does not exist).
  bool SetDef(int slot, int k, bool on) { return Set(Defs, slot, k, on); }
  bool SetAct(int slot, int k, bool on) { return Set(Acts, slot, k, on); }
  // Every look of every slot off (standing and lifted).
  void AllOff();
  // The book number in a slot, -1 when the status has no digit there.
  int BookAt(int slot) const { return puzzle::DigitAt(Status, slot); }

  static const PuzzleRow& Row();

  // Its own looks: the books at their starting slots; the solved order; the placed book.
  void ResetLook() override;
  void ContinueLook(const GameData& g) override;

  // Back at "PutBook": a book left lifted goes back down into its own slot; the status is
  // not touched.
  std::string BackViewpoint() const override { return "PutBook"; }
  void UndoOnBack() override;

 private:
  static bool Set(const std::vector<Obj_Set*>& sets, int slot, int k, bool on);
  void Act1();
};

class PutBook_Tap : public TapCollider {
  LR_BEHAVIOUR(PutBook_Tap)
 public:
  int Idx = 0;  // its slot, 0 to 3
  PutBook_Judge* JudgeClass = nullptr;

  void Fields(lr::FieldVisitor& f) override;
  void Awake() override;
  void OnTap() override;
};
