#pragma once
// A tap target that is an item lying in the room: tapping it picks the item up unless
// every slot is taken (then it stays and can be tapped again later). It sits with the bar
// it fills, on the tap-target base of navigation/, so that navigation needs no inventory.
#include "navigation/TapCollider.h"

class TapItemGet : public TapCollider {
  LR_BEHAVIOUR(TapItemGet)
 public:
  std::string item_Name;
  void Fields(lr::FieldVisitor& f) override;
  void OnTap() override;
};
