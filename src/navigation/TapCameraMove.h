#pragma once
// A tap target that moves the camera to one viewpoint (gliding for "-m" names when camera
// moves are on; "Any" returns to the remembered viewpoint).
#include "navigation/TapCollider.h"

class TapCameraMove : public TapCollider {
  LR_BEHAVIOUR(TapCameraMove)
 public:
  std::string MovePositionName;
  void Fields(lr::FieldVisitor& f) override;
  void OnTap() override;
};
