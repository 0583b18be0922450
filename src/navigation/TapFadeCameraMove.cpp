#include "navigation/TapFadeCameraMove.h"

#include <cstdio>

#include "navigation/CameraManager.h"
#include "shell/FadeManager.h"

void TapFadeCameraMove::Fields(lr::FieldVisitor& f) {
  TapCollider::Fields(f);
  f.Field("MovePositionName", MovePositionName);
}

void TapFadeCameraMove::OnTap() {
  if (FadeManager::Instance) {
    FadeManager::Instance->FadeChangePositon(MovePositionName);
    return;
  }
  // No fade in this scene: still take the player where the tap leads.
  std::fprintf(stderr, "TapFadeCameraMove: no FadeManager; moving without the fade\n");
  if (CameraManager::Instance)
    for (const auto& v : MovePositionName) CameraManager::Instance->ChangeCameraPosition(v);
}

LR_REGISTER(TapFadeCameraMove);
