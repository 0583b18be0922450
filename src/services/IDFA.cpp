#include "services/IDFA.h"

#include "game/hooks.h"
#include "state/SaveLoadSystem.h"

LR_REGISTER(IDFA);

// Initial invokes this step by name, so both strings must match.
IDFA::IDFA() { Step("DelayShowATTPanel", [this] { DelayShowATTPanel(); }); }

void IDFA::Fields(lr::FieldVisitor& f) { f.Field("ATTPanel", ATTPanel); }

void IDFA::Initial() {
  if (lr::CurrentOptions().platform != lr::Platform::IOS) return;
  if (SaveLoadSystem::Instance().gameData.isATT) return;
  Invoke("DelayShowATTPanel", kPanelDelay);
}

void IDFA::DelayShowATTPanel() {
  if (ATTPanel) ATTPanel->SetActive(true);
}

void IDFA::ShowIDFA() { ++showCalls; }
