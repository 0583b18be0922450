/*
 * Carries the player through a sliding door in two timed halves. OnTap finds the row for Idx, puts
 * up the blocker and starts both leaves sliding; the delayed step "Aft1" then runs Through, which
 * switches the camera, returns the leaves to their closed places and lifts the blocker.
 */
#include "puzzles/Door_Tap.h"

#include <cstdio>

#include "navigation/CameraManager.h"
#include "platform/engine.h"
#include "puzzles/PuzzleMechanics.h"

LR_REGISTER(Door_Tap);

const std::map<int, Door_Tap::PositionsClass>& Door_Tap::Table() {
  using V = lr::vec3;
  // Each row reads: viewpoint, closed left and right, open left and right. In row 2 the left leaf
  // goes from x 143.057 to 142.181 and the right from 148.057 to 148.882; row 5 slides along z
  // instead.
  static const std::map<int, PositionsClass> t = {
      {0, {"Rouka12", V(145.5556f, 0, -35.915f), V(145.5596f, 0, -35.915f), V(144.647f, 0, -35.915f), V(146.486f, 0, -35.915f)}},
      {1, {"Sector1Window", V(145.5556f, 0, -35.915f), V(145.5596f, 0, -35.915f), V(144.647f, 0, -35.915f), V(146.486f, 0, -35.915f)}},
      {2, {"Sector2Center", V(143.057f, 0, -31.22198f), V(148.057f, 0, -31.22202f), V(142.181f, 0, -31.22198f), V(148.882f, 0, -31.22202f)}},
      {3, {"Sector3Center", V(167.904f, 0, -35.813f), V(162.904f, 0, -35.813f), V(168.875f, 0, -35.813f), V(161.909f, 0, -35.813f)}},
      {4, {"Sector4Right", V(163.335f, 0, -30.94198f), V(168.335f, 0, -30.94198f), V(162.339f, 0, -30.94198f), V(169.431f, 0, -30.94198f)}},
      {5, {"Sector5Left", V(168.258f, 0.05f, -30.966f), V(168.258f, 0.05f, -35.966f), V(168.258f, 0.05f, -29.902f), V(168.258f, 0.05f, -36.988f)}},
  };
  return t;
}

// The step name must match the one passed to Invoke in OnTap.
Door_Tap::Door_Tap() : Positions(Table()) { Step("Aft1", [this] { Through(); }); }

void Door_Tap::Fields(lr::FieldVisitor& f) {
  TapCollider::Fields(f);
  f.Field("Idx", Idx);
  f.Field("MoveL", MoveL);
  f.Field("MoveR", MoveR);
}

void Door_Tap::Awake() {
  TapCollider::Awake();
  const std::string where = gameObject ? gameObject->Path() : std::string("?");
  if (!Positions.count(Idx))
    std::fprintf(stderr, "puzzles: object '%s': Door_Tap: Idx %d is not a door; taps do nothing\n", where.c_str(), Idx);
  if (!MoveL || !MoveR)
    std::fprintf(stderr, "puzzles: object '%s': Door_Tap: a door leaf is not set\n", where.c_str());
}

void Door_Tap::OnTap() {
  TapCollider::OnTap();
  auto it = Positions.find(Idx);
  // Leaving before the blocker goes up matters, since only Through takes it down again.
  if (it == Positions.end()) return;
  puzzle::ShowBlocker(false);
  puzzle::PlaySE("SlideDoor4");
  // MoveL on the door is the leaf object, while MoveL in the row is its open position.
  if (MoveL) lr::E().tweens.MoveTo(MoveL, it->second.MoveL, kSlideSeconds);
  if (MoveR) lr::E().tweens.MoveTo(MoveR, it->second.MoveR, kSlideSeconds);
  // The delay of 1.5 s outlasts the 1.3 s slide, so the leaves should be at rest before Through
  // puts them back.
  Invoke("Aft1", kThroughSeconds);
}

void Door_Tap::Through() {
  auto it = Positions.find(Idx);
  if (it == Positions.end()) return;
  if (CameraManager::Instance) CameraManager::Instance->ChangeCameraPosition(it->second.NextPositon);
  if (MoveL) MoveL->SetWorldPosition(it->second.DefL);
  if (MoveR) MoveR->SetWorldPosition(it->second.DefR);
  puzzle::HideBlocker();
}
