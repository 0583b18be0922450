/*
 * Awake stores the world-space offset from Target of the object itself and of each set entry in
 * Also, and Follow adds those offsets to Target's current position.
 */
#include "puzzles/Room1Follow.h"

#include <cstdio>

LR_REGISTER(Room1Follow);

void Room1Follow::Awake() {
  offsets_.clear();
  if (!Target || !gameObject) {
    std::fprintf(stderr, "Room1Follow on '%s': field 'Target' is not set; the objects stay put\n",
                 gameObject ? gameObject->Path().c_str() : "?");
    // With offsets_ left empty, Follow has nothing to move.
    return;
  }
  offsets_.push_back({gameObject, gameObject->WorldPosition() - Target->WorldPosition()});
  for (lr::GameObject* g : Also)
    if (g) offsets_.push_back({g, g->WorldPosition() - Target->WorldPosition()});
}

void Room1Follow::Follow() {
  if (!Target) return;
  const lr::vec3 at = Target->WorldPosition();
  for (auto& [g, off] : offsets_) {
    const lr::vec3 want = at + off;
    if (g->WorldPosition() != want) g->SetWorldPosition(want);
  }
}
