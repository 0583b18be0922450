#include "shell/FadeManager.h"

#include <cstdio>

#include "game/hooks.h"
#include "navigation/BlockPanel.h"
#include "navigation/CameraManager.h"

FadeManager* FadeManager::Instance = nullptr;
LR_REGISTER(FadeManager);
LR_ON_SHUTDOWN([] { FadeManager::Instance = nullptr; });

void FadeManager::Fields(lr::FieldVisitor& f) { f.Field("Panel", Panel); }

void FadeManager::Awake() {
  Instance = this;
  fade = Panel ? Panel->Get<lr::Image>() : nullptr;
  if (!fade)
    std::fprintf(stderr, "scene: object '%s': FadeManager: field 'Panel' %s; fades move the camera unseen\n",
                 gameObject->Path().c_str(), Panel ? "has no Image" : "is not set");
}

void FadeManager::FadeChangePositon(const std::vector<std::string>& positions) {
  keepRaised_ = BlockPanel::Instance && BlockPanel::Instance->IsBlocking();
  lowerAsked_ = false;
  if (BlockPanel::Instance) BlockPanel::Instance->ShowBlockNoIcon();
  Positions = positions;
  running_ = true;
  lr::StartRoutine(FadeFunc());
}

void FadeManager::SetOpacity(float a255) {
  if (!fade) return;
  fade->color = lr::vec4(kGrey, kGrey, kGrey, a255 / 255.0f);
}

// Every wait is measured from the fade's own timeline, not from the frame that
// happened to resume it, so the steps land at exact multiples of kStepWait whatever
// the frame rate; a slow frame catches up by applying the steps that are due.
lr::Routine FadeManager::FadeFunc() {
  double due = lr::Now();
  auto remaining = [&due] { return float(due - lr::Now()); };
  for (size_t i = 0; i < Positions.size(); ++i) {
    if (Panel) Panel->SetActive(true);
    SetOpacity(0);
    float a = 0;
    do {
      due += kStepWait;
      if (remaining() > 1e-6f) co_await lr::Wait{remaining()};
      SetOpacity(a);
      a += kStep;
    } while (a <= 255);

    if (CameraManager::Instance) CameraManager::Instance->ChangeCameraPosition(Positions[i]);

    a = 255;
    do {
      due += kStepWait;
      if (remaining() > 1e-6f) co_await lr::Wait{remaining()};
      SetOpacity(a);
      a -= kStep;
    } while (a >= 0);

    due += kPause;
    if (remaining() > 1e-6f) co_await lr::Wait{remaining()};
    if (Panel) Panel->SetActive(false);
  }
  running_ = false;
  if (BlockPanel::Instance && (!keepRaised_ || lowerAsked_)) BlockPanel::Instance->HideBlock();
}
