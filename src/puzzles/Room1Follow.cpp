#include "puzzles/Room1Follow.h"

#include <cstdio>

LR_REGISTER(Room1Follow);

void Room1Follow::Awake() {
  if (!Target || !gameObject) {
    std::fprintf(stderr, "Room1Follow on '%s': field 'Target' is not set; the object stays put\n",
                 gameObject ? gameObject->Path().c_str() : "?");
    return;
  }
  offset_ = gameObject->WorldPosition() - Target->WorldPosition();
  ready_ = true;
}

void Room1Follow::Follow() {
  if (!ready_ || !Target || !gameObject) return;
  lr::vec3 want = Target->WorldPosition() + offset_;
  if (gameObject->WorldPosition() != want) gameObject->SetWorldPosition(want);
}
