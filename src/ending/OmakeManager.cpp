#include "ending/OmakeManager.h"

#include <cstdio>
#include <string>

#include "ending/ClearManager.h"
#include "game/hooks.h"
#include "navigation/BlockPanel.h"
#include "platform/ui.h"
#include "platform/ui_actions.h"
#include "shell/AudioManager.h"
#include "state/RestoreTable.h"
#include "state/SaveLoadSystem.h"

OmakeManager* OmakeManager::Instance = nullptr;
LR_REGISTER(OmakeManager);
LR_REGISTER(Omake_Tap);
LR_ON_SHUTDOWN([] { OmakeManager::Instance = nullptr; });

namespace {

using lr::Show;

// The bonus stage in both walks: put away first of all when the room is reset in it, and
// started last of all when the room is rebuilt for it (after the solved puzzles, in place
// of the carried items).
RestoreStep gOmakeReset(
    "OmakeReset", -1,
    [] {
      if (OmakeManager::Instance && SaveLoadSystem::Instance().gameData.isOmake) OmakeManager::Instance->ResetOmake();
    },
    nullptr);
RestoreStep gOmakeStart("OmakeStart", 20000, nullptr, [](const GameData& g) {
  if (g.isOmake && OmakeManager::Instance) OmakeManager::Instance->StartOmake();
});

}  // namespace

OmakeManager::OmakeManager() {
  Step("After1", [this] { After1(); });
}

void OmakeManager::Fields(lr::FieldVisitor& f) {
  f.Field("OmakeUI", OmakeUI);
  f.Field("Txt_Count", Txt_Count);
  f.Field("OmakeObj", OmakeObj);
  f.Field("OmakeDolls", OmakeDolls);
  f.Field("HideObjects", HideObjects);
}

void OmakeManager::Awake() {
  Instance = this;
  if (OmakeDolls.size() != size_t(kDolls))
    std::fprintf(stderr, "ending: OmakeManager: %zu dolls listed, the hunt counts %d\n", OmakeDolls.size(), kDolls);
  for (size_t k = 0; k < OmakeDolls.size(); ++k) {
    Omake_Tap* t = OmakeDolls[k] ? OmakeDolls[k]->Get<Omake_Tap>() : nullptr;
    if (!t || t->Idx != int(k) + 1)
      std::fprintf(stderr, "ending: OmakeManager: doll %zu of the list does not carry Omake_Tap with Idx %zu\n", k + 1,
                   k + 1);
  }
}

void OmakeManager::ShowCount() {
  if (lr::Text* t = Txt_Count ? Txt_Count->Get<lr::Text>() : nullptr)
    t->text = std::to_string(SaveLoadSystem::Instance().gameData.OmakeCnt);
}

void OmakeManager::StartOmake() {
  const GameData& g = SaveLoadSystem::Instance().gameData;
  Show(OmakeUI, true);
  ShowCount();
  Show(OmakeObj, true);
  for (size_t n = 1; n <= OmakeDolls.size(); ++n)
    if (n < g.OmakeStatus.size() && g.OmakeStatus[n] == '0') Show(OmakeDolls[n - 1], true);
  for (lr::GameObject* o : HideObjects) Show(o, false);
}

void OmakeManager::ResetOmake() {
  Show(OmakeUI, false);
  Show(OmakeObj, false);
  for (lr::GameObject* d : OmakeDolls) Show(d, false);
  for (lr::GameObject* o : HideObjects) Show(o, true);
}

void OmakeManager::GetDoll(int n) {
  auto& sls = SaveLoadSystem::Instance();
  GameData& g = sls.gameData;
  if (g.OmakeStatus.size() != size_t(kDolls) + 1 || g.OmakeStatus[0] != 's') {
    // A damaged record: keep what can be read, as a hunt of twenty.
    std::fprintf(stderr, "warning: OmakeStatus \"%s\" is not \"s\" and 20 digits; repaired\n", g.OmakeStatus.c_str());
    std::string s = FreshStatus();
    for (size_t i = 1; i < s.size() && i < g.OmakeStatus.size(); ++i)
      if (g.OmakeStatus[i] == '1') s[i] = '1';
    g.OmakeStatus = s;
  }
  if (n < 1 || n > kDolls || g.OmakeStatus[size_t(n)] == '1') return;  // counted once
  g.OmakeStatus[size_t(n)] = '1';
  g.OmakeCnt += 1;
  sls.Save();
  ShowCount();
  if (g.OmakeCnt >= kDolls) {
    if (BlockPanel::Instance) BlockPanel::Instance->ShowBlock();
    AudioManager::Play("Clear");
    g.OmakeCnt = 0;
    g.OmakeStatus = FreshStatus();
    sls.Save();
    Invoke("After1", 1.5f);
  }
}

void OmakeManager::After1() {
  if (ClearManager::Instance) ClearManager::Instance->EscapeOmake();
  if (BlockPanel::Instance) BlockPanel::Instance->HideBlock();
}

void Omake_Tap::Fields(lr::FieldVisitor& f) {
  TapCollider::Fields(f);
  f.Field("Idx", Idx);
}

void Omake_Tap::OnTap() {
  TapCollider::OnTap();
  AudioManager::Play("ItemGet");
  if (gameObject) gameObject->SetActive(false);
  if (OmakeManager::Instance) OmakeManager::Instance->GetDoll(Idx);
}
