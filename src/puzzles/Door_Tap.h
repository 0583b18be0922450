#pragma once
// A sliding double door between the corridor and a sector: a tap slides both leaves open,
// takes the camera through to the viewpoint behind the door, and closes the leaves again
// behind the player. Works in every state of the game (bonus stage included) and records
// nothing. Every door object carries the whole table and uses the row of its Idx.
#include <map>
#include <string>

#include "navigation/TapCollider.h"
#include "platform/lrmath.h"

class Door_Tap : public TapCollider {
  LR_BEHAVIOUR(Door_Tap)
 public:
  struct PositionsClass {
    std::string NextPositon;  // the viewpoint behind the door
    lr::vec3 DefL{0}, DefR{0};    // leaves closed
    lr::vec3 MoveL{0}, MoveR{0};  // leaves open
  };

  int Idx = 0;
  lr::GameObject* MoveL = nullptr;
  lr::GameObject* MoveR = nullptr;
  std::map<int, PositionsClass> Positions;

  static constexpr float kSlideSeconds = 1.3f;
  static constexpr float kThroughSeconds = 1.5f;

  Door_Tap();
  void Fields(lr::FieldVisitor& f) override;
  void Awake() override;
  void OnTap() override;

  // The door table (rows 0 and 1 are the two sides of door 1).
  static const std::map<int, PositionsClass>& Table();

 private:
  void Through();
};
