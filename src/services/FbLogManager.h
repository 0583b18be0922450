#pragma once
// Progress events for the analytics service: starts, clears, solved steps and hints.
// Fire-and-forget; each operation reads the record at the moment of the call.
#include "platform/engine.h"

class FbLogManager : public lr::Behaviour {
  LR_BEHAVIOUR(FbLogManager)
 public:
  static FbLogManager* Instance;

  void Awake() override;

  // "Strat_New" {isClear}: read before the record is replaced for the new game.
  void StartNew();
  // "Strat_Continue" {isClear}.
  void StartContinue();
  // "Start_Omake" {DollCnt = OmakeCnt}.
  void StartOmake();
  // "Clear_Main" {isClear}: call before the escape sets isClear.
  void ClearMain();
  // "Clear_Omake", no parameters.
  void ClearOmake();
  // "Step" {Step}: a puzzle solved, with its step number.
  void Step(int step);
  // "Hint_Main" {Step, HintLvl}.
  void HintMain(int step, int hintLvl);
  // "Hint_Omake" {Step, HintLvl}: step is the doll number.
  void HintOmake(int step, int hintLvl);

  // Keep the base class's step registration visible next to Step(int).
  using lr::Behaviour::Step;
};
