#pragma once
// The tracking-explanation flow: the hooks that show the explanation panel and hand over
// to the system's tracking request. Only iOS has such a request; elsewhere the hooks that
// would start it do nothing, while the panel's dismissal works on every platform.
#include "platform/object.h"

class IDFA : public lr::Behaviour {
  LR_BEHAVIOUR(IDFA)
 public:
  // The explanation panel (the screen shell's ATTPanel), named here so that services need
  // nothing of the shell.
  lr::GameObject* ATTPanel = nullptr;

  // How long after the title appears the explanation panel comes up (iOS only).
  static constexpr float kPanelDelay = 1.0f;

  IDFA();
  void Fields(lr::FieldVisitor& f) override;

  // Start-up of the title. iOS: schedules DelayShowATTPanel unless the explanation has
  // been dismissed before. Desktop and Android: nothing.
  void Initial();
  // Step: the explanation panel on.
  void DelayShowATTPanel();
  // After the panel is dismissed: the system's tracking request. None of this build's
  // platforms has one, so nothing is asked; the calls are counted for tests.
  void ShowIDFA();
  int showCalls = 0;
};
