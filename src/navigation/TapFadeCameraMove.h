#pragma once
// A tap target that visits viewpoints in order behind the screen fade.
#include <vector>

#include "navigation/TapCollider.h"

class TapFadeCameraMove : public TapCollider {
  LR_BEHAVIOUR(TapFadeCameraMove)
 public:
  std::vector<std::string> MovePositionName;
  void Fields(lr::FieldVisitor& f) override;
  void OnTap() override;
};
