#pragma once
// References room 1 hands to the camera manager: the bookshelf, whose lifted book the Back
// button sets down when the player leaves "PutBook". They are set from room 1's own scene
// file, so scenes that load the navigation without room 1 (the test scenes) need none of
// room 1's objects; a reference the camera's own scene object sets is kept.
#include "navigation/CameraManager.h"
#include "platform/object.h"
#include "puzzles/PutBook.h"

class Room1Links : public lr::Behaviour {
  LR_BEHAVIOUR(Room1Links)
 public:
  CameraManager* Camera = nullptr;
  PutBook_Judge* PutBook = nullptr;

  void Fields(lr::FieldVisitor& f) override {
    lr::FieldRef(f, "Camera", Camera);
    lr::FieldRef(f, "PutBook", PutBook);
  }
  void Awake() override;
};
