#pragma once
// The player's free-text memo: shown and edited in one input field, kept in the record.
// Also opens and closes the memo panel from the header's memo button, and shows how many
// characters the field still takes.
//
// Scene fields: Memo (the input field), MemoPanel, GamePanel, BtnHeader_Memo,
// BtnMemo_Trash, BtnMemo_Close, BtnMemo_Close2, Counter (a Text that says "N left" in the
// interface language; default none).
#include "platform/engine.h"
#include "platform/ui.h"

class MemoManager : public lr::Behaviour {
  LR_BEHAVIOUR(MemoManager)
 public:
  static MemoManager* Instance;

  // The memo panel's input field (set in the scene).
  lr::InputField* Memo = nullptr;

  // Interface objects set in the scene.
  lr::GameObject* MemoPanel = nullptr;
  lr::GameObject* GamePanel = nullptr;
  lr::GameObject* BtnHeader_Memo = nullptr;
  lr::GameObject* BtnMemo_Trash = nullptr;
  lr::GameObject* BtnMemo_Close = nullptr;
  lr::GameObject* BtnMemo_Close2 = nullptr;
  lr::GameObject* Counter = nullptr;

  void Fields(lr::FieldVisitor& f) override;
  void Awake() override;
  // The counter follows the field and the language.
  void Update() override;

  // Field := "" (the record is untouched: a return to the title keeps the memo).
  void ResetMemo();
  // Field := record's MemoStr.
  void LoadMemo();
  // Record's MemoStr := field; saved. Runs on the player's own edits only.
  void SaveMemo();
  // Field := "", then SaveMemo.
  void DeleteMemo();

  // Header memo button: game panel off, memo panel on.
  void OnTapHeadMemo();
  // Either close button: memo panel off, game panel on.
  void OnTapMemoClose();

  // The player's edit as the script driver types it: focus, replace the text, finish.
  bool TypeAsPlayer(const std::string& text, std::string& error);

 private:
  std::string counted_;
  int countedRevision_ = -1;
};
