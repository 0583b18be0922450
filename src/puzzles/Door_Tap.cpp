#include "puzzles/Door_Tap.h"

#include <cstdio>
#include <tuple>

#include "navigation/CameraManager.h"
#include "platform/engine.h"
#include "puzzles/PuzzleMechanics.h"

LR_REGISTER(Door_Tap);

const std::map<int, Door_Tap::PositionsClass>& Door_Tap::Table() {
  static const std::map<int, PositionsClass> t = {
      {0, {"Rouka12"}},      {1, {"Sector1Window"}}, {2, {"Sector2Center"}},
      {3, {"Sector3Center"}}, {4, {"Sector4Right"}},  {5, {"Sector5Left"}},
  };
  return t;
}

Door_Tap::Door_Tap() { Step("Aft1", [this] { Through(); }); }

// Scene fields (defaults): EnableCameraPositionName (""), Idx (0: the door, 0 to 5; its row
// of Table() names the viewpoint behind it), MoveL, MoveR (the leaves, none; the markers
// OpenL/OpenR/ClosedL/ClosedR beside them).
void Door_Tap::Fields(lr::FieldVisitor& f) {
  TapCollider::Fields(f);
  f.Field("Idx", Idx);
  f.Field("MoveL", MoveL);
  f.Field("MoveR", MoveR);
}

std::vector<std::pair<std::string, std::string>> Door_Tap::SceneProblems() const {
  std::vector<std::pair<std::string, std::string>> out;
  if (!Table().count(Idx)) out.push_back({"Idx", std::to_string(Idx) + " is not a door; taps do nothing"});
  for (auto [field, leaf, side] : {std::tuple{"MoveL", MoveL, "L"}, std::tuple{"MoveR", MoveR, "R"}}) {
    if (!leaf) {
      out.push_back({field, "not set; the door does not move"});
      continue;
    }
    for (const char* tag : {"Open", "Closed"})
      if (!puzzle::Beside(leaf, std::string(tag) + side))
        out.push_back({field, std::string("no marker '") + tag + side + "' beside '" + leaf->Path() + "'"});
  }
  return out;
}

void Door_Tap::Awake() {
  TapCollider::Awake();
  const std::string where = gameObject ? gameObject->Path() : std::string("?");
  for (const auto& [field, msg] : SceneProblems())
    std::fprintf(stderr, "puzzles: object '%s': Door_Tap: field '%s': %s\n", where.c_str(), field.c_str(), msg.c_str());
}

void Door_Tap::Slide(lr::GameObject* leaf, const char* marker, float seconds) {
  lr::GameObject* to = puzzle::Beside(leaf, marker);
  if (!to) return;
  if (seconds > 0) lr::E().tweens.MoveTo(leaf, to->WorldPosition(), seconds);
  else leaf->SetWorldPosition(to->WorldPosition());
}

void Door_Tap::OnTap() {
  TapCollider::OnTap();
  if (!Table().count(Idx)) return;
  puzzle::ShowBlocker(false);
  puzzle::PlaySE("SlideDoor4");
  Slide(MoveL, "OpenL", kSlideSeconds);
  Slide(MoveR, "OpenR", kSlideSeconds);
  Invoke("Aft1", kThroughSeconds);
}

void Door_Tap::Through() {
  auto it = Table().find(Idx);
  if (it == Table().end()) return;
  if (CameraManager::Instance) CameraManager::Instance->ChangeCameraPosition(it->second.NextPositon);
  Slide(MoveL, "ClosedL", 0);
  Slide(MoveR, "ClosedR", 0);
  puzzle::HideBlocker();
}
