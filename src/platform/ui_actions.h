#pragma once
// The small moves game code makes on interface and scene objects, each safe on an object
// the scene did not set (nothing happens).
#include <vector>

#include "platform/ui.h"

namespace lr {

class Engine;

inline void Show(GameObject* g, bool on) {
  if (g) g->SetActive(on);
}
inline void ShowAll(const std::vector<GameObject*>& objects, bool on) {
  for (GameObject* g : objects) Show(g, on);
}
inline Image* ImageOf(GameObject* g) { return g ? g->Get<Image>() : nullptr; }
inline void SetInteractable(GameObject* g, bool on) {
  if (Button* b = g ? g->Get<Button>() : nullptr) b->interactable = on;
}

// A key (or a test) standing in for a finger on a button: taps the button's centre when
// the button is shown and interactable, so that whatever lies on top (the input blocker, a
// panel) takes the tap instead, as it would take a finger's. False when nothing was tapped
// (hidden, not interactable, off the screen, or covered by something other than the blocker).
bool PressAsFinger(Engine& e, GameObject* button);

// Puts the keyboard on a shown, interactable field, ending another field's edit first.
void FocusField(Engine& e, InputField* field);

}  // namespace lr
