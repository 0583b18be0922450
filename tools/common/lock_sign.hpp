// A lock's "no power" sign, for the room's generators: the lock lights it for a moment when
// its code is in before the device it waits for has power. Every lock shows the same
// picture, room 1's: its data arrives before any sector's.
#pragma once
#include <string>

#include "orient.hpp"
#include "scene_object.hpp"

namespace locksign {

inline const char* kNoPowerPicture = "room1_art/no_power";

// The sign at `at` in its parent's frame, facing `normal` with its text's top toward `top`,
// `w` wide (the picture is four times wider than high); off until its lock shows it.
inline sceneobj::O NoPower(orient::vec3 at, orient::vec3 normal, orient::vec3 top, double w = 0.32) {
  sceneobj::O s("NoPower");
  s.off().pos(orient::Of(at)).rot(orient::PlaneFacing(normal, top)).picture(w, w / 4, kNoPowerPicture);
  return s;
}

}  // namespace locksign
