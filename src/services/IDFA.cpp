/*
 * Shows the explanation panel through a delayed step, on iOS only and while the record's isATT is
 * unset.
 */
#include "services/IDFA.h"

#include "game/hooks.h"
#include "shell/UIManager.h"
#include "state/SaveLoadSystem.h"

LR_REGISTER(IDFA);

// Initial invokes this step by name, so both strings must match.
IDFA::IDFA() { Step("DelayShowATTPanel", [this] { DelayShowATTPanel(); }); }

void IDFA::Fields(lr::FieldVisitor& f) { lr::FieldRef(f, "UI", UI); }

void IDFA::Initial() {
  if (lr::CurrentOptions().platform != lr::Platform::IOS) return;
  if (SaveLoadSystem::Instance().gameData.isATT) return;
  Invoke("DelayShowATTPanel", kPanelDelay);
}

void IDFA::DelayShowATTPanel() {
  if (UI && UI->ATTPanel) UI->ATTPanel->SetActive(true);
}

void IDFA::ShowIDFA() { ++showCalls; }
