#pragma once
// Keeps objects where they stood relative to another one when the scene was loaded, so
// parts that belong to a moving object defined in another scene file (the keypad and its
// lamps on the room-1 door's left leaf) slide with it. The object itself follows while it
// is active; the objects in Also follow with it whether they are shown or not, so that a
// lamp switched on later is already in its place.
#include <vector>

#include "platform/object.h"

class Room1Follow : public lr::Behaviour {
  LR_BEHAVIOUR(Room1Follow)
 public:
  lr::GameObject* Target = nullptr;
  std::vector<lr::GameObject*> Also;

  // Scene fields (defaults): Target (none: the object it follows), Also (none: more of them).
  void Fields(lr::FieldVisitor& f) override {
    f.Field("Target", Target);
    f.Field("Also", Also);
  }
  void Awake() override;
  void OnEnable() override { Follow(); }
  void Update() override { Follow(); }
  // Puts the object and the others at the target's position plus their offsets taken at load.
  void Follow();

 private:
  std::vector<std::pair<lr::GameObject*, lr::vec3>> offsets_;
};
