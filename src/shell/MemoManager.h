#pragma once
// The player's free-text memo: shown and edited in one input field, kept in the record.
#include "platform/engine.h"
#include "platform/ui.h"

class MemoManager : public lr::Behaviour {
  LR_BEHAVIOUR(MemoManager)
 public:
  static MemoManager* Instance;

  // The memo panel's input field (set in the scene).
  lr::InputField* Memo = nullptr;

  void Fields(lr::FieldVisitor& f) override;
  void Awake() override;

  // Field := "" (the record is untouched: a return to the title keeps the memo).
  void ResetMemo();
  // Field := record's MemoStr.
  void LoadMemo();
  // Record's MemoStr := field; saved. Runs on the player's own edits only.
  void SaveMemo();
  // Field := "", then SaveMemo.
  void DeleteMemo();
};
