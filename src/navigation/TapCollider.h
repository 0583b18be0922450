#pragma once
// Tap targets: behaviours on room objects that react to a tap on their collider, which is
// enabled only while the camera stands at one of the target's viewpoints.
//
// Two base kinds with the same contract: TapCollider (objects with a box collider) and
// MeshCollider (objects with a mesh collider; the tap-target behaviour, not the core's
// lr::ColliderKind::Mesh). Puzzle taps derive from one of them and override OnTap.
// A subclass that overrides Fields must call the base's Fields first; Start and Update
// may be overridden freely (gating does not depend on them).
#include <string>
#include <vector>

#include "navigation/ViewpointList.h"
#include "platform/object.h"

// What both base kinds share: the viewpoint list and the per-frame gating of the
// object's collider. Every live target is known to the gating pass.
class TapTarget {
 public:
  TapTarget();
  virtual ~TapTarget();
  TapTarget(const TapTarget&) = delete;
  TapTarget& operator=(const TapTarget&) = delete;

  std::string EnableCameraPositionName;

  // Is the target tappable at `view`?
  bool AllowedAt(const std::string& view) { return list_.Allows(EnableCameraPositionName, view); }
  // The listed viewpoints ({"Any"} for "Any").
  const std::vector<std::string>& ListedViews() { return list_.Names(EnableCameraPositionName); }
  // Enable the object's collider exactly when the current viewpoint is allowed.
  void Gate(const std::string& currentView);
  virtual lr::Behaviour* AsBehaviour() = 0;
  virtual void OnTap() {}

  // Gate every live target for the current viewpoint (each frame, and at once after a
  // viewpoint change so that a tap right after a move sees the new state).
  static void GateAll();
  static const std::vector<TapTarget*>& All();
  // The current viewpoint ("" before the camera manager exists).
  static std::string CurrentView();

 protected:
  void TapFromPointer();  // the pointer relay: a click on the enabled collider

 private:
  ViewpointList list_;
};

class TapCollider : public lr::Behaviour, public TapTarget {
  LR_BEHAVIOUR(TapCollider)
 public:
  void Fields(lr::FieldVisitor& f) override;
  void Awake() override;
  void Update() override;
  void OnPointerClick() override { TapFromPointer(); }
  // The reaction to a tap; the base does nothing.
  void OnTap() override {}
  lr::Behaviour* AsBehaviour() override { return this; }
};

class MeshCollider : public lr::Behaviour, public TapTarget {
  LR_BEHAVIOUR(MeshCollider)
 public:
  void Fields(lr::FieldVisitor& f) override;
  void Awake() override;
  void Update() override;
  void OnPointerClick() override { TapFromPointer(); }
  void OnTap() override {}
  lr::Behaviour* AsBehaviour() override { return this; }
};
