#pragma once
// Brings the room's scene objects into line with the progress record, two ways:
//   ResetObject  — every object back to its untouched new-game look (a return to the title,
//                  the bonus stage entered from the clear screen). The record is not changed.
//   GameContinue — on a room in that reset look, shows what the record says is solved,
//                  picked up and placed, reloads the memo and the carried items. The record
//                  is only read.
//
// Both walk the restore table (state/RestoreTable.h) in its order: each puzzle's row says
// its own reset and continue look, so nothing here names a puzzle. The manager's own entry
// is the two objects picked up off the floor (Book, Box).
#include <string>

#include "platform/object.h"
#include "state/GameData.h"
#include "state/RestoreTable.h"

class StartResetManager : public lr::Behaviour, public Restorable {
  LR_BEHAVIOUR(StartResetManager)
 public:
  static StartResetManager* Instance;

  // --- scene references
  lr::GameObject* Book = nullptr;  // the book to pick up
  lr::GameObject* Box = nullptr;   // the box to pick up

  void Fields(lr::FieldVisitor& f) override;
  void Awake() override;

  void ResetObject();
  void GameContinue();

  // Its own entry: the floor objects, before every puzzle.
  double RestoreOrder() const override { return -1; }
  void ResetLook() override;
  void ContinueLook(const GameData& g) override;
  std::string RestoreName() const override { return "StartResetManager"; }
};
