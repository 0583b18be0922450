#pragma once
// Covers the screen with a dark panel, moves the camera while it is covered, and
// uncovers it; the input blocker stays up for the whole fade.
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/ui.h"

class FadeManager : public lr::Behaviour {
  LR_BEHAVIOUR(FadeManager)
 public:
  static FadeManager* Instance;

  // Full-screen panel in front of the game view; inactive except during a fade.
  lr::GameObject* Panel = nullptr;
  // The image of Panel (taken at Awake); only its colour and opacity are driven.
  lr::Image* fade = nullptr;

  // Timing of one fade index: steps of kStep (0..255 scale) every kStepWait seconds,
  // then kPause seconds with the screen uncovered before the panel goes off.
  static constexpr float kGrey = 48.0f / 255.0f;
  static constexpr float kStep = 8.5f;
  static constexpr double kStepWait = 2.0 / 75.0;
  static constexpr double kPause = 0.5;

  void Fields(lr::FieldVisitor& f) override;
  void Awake() override;

  // Raises the blocker (no icon), then for each viewpoint: cover, jump the camera
  // there (CameraManager.ChangeCameraPosition), uncover, pause. Lowers the blocker
  // after the last one (at once for an empty list). Returns at once.
  // A blocker that was already up when the fade began belongs to the sequence that
  // raised it (the antenna's shows the monitor, then fades outside again): the fade
  // leaves it up unless a lowering was asked for while it ran.
  void FadeChangePositon(const std::vector<std::string>& positions);

  // The blocker's HideBlock while a fade runs: lowered when the fade ends, so that no tap
  // lands on the viewpoint the fade is about to leave.
  void LowerBlockerAtEnd() { lowerAsked_ = true; }

  // True from FadeChangePositon until the blocker is lowered.
  bool Running() const { return running_; }

 private:
  lr::Routine FadeFunc();
  void SetOpacity(float a255);
  std::vector<std::string> Positions;
  bool running_ = false;
  bool keepRaised_ = false;  // the blocker was up before this fade
  bool lowerAsked_ = false;  // a HideBlock came while it ran
};
