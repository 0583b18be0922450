// A lock's "no power" sign, for the room's generators: the lock lights it for a moment when
// its code is in before the device it waits for has power. Every lock shows the same
// picture, room 1's (its data arrives before any sector's), in the interface language.
#pragma once
#include <string>

#include "orient.hpp"
#include "room_lang.hpp"
#include "scene_object.hpp"

namespace locksign {

// The family's base name (room1_art/no_power_ja, _ch, _ko, _other) and its words.
inline const char* kNoPowerFamily = "room1_art/no_power";
inline constexpr roomlang::Words kNoPowerWords{"電源なし", "电源未接通", "전원 없음", "NO POWER"};
inline const std::string kNoPowerPicture = roomlang::Named(kNoPowerFamily);

// The sign at `at` in its parent's frame, facing `normal` with its text's top toward `top`,
// `w` wide (the picture is four times wider than high); off until its lock shows it.
inline sceneobj::O NoPower(orient::vec3 at, orient::vec3 normal, orient::vec3 top, double w = 0.32) {
  sceneobj::O s("NoPower");
  s.off().pos(orient::Of(at)).rot(orient::PlaneFacing(normal, top)).picture(w, w / 4, kNoPowerPicture).beh(roomlang::Follows());
  return s;
}

}  // namespace locksign
