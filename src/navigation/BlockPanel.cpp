#include "navigation/BlockPanel.h"

#include "game/hooks.h"
#include "platform/engine.h"
#include "shell/FadeManager.h"

BlockPanel* BlockPanel::Instance = nullptr;

void BlockPanel::Fields(lr::FieldVisitor& f) {
  f.Field("Panel", Panel);
  f.Field("LightIcon", LightIcon);
}

void BlockPanel::Awake() {
  Instance = this;
  // The engine asks which interface element is the blocker, to report swallowed taps.
  if (lr::Engine* e = lr::Engine::Current()) {
    auto previous = e->isBlocker;
    e->isBlocker = [this, previous](lr::GameObject* g) {
      // Climbs the parents so that a hit on a child of the panel or icon counts too; any other
      // element goes to the check installed before this one.
      for (lr::GameObject* p = g; p; p = p->parent)
        if (p == Panel || p == LightIcon) return true;
      return previous ? previous(g) : false;
    };
  }
}

void BlockPanel::StartWaiting() {
  if (!IsBlocking()) stillSince_ = lr::Now();
}

void BlockPanel::ShowBlock() {
  StartWaiting();
  if (Panel) Panel->SetActive(true);
  if (LightIcon) LightIcon->SetActive(true);
}

void BlockPanel::ShowBlockNoIcon() {
  StartWaiting();
  if (Panel) Panel->SetActive(true);
}

void BlockPanel::Update() {
  lr::Engine* e = lr::Engine::Current();
  lr::Camera* cam = e ? e->MainCamera() : nullptr;
  if (!e || !cam || !cam->gameObject) return;
  const lr::vec3 pos = cam->gameObject->WorldPosition();
  const lr::quat rot = cam->gameObject->WorldRotation();
  const bool moved = pos != camPos_ || rot != camRot_ || cam->fieldOfView != camFov_;
  camPos_ = pos, camRot_ = rot, camFov_ = cam->fieldOfView;
  if (!IsBlocking() || !LightIcon || LightIcon->activeSelf()) return;
  lr::GameObject* fade = FadeManager::Instance ? FadeManager::Instance->Panel : nullptr;
  if (moved || (fade && fade->activeInHierarchy())) {
    stillSince_ = e->time;
    return;
  }
  if (e->time - stillSince_ >= kWaitIconAfter - 1e-6) LightIcon->SetActive(true);
}

void BlockPanel::HideBlock() {
  // A fade under way lowers it at its end: until then its viewpoint is not the player's.
  if (FadeManager::Instance && FadeManager::Instance->Running()) {
    FadeManager::Instance->LowerBlockerAtEnd();
    return;
  }
  if (Panel) Panel->SetActive(false);
  if (LightIcon) LightIcon->SetActive(false);
}

bool BlockPanel::IsBlocking() const { return Panel && Panel->activeInHierarchy(); }

LR_REGISTER(BlockPanel);
LR_ON_SHUTDOWN([] { BlockPanel::Instance = nullptr; });
