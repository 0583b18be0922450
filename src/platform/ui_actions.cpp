#include "platform/ui_actions.h"

#include "platform/engine.h"

namespace lr {

bool PressAsFinger(Engine& e, GameObject* button) {
  if (!button || !button->activeInHierarchy()) return false;
  Button* b = button->Get<Button>();
  if (!b || !b->interactable) return false;
  UiLayout::Compute(e.scene, e.screen());
  const PixelRect p = UiLayout::ToPixels(button, e.screen());
  const float x = p.x + p.w / 2, y = p.y + p.h / 2;
  if (x < 0 || y < 0 || x >= e.screen().x || y >= e.screen().y) return false;
  GameObject* hit = UiLayout::HitTest(e.scene, e.screen(), x, y);
  GameObject* target = hit ? UiLayout::ClickTarget(hit) : nullptr;
  if (target != button && !(e.isBlocker && hit && e.isBlocker(hit))) return false;
  e.Tap(x, y);
  return true;
}

void FocusField(Engine& e, InputField* field) {
  if (!field || !field->interactable || !field->gameObject->activeInHierarchy()) return;
  if (e.focusedInput && e.focusedInput != field) e.focusedInput->EndEdit();
  field->Focus();
  e.focusedInput = field;
}

}  // namespace lr
