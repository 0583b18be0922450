#pragma once
// A sliding double door between the corridor and a sector: a tap slides both leaves open,
// takes the camera through to the viewpoint behind the door, and closes the leaves again
// behind the player. Works in every state of the game (bonus stage included) and records
// nothing. The leaves' places are the scene's: the markers OpenL/OpenR and ClosedL/ClosedR
// beside the leaves (tools/gen_room writes them with every door).
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "navigation/TapCollider.h"
#include "platform/lrmath.h"

class Door_Tap : public TapCollider {
  LR_BEHAVIOUR(Door_Tap)
 public:
  struct PositionsClass {
    std::string NextPositon;  // the viewpoint behind the door
  };

  int Idx = 0;
  lr::GameObject* MoveL = nullptr;
  lr::GameObject* MoveR = nullptr;

  static constexpr float kSlideSeconds = 1.3f;
  static constexpr float kThroughSeconds = 1.5f;

  Door_Tap();
  void Fields(lr::FieldVisitor& f) override;
  void Awake() override;
  void OnTap() override;

  // The viewpoint behind each door (rows 0 and 1 are the two sides of door 1).
  static const std::map<int, PositionsClass>& Table();
  // Scene problems: an Idx that is no door, a leaf not set, a marker missing beside a leaf.
  std::vector<std::pair<std::string, std::string>> SceneProblems() const;

 private:
  void Through();
  void Slide(lr::GameObject* leaf, const char* marker, float seconds);
};
