#pragma once
// What the files of the screen shell share: the record, sounds, the blocker and the
// colours the fades drive.
#include "navigation/BlockPanel.h"
#include "platform/ui_actions.h"
#include "shell/AudioManager.h"
#include "state/SaveLoadSystem.h"

namespace shell_ui {

using lr::ImageOf;
using lr::SetInteractable;
using lr::Show;
using lr::ShowAll;

inline GameData& Rec() { return SaveLoadSystem::Instance().gameData; }

inline void Sound(const char* name) { AudioManager::Play(name); }

inline void BlockNoIcon() {
  if (BlockPanel::Instance) BlockPanel::Instance->ShowBlockNoIcon();
}
inline void Unblock() {
  if (BlockPanel::Instance) BlockPanel::Instance->HideBlock();
}

// Colour without touching the opacity the fades drive, and the reverse.
inline void SetColour(lr::GameObject* g, lr::vec3 rgb, float a255) {
  if (auto* im = ImageOf(g)) im->color = lr::vec4(rgb, a255 / 255.0f);
}
inline void SetOpacity(lr::GameObject* g, float a255) {
  if (auto* im = ImageOf(g)) im->SetAlpha255(a255);
}

}  // namespace shell_ui
