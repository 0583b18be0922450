#pragma once
// The escape and the two endings. After the last lock: the camera pushes in and narrows its
// view while the screen flashes white, the ending shot comes up behind the white, the clear
// logo bounces in and the clear screen's buttons fade in. After the last doll: the same
// without the push-in, on the bonus ending's shot and the second clear screen. Nothing here
// waits for the player; the steps run by name after fixed delays and three routines step an
// opacity on the 0..255 scale. As either ending starts, the game screen's bars slide out of
// the picture; the game screen itself goes with the ending shot.
#include <utility>
#include <vector>

#include "platform/engine.h"

class ClearManager : public lr::Behaviour {
  LR_BEHAVIOUR(ClearManager)
 public:
  static ClearManager* Instance;

  lr::GameObject* ClearPanel = nullptr;
  lr::GameObject* GamePanel = nullptr;
  lr::GameObject* ClearImage = nullptr;  // the logo; scale (0, 0, 1) until it grows in
  lr::GameObject* ToOtherApp = nullptr;  // after the escape
  lr::GameObject* ToOmake = nullptr;
  lr::GameObject* ToOtherApp2 = nullptr;  // after the bonus stage
  lr::GameObject* SNSTxt = nullptr;
  lr::GameObject* X = nullptr;
  lr::GameObject* LINE = nullptr;
  lr::GameObject* ToTitle = nullptr;
  lr::GameObject* White = nullptr;  // the full-screen flash
  lr::GameObject* MainCamera = nullptr;
  lr::GameObject* ForEnd = nullptr;       // shown for the ending after the escape
  lr::GameObject* ForOmakeEnd = nullptr;  // shown for the ending after the bonus stage
  lr::GameObject* NotEnd = nullptr;       // hidden during the endings
  // The game screen's bars (header, arrows, item bar): slid off the picture's nearest edge as
  // an ending starts, back in place once the game screen is hidden. Default: none.
  std::vector<lr::GameObject*> OutOfShot;

  // The push-in and the logo.
  static constexpr float kPushSeconds = 5.9f;
  static constexpr float kPushFov = 30.0f;
  static constexpr lr::vec3 kPush{-0.15f, 0.0f, 1.3f};
  static constexpr lr::vec3 kLogoScale{7.2f, 2.9f, 2.0f};
  static constexpr float kLogoSeconds = 4.0f;
  static constexpr float kLogoDelay = 0.5f;
  // The flash and the buttons' fade.
  static constexpr float kAlphaStep = 5.1f;
  static constexpr float kFlashRiseWait = 0.05f;
  static constexpr float kFlashHold = 1.5f;
  static constexpr float kFlashFallWait = 0.08f;
  static constexpr float kButtonWait = 0.08f;

  ClearManager();
  void Fields(lr::FieldVisitor& f) override;
  void Awake() override;

  void Escape();
  void EscapeOmake();

  // Steps (also run by name).
  void DelayFade();
  void AfterClear1();
  void ShowOmakeEnd();
  void DelayFadeBtn();
  void HideWhite();

  // Routines.
  lr::Routine FadeFunc();
  lr::Routine FadeBtn(std::vector<lr::GameObject*> images);

  // How long the bars take to leave the picture.
  static constexpr float kBarsOutSeconds = 0.5f;
  void BarsOut();
  void BarsBack();

  // The seven clear-screen buttons and images (the reset hides them all).
  std::vector<lr::GameObject*> ClearButtons() const;
  // The new-game reset's part: the logo shrunk away, every clear-screen button hidden.
  void ResetClearScreen();

 private:
  std::vector<std::pair<lr::GameObject*, lr::vec2>> barsHome_;  // where each slid bar belongs
};
