#pragma once
// Keeps an object where it stood relative to another one when the scene was loaded, so
// parts that belong to a moving object defined in another scene file (the keypad and its
// lamps on the room-1 door's left leaf) slide with it.
#include "platform/object.h"

class Room1Follow : public lr::Behaviour {
  LR_BEHAVIOUR(Room1Follow)
 public:
  lr::GameObject* Target = nullptr;

  void Fields(lr::FieldVisitor& f) override { f.Field("Target", Target); }
  void Awake() override;
  void OnEnable() override { Follow(); }
  void Update() override { Follow(); }
  // Puts the object at the target's position plus the offset taken at load.
  void Follow();

 private:
  lr::vec3 offset_{0, 0, 0};
  bool ready_ = false;
};
