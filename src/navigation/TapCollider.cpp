/*
 * Keeps a registry of live tap targets and gates their colliders by the current viewpoint. Gating
 * runs from the base Update methods and, for the whole registry at once, from GateAll. A click
 * then goes through TapFromPointer, which rechecks the collider and the blocker before OnTap runs.
 */
#include "navigation/TapCollider.h"

#include <algorithm>
#include <cstdio>

#include "navigation/BlockPanel.h"
#include "navigation/CameraManager.h"

namespace {
// A function-local static is built on first use, so a target constructed during start-up in
// another source file still finds a ready list.
std::vector<TapTarget*>& Registry() {
  static std::vector<TapTarget*> all;
  return all;
}
}  // namespace

TapTarget::TapTarget() { Registry().push_back(this); }

TapTarget::~TapTarget() {
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

const std::vector<TapTarget*>& TapTarget::All() { return Registry(); }

std::string TapTarget::CurrentView() {
  // Without a manager the view is empty, which only an "Any" list allows.
  return CameraManager::Instance ? CameraManager::Instance->CurrentPositionName : std::string();
}

void TapTarget::Gate(const std::string& currentView) {
  lr::GameObject* g = AsBehaviour()->gameObject;
  if (!g || !g->collider) return;
  g->collider->enabled = AllowedAt(currentView);
}

void TapTarget::GateAll() {
  std::string view = CurrentView();
  // Gating must not create or destroy targets, since that would change the vector during this
  // loop.
  for (TapTarget* t : Registry()) t->Gate(view);
}

void TapTarget::TapFromPointer() {
  lr::GameObject* g = AsBehaviour()->gameObject;
  // Only a pick of the enabled collider reaches the target, never a tap under the blocker.
  if (!g || !g->collider || !g->collider->enabled) return;
  if (BlockPanel::Instance && BlockPanel::Instance->IsBlocking()) return;
  OnTap();
}

static void CheckCollider(lr::Behaviour* b, lr::ColliderKind expected) {
  lr::GameObject* g = b->gameObject;
  if (!g) return;
  if (!g->collider)
    std::fprintf(stderr, "%s on \"%s\": the object has no collider, so it can never be tapped\n", b->TypeName(),
                 g->Path().c_str());
  else if (g->collider->kind != expected)
    std::fprintf(stderr, "%s on \"%s\": expected a %s collider\n", b->TypeName(), g->Path().c_str(),
                 expected == lr::ColliderKind::Box ? "box" : "mesh");
}

void TapCollider::Fields(lr::FieldVisitor& f) { f.Field("EnableCameraPositionName", EnableCameraPositionName); }
void TapCollider::Awake() { CheckCollider(this, lr::ColliderKind::Box); }
void TapCollider::Update() { Gate(CurrentView()); }

void MeshCollider::Fields(lr::FieldVisitor& f) { f.Field("EnableCameraPositionName", EnableCameraPositionName); }
void MeshCollider::Awake() { CheckCollider(this, lr::ColliderKind::Mesh); }
void MeshCollider::Update() { Gate(CurrentView()); }

LR_REGISTER(TapCollider);
LR_REGISTER(MeshCollider);
