#pragma once
// Room coordinate conventions: left-handed, y up, local +z forward.
// Euler (x, y, z) degrees apply roll (z) first, then pitch (x), then yaw (y).
// Yaw 0 looks toward +z, yaw 90 toward +x; positive pitch looks down.
#define GLM_FORCE_DEPTH_ZERO_TO_ONE_OFF
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace lr {

using vec2 = glm::vec2;
using vec3 = glm::vec3;
using vec4 = glm::vec4;
using quat = glm::quat;
using mat4 = glm::mat4;

// Quaternion for Euler angles in degrees (q = Ry * Rx * Rz).
quat EulerToQuat(vec3 eulerDeg);
// Inverse of EulerToQuat, each angle normalised to [0, 360).
vec3 QuatToEuler(quat q);
// Rotate a vector by Euler angles.
vec3 RotateByEuler(vec3 eulerDeg, vec3 v);
// Local axes of a rotation in world space.
inline vec3 Forward(quat q) { return q * vec3(0, 0, 1); }
inline vec3 Right(quat q) { return q * vec3(1, 0, 0); }
inline vec3 Up(quat q) { return q * vec3(0, 1, 0); }
// Wrap to [0, 360).
float WrapDeg(float a);

// Left-handed perspective (camera looks along +z in view space).
mat4 PerspectiveLH(float fovYDeg, float aspect, float zNear, float zFar);
// View matrix of a camera at pos with orientation q (maps world to view with +z forward).
mat4 ViewLH(vec3 pos, quat q);

struct Ray {
  vec3 origin;
  vec3 dir;  // unit
};

}  // namespace lr
