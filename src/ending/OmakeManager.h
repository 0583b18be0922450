#pragma once
// The bonus stage: the solved, emptied room with twenty dolls hidden in it. Each doll found
// is recorded at once ("s" and one digit per doll in OmakeStatus, the count in OmakeCnt), so
// the hunt can be left and resumed; the twentieth starts a fresh hunt in the record and plays
// the bonus ending.
#include <vector>

#include "navigation/TapCollider.h"
#include "platform/engine.h"

class OmakeManager : public lr::Behaviour {
  LR_BEHAVIOUR(OmakeManager)
 public:
  static OmakeManager* Instance;
  static constexpr int kDolls = 20;

  lr::GameObject* OmakeUI = nullptr;    // the counter
  lr::GameObject* Txt_Count = nullptr;  // its number
  lr::GameObject* OmakeObj = nullptr;   // what exists only in the bonus stage
  std::vector<lr::GameObject*> OmakeDolls;   // doll k + 1 at position k
  std::vector<lr::GameObject*> HideObjects;  // what the bonus stage hides

  OmakeManager();
  void Fields(lr::FieldVisitor& f) override;
  void Awake() override;

  void StartOmake();
  void ResetOmake();
  void GetDoll(int n);
  void After1();

  // The record of a fresh hunt.
  static const char* FreshStatus() { return "s00000000000000000000"; }

 private:
  void ShowCount();
};

// A doll: a tap finds it.
class Omake_Tap : public TapCollider {
  LR_BEHAVIOUR(Omake_Tap)
 public:
  int Idx = 0;  // doll number, 1 to 20

  void Fields(lr::FieldVisitor& f) override;
  void OnTap() override;
};
