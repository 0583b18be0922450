// Orientations stated by the directions an object faces, for the room's generators: a face,
// its picture's top and a key's press direction are stated, not guessed.
#pragma once
#include "platform/lrmath.h"
#include "scene_object.hpp"

namespace orient {

using lr::vec3;
inline sceneobj::V3 Of(vec3 v) { return {v.x, v.y, v.z}; }
inline vec3 To(sceneobj::V3 v) { return vec3(float(v.x), float(v.y), float(v.z)); }

// The Euler angles of a rotation whose local +y points along `y` and local +z along `z`
// (z is made square to y).
inline sceneobj::V3 Orient(vec3 y, vec3 z) {
  y = glm::normalize(y);
  z = glm::normalize(z - y * glm::dot(z, y));
  vec3 x = glm::cross(y, z);
  lr::quat q = glm::quat_cast(glm::mat3(x, y, z));
  return Of(lr::QuatToEuler(q));
}
// A plane (faces its local +y) facing `normal`, its picture's top toward `top`.
inline sceneobj::V3 PlaneFacing(vec3 normal, vec3 top) { return Orient(normal, top); }
// A key or plate whose local +z points out of its face toward the viewer, local +y along `up`.
inline sceneobj::V3 KeyFacing(vec3 out, vec3 up) {
  vec3 z = glm::normalize(out);
  vec3 y = glm::normalize(up - z * glm::dot(up, z));
  return Orient(y, z);
}
// Inside such a key, a plane on its face (normal local +z, picture top local +y).
inline sceneobj::V3 OnFace() { return Orient({0, 0, 1}, {0, 1, 0}); }

inline const vec3 kUp{0, 1, 0}, kNorth{0, 0, 1}, kSouth{0, 0, -1}, kEast{1, 0, 0}, kWest{-1, 0, 0};

}  // namespace orient
