/*
 * Turns a tap into an immediate viewpoint change request; without a camera manager the tap does
 * nothing.
 */
#include "navigation/TapCameraMove.h"

#include "navigation/CameraManager.h"

void TapCameraMove::Fields(lr::FieldVisitor& f) {
  TapCollider::Fields(f);
  f.Field("MovePositionName", MovePositionName);
}

void TapCameraMove::OnTap() {
  if (CameraManager::Instance) CameraManager::Instance->ChangeCameraPosition(MovePositionName);
}

LR_REGISTER(TapCameraMove);
