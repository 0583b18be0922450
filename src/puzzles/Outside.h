#pragma once
// The suit and the walk outside the hull: the suit in its opened capsule (the first time the
// second mid-game story page, then the fade out to "Out1"), the hand-holds that carry the
// player along the outside route, the tool case on PC 3's desk that holds the wrench, and the
// antenna the wrench repairs, which powers sector 3's monitor and the mast camera.
#include <string>

#include "navigation/BackUndo.h"
#include "platform/lrmath.h"
#include "puzzles/PuzzleMechanics.h"

namespace outside {

const PuzzleRow& SuitRow();
const PuzzleRow& WrenchRow();
const ItemUseRow& AntenaRow();

}  // namespace outside

// The suit: put on behind a fade; backing out of "Out1" hangs it back in the capsule.
class Suit_Tap : public EventTap<TapCollider> {
  LR_BEHAVIOUR(Suit_Tap)
 public:
  Suit_Tap();
  ~Suit_Tap() override;
  void Awake() override;
  void OnTap() override;
  // Panel off (the suit's worn look), 1.1 s after the fade to "Out1".
  void HidePanel();
  // The suit hanging in the capsule again.
  void ResetSuit();

 private:
  struct BackAtOut1 : BackUndo {
    explicit BackAtOut1(Suit_Tap* t) : tap(t) {}
    std::string BackViewpoint() const override { return "Out1"; }
    void UndoOnBack() override { tap->ResetSuit(); }
    Suit_Tap* tap;
  };
  BackAtOut1 back_;
};

// A hand-hold on the outside route: straight to its approach point, then a glide into the
// outside view it leads to.
class Out_Tap : public TapCollider {
  LR_BEHAVIOUR(Out_Tap)
 public:
  lr::GameObject* Camera = nullptr;
  int Idx = 0;  // the outside view it leads to: 2 to 6, or 9
  std::string Position1, Position2;

  static constexpr float kStraightSeconds = 2.5f;

  Out_Tap();
  void Fields(lr::FieldVisitor& f) override;
  void Awake() override;
  void OnTap() override;
};
