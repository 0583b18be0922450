#include "shell/MemoManager.h"

#include <algorithm>
#include <cstdio>

#include "game/hooks.h"
#include "platform/ui_actions.h"
#include "shell/AudioManager.h"
#include "shell/LocalizeManager.h"
#include "state/RestoreTable.h"
#include "state/SaveLoadSystem.h"

MemoManager* MemoManager::Instance = nullptr;
LR_REGISTER(MemoManager);

// In the reset and continue walks: the reset empties the field only, the stored memo
// stays for the next continue.
static RestoreStep memoRestore(
    "MemoManager", kRestoreMemo, [] { if (MemoManager::Instance) MemoManager::Instance->ResetMemo(); },
    [](const GameData&) { if (MemoManager::Instance) MemoManager::Instance->LoadMemo(); });

LR_ON_SHUTDOWN([] {
  // An app close while the player is still typing keeps what was typed.
  if (MemoManager::Instance && MemoManager::Instance->Memo && MemoManager::Instance->Memo->focused())
    MemoManager::Instance->Memo->EndEdit();
  MemoManager::Instance = nullptr;
});

void MemoManager::Fields(lr::FieldVisitor& f) {
  lr::FieldRef(f, "Memo", Memo);
  f.Field("MemoPanel", MemoPanel);
  f.Field("GamePanel", GamePanel);
  f.Field("BtnHeader_Memo", BtnHeader_Memo);
  f.Field("BtnMemo_Trash", BtnMemo_Trash);
  f.Field("BtnMemo_Close", BtnMemo_Close);
  f.Field("BtnMemo_Close2", BtnMemo_Close2);
  f.Field("Counter", Counter);
}

namespace {

void PlayTap() {
  if (AudioManager::Instance) AudioManager::Instance->SoundSE("TapUIBtn");
}

}  // namespace

void MemoManager::Awake() {
  Instance = this;
  if (Memo) {
    // onEndEdit is raised by the player's editing only, never by SetTextWithoutNotify,
    // so a reset or a load can never store over the saved memo.
    Memo->onEndEdit.push_back([this](const std::string& text) {
      if (text != SaveLoadSystem::Instance().gameData.MemoStr) SaveMemo();
    });
  } else {
    std::fprintf(stderr, "scene: object '%s': MemoManager: field 'Memo' is not set; the memo is not kept\n",
                 gameObject->Path().c_str());
  }
  // The header button, the trash and the close buttons are bound by the screen shell.
}

void MemoManager::Update() {
  lr::Text* t = Counter ? Counter->Get<lr::Text>() : nullptr;
  if (!t || !Memo || Memo->characterLimit <= 0) return;
  if (Memo->text == counted_ && countedRevision_ == LocalizeManager::Revision()) return;
  counted_ = Memo->text;
  countedRevision_ = LocalizeManager::Revision();
  int used = 0;
  for (unsigned char c : counted_) used += (c & 0xC0) != 0x80;
  const int lang = LocalizeManager::CurrentLang();
  std::string words = LocalizeManager::Text("memoLeft", lang);
  if (words.empty()) words = "{0} left";
  t->text = LocalizeManager::Fill(words, {std::to_string(std::max(0, Memo->characterLimit - used))});
  t->face = LocalizeManager::FontFace(lang);
}

void MemoManager::ResetMemo() {
  if (Memo) Memo->SetTextWithoutNotify("");
}

void MemoManager::LoadMemo() {
  if (Memo) Memo->SetTextWithoutNotify(SaveLoadSystem::Instance().gameData.MemoStr);
}

void MemoManager::SaveMemo() {
  if (!Memo) return;
  auto& sls = SaveLoadSystem::Instance();
  sls.gameData.MemoStr = Memo->text;
  sls.Save();
}

void MemoManager::DeleteMemo() {
  if (!Memo) return;
  Memo->SetTextWithoutNotify("");
  SaveMemo();
}

void MemoManager::OnTapHeadMemo() {
  PlayTap();
  if (GamePanel) GamePanel->SetActive(false);
  if (MemoPanel) MemoPanel->SetActive(true);
}

void MemoManager::OnTapMemoClose() {
  PlayTap();
  if (MemoPanel) MemoPanel->SetActive(false);
  if (GamePanel) GamePanel->SetActive(true);
}

bool MemoManager::TypeAsPlayer(const std::string& text, std::string& error) {
  if (!Memo) {
    error = "the memo has no input field";
    return false;
  }
  if (!Memo->gameObject->activeInHierarchy()) {
    error = "the memo field is not shown (open the memo panel with BtnHeader_Memo)";
    return false;
  }
  if (!Memo->interactable) {
    error = "the memo field is not interactable";
    return false;
  }
  lr::FocusField(lr::E(), Memo);
  // As a player replacing the whole text: select all, type.
  Memo->SetTextWithoutNotify("");
  Memo->TypeText(text);
  Memo->EndEdit();
  return true;
}

LR_DRIVER_HOOKS(([](lr::Engine&, lr::DriverHooks& h) {
  h.commands["memo"] = [](const std::string& text, lr::Json&, std::string& error) {
    if (!MemoManager::Instance) {
      error = "there is no MemoManager in the scene";
      return false;
    }
    return MemoManager::Instance->TypeAsPlayer(lr::DriverUnescape(text), error);
  };
}));
