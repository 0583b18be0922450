#include "ending/ClearManager.h"

#include "game/hooks.h"
#include "navigation/BlockPanel.h"
#include "navigation/CameraManager.h"
#include "platform/ui.h"
#include "platform/ui_actions.h"
#include "puzzles/PuzzleMechanics.h"
#include "services/FbLogManager.h"
#include "shell/AudioManager.h"
#include "state/RestoreTable.h"
#include "state/SaveLoadSystem.h"

ClearManager* ClearManager::Instance = nullptr;
LR_REGISTER(ClearManager);
LR_ON_SHUTDOWN([] {
  ClearManager::Instance = nullptr;
  puzzle::GameHooks().escape = nullptr;
});

namespace {

using lr::Show;

using lr::ImageOf;

// White at opacity a / 255 (red, green and blue kept from the image's colour).
void Apply(lr::Image* im, float a) {
  if (im) im->color.a = a / 255.0f;
}

// After every puzzle and the bonus stage's entry, before the memo: the reset shrinks the logo
// away and hides the buttons; a continue has nothing of its own to show.
RestoreStep gClearScreen(
    "ClearScreen", 9000,
    [] {
      if (ClearManager::Instance) ClearManager::Instance->ResetClearScreen();
    },
    nullptr);

}  // namespace

ClearManager::ClearManager() {
  Step("DelayFade", [this] { DelayFade(); });
  Step("AfterClear1", [this] { AfterClear1(); });
  Step("ShowOmakeEnd", [this] { ShowOmakeEnd(); });
  Step("DelayFadeBtn", [this] { DelayFadeBtn(); });
  Step("HideWhite", [this] { HideWhite(); });
  Step("ShowReview", [] {});  // the moment a store review could be asked for; the game asks none
}

void ClearManager::Fields(lr::FieldVisitor& f) {
  f.Field("ClearPanel", ClearPanel);
  f.Field("GamePanel", GamePanel);
  f.Field("ClearImage", ClearImage);
  f.Field("ToOtherApp", ToOtherApp);
  f.Field("ToOmake", ToOmake);
  f.Field("ToOtherApp2", ToOtherApp2);
  f.Field("SNSTxt", SNSTxt);
  f.Field("X", X);
  f.Field("LINE", LINE);
  f.Field("ToTitle", ToTitle);
  f.Field("White", White);
  f.Field("MainCamera", MainCamera);
  f.Field("ForEnd", ForEnd);
  f.Field("ForOmakeEnd", ForOmakeEnd);
  f.Field("NotEnd", NotEnd);
  f.Field("OutOfShot", OutOfShot);
}

void ClearManager::Awake() {
  Instance = this;
  puzzle::GameHooks().escape = [this] { Escape(); };
}

std::vector<lr::GameObject*> ClearManager::ClearButtons() const {
  return {ToOtherApp, ToOmake, ToOtherApp2, SNSTxt, X, LINE, ToTitle};
}

void ClearManager::ResetClearScreen() {
  if (ClearImage) ClearImage->localScale = lr::vec3(0, 0, 1);
  for (lr::GameObject* g : ClearButtons()) Show(g, false);
  BarsBack();
}

void ClearManager::BarsOut() {
  lr::Engine& e = lr::E();
  const lr::vec2 screen = e.screen();
  lr::UiLayout::Compute(e.scene, screen);
  for (lr::GameObject* g : OutOfShot) {
    if (!g || !g->rect) continue;
    bool known = false;
    for (auto& [b, home] : barsHome_) known = known || b == g;
    if (known) continue;
    barsHome_.push_back({g, g->rect->anchoredPosition});
    const lr::PixelRect r = lr::UiLayout::ToPixels(g, screen);
    if (r.h <= 0) continue;
    // Past the nearer edge, up (y grows upward in canvas units) or down, with a margin.
    const bool up = r.y + r.h / 2 < screen.y / 2;
    const float pixels = (up ? r.y + r.h : screen.y - r.y) + 8;
    const float units = pixels * g->rect->computed.w / r.h;
    const float to = g->rect->anchoredPosition.y + (up ? units : -units);
    e.tweens.FloatTo([g] { return g->rect->anchoredPosition.y; }, [g](float v) { g->rect->anchoredPosition.y = v; }, to,
                     kBarsOutSeconds);
  }
}

void ClearManager::BarsBack() {
  for (auto& [g, home] : barsHome_) g->rect->anchoredPosition = home;
  barsHome_.clear();
}

