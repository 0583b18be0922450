/*
 * Switches the input blocker on and off and tells the engine which interface elements belong to
 * it, so that a tap landing there can be reported as swallowed.
 */
#include "navigation/BlockPanel.h"

#include "game/hooks.h"
#include "platform/engine.h"

BlockPanel* BlockPanel::Instance = nullptr;

void BlockPanel::Fields(lr::FieldVisitor& f) {
  f.Field("Panel", Panel);
  f.Field("LightIcon", LightIcon);
}

void BlockPanel::Awake() {
  Instance = this;
  // The engine asks which interface element is the blocker, to report swallowed taps.
  if (lr::Engine* e = lr::Engine::Current()) {
    auto previous = e->isBlocker;
    e->isBlocker = [this, previous](lr::GameObject* g) {
      // Climbs the parents so that a hit on a child of the panel or icon counts too; any other
      // element goes to the check installed before this one.
      for (lr::GameObject* p = g; p; p = p->parent)
        if (p == Panel || p == LightIcon) return true;
      return previous ? previous(g) : false;
    };
  }
}

void BlockPanel::ShowBlock() {
  if (Panel) Panel->SetActive(true);
  if (LightIcon) LightIcon->SetActive(true);
}

void BlockPanel::ShowBlockNoIcon() {
  if (Panel) Panel->SetActive(true);
}

void BlockPanel::HideBlock() {
  if (Panel) Panel->SetActive(false);
  if (LightIcon) LightIcon->SetActive(false);
}

bool BlockPanel::IsBlocking() const { return Panel && Panel->activeInHierarchy(); }

LR_REGISTER(BlockPanel);
LR_ON_SHUTDOWN([] { BlockPanel::Instance = nullptr; });
