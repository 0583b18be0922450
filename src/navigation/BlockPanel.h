#pragma once
// The one input blocker: a full-screen panel on the topmost canvas that swallows every
// tap while it is up. A single switch, not a counter: any HideBlock lowers it.
#include "platform/object.h"

class BlockPanel : public lr::Behaviour {
  LR_BEHAVIOUR(BlockPanel)
 public:
  static BlockPanel* Instance;

  lr::GameObject* Panel = nullptr;      // the full-screen panel that swallows taps
  lr::GameObject* LightIcon = nullptr;  // the "busy" indicator shown by ShowBlock

  void Fields(lr::FieldVisitor& f) override;
  void Awake() override;

  void ShowBlock();        // panel and icon on
  void ShowBlockNoIcon();  // panel on; the icon keeps its state
  void HideBlock();        // panel and icon off
  bool IsBlocking() const;
};