void ClearManager::Escape() {
  // Sent with the record's isClear as it was: whether an earlier play-through escaped.
  if (FbLogManager::Instance) FbLogManager::Instance->ClearMain();
  Show(ForEnd, true);
  Show(NotEnd, false);
  auto& sls = SaveLoadSystem::Instance();
  sls.gameData.isClear = true;
  sls.Save();
  Show(ClearPanel, true);
  BarsOut();
  if (MainCamera) {
    if (auto* cam = MainCamera->Get<lr::Camera>())
      lr::E().tweens.FloatTo([cam] { return cam->fieldOfView; }, [cam](float v) { cam->fieldOfView = v; }, kPushFov,
                             kPushSeconds);
    lr::E().tweens.MoveTo(MainCamera, MainCamera->WorldPosition() + kPush, kPushSeconds);
  }
  Invoke("DelayFade", 1.7f);
  Invoke("AfterClear1", 6.0f);
}

void ClearManager::EscapeOmake() {
  if (FbLogManager::Instance) FbLogManager::Instance->ClearOmake();
  Show(ClearPanel, true);
  BarsOut();
  Invoke("DelayFade", 0.2f);
  Invoke("AfterClear1", 4.5f);
  Invoke("ShowOmakeEnd", 4.5f);
}

void ClearManager::DelayFade() { lr::StartRoutine(FadeFunc()); }

lr::Routine ClearManager::FadeFunc() {
  lr::Image* im = ImageOf(White);
  Show(White, true);
  if (im) im->color = lr::vec4(1, 1, 1, 0);
  float alpha = 0;
  co_await lr::Wait{kFlashRiseWait};
  // Rising in 32-bit steps of 5.1: 50 values, 0 up to 249.9, never quite opaque.
  for (;;) {
    Apply(im, alpha);
    alpha += kAlphaStep;
    if (alpha > 255) break;
    co_await lr::Wait{kFlashRiseWait};
  }
  co_await lr::Wait{kFlashHold};
  alpha = 255;
  co_await lr::Wait{kFlashFallWait};
  // Falling: 255 down to 5.1, then hidden.
  for (;;) {
    Apply(im, alpha);
    alpha -= kAlphaStep;
    if (alpha < 0) break;
    co_await lr::Wait{kFlashFallWait};
  }
  Show(White, false);
}

void ClearManager::AfterClear1() {
  Show(GamePanel, false);
  BarsBack();
  const bool omake = SaveLoadSystem::Instance().gameData.isOmake;
  if (MainCamera)
    if (auto* cam = MainCamera->Get<lr::Camera>()) cam->fieldOfView = 60;
  if (CameraManager::Instance) CameraManager::Instance->ChangeCameraPosition(omake ? "End_Omake" : "End");
  Show(ClearImage, true);
  if (AudioManager::Instance) AudioManager::Instance->SoundSE("Ending");
  if (ClearImage)
    lr::E().tweens.ScaleTo(ClearImage, kLogoScale, kLogoSeconds).Delay(kLogoDelay).SetEase(lr::Ease::OutBounce);
  Invoke("DelayFadeBtn", 6.5f);
  Invoke("HideWhite", 5.9f);
  Invoke("ShowReview", 8.5f);
}

void ClearManager::ShowOmakeEnd() {
  Show(NotEnd, false);
  Show(ForOmakeEnd, true);
}

void ClearManager::HideWhite() {
  if (BlockPanel::Instance) BlockPanel::Instance->HideBlock();
}

void ClearManager::DelayFadeBtn() {
  if (SaveLoadSystem::Instance().gameData.isOmake)
    lr::StartRoutine(FadeBtn({ToOtherApp2, SNSTxt, X, LINE, ToTitle}));
  else
    lr::StartRoutine(FadeBtn({ToOtherApp, ToOmake}));
}

lr::Routine ClearManager::FadeBtn(std::vector<lr::GameObject*> images) {
  // Active, and tappable, from the first moment, while still transparent.
  for (lr::GameObject* g : images) {
    Show(g, true);
    if (lr::Image* im = ImageOf(g)) im->color = lr::vec4(1, 1, 1, 0);
  }
  lr::Image* first = images.empty() ? nullptr : ImageOf(images.front());
  float alpha = 0;
  co_await lr::Wait{kButtonWait};
  for (;;) {
    const lr::vec3 rgb = first ? lr::vec3(first->color) : lr::vec3(1);
    for (lr::GameObject* g : images)
      if (lr::Image* im = ImageOf(g)) im->color = lr::vec4(rgb, alpha / 255.0f);
    alpha += kAlphaStep;
    if (alpha > 255) break;
    co_await lr::Wait{kButtonWait};
  }
}
