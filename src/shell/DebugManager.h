#pragma once
// Two switches set in the scene for trying the game out; both false in the shipped scene.
#include "platform/object.h"

class DebugManager : public lr::Behaviour {
  LR_BEHAVIOUR(DebugManager)
 public:
  static DebugManager* Instance;

  bool UIDebug = false;    // the start transition runs without the fade
  bool HintDebug = false;  // the hint panel shows every level of the current stage as revealed

  void Fields(lr::FieldVisitor& f) override;
  void Awake() override;

  // False when there is no DebugManager in the scene.
  static bool UIDebugOn() { return Instance && Instance->UIDebug; }
  static bool HintDebugOn() { return Instance && Instance->HintDebug; }
};
