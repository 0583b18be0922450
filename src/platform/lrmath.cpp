#include "platform/lrmath.h"

#include <cmath>

namespace lr {

static quat AxisAngle(float deg, vec3 axis) { return glm::angleAxis(glm::radians(deg), axis); }

quat EulerToQuat(vec3 e) {
  // Applied to a vector: roll first, then pitch, then yaw.
  return AxisAngle(e.y, {0, 1, 0}) * AxisAngle(e.x, {1, 0, 0}) * AxisAngle(e.z, {0, 0, 1});
}

float WrapDeg(float a) {
  float r = std::fmod(a, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 360.0f) r -= 360.0f;
  // Snap values that are 360 minus rounding noise.
  if (360.0f - r < 1e-4f) r = 0.0f;
  return r;
}

vec3 QuatToEuler(quat q) {
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // m = Ry * Rx * Rz; column-major m[col][row].
  // Row 1 (y component of the basis vectors): m[0][1] = cos(x) sin(z), m[1][1] = cos(x) cos(z), m[2][1] = -sin(x)
  float sx = -m[2][1];
  sx = std::fmax(-1.0f, std::fmin(1.0f, sx));
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: put everything into yaw.
    z = 0;
    y = std::atan2(-m[0][2], m[0][0]);
  }
  return {WrapDeg(glm::degrees(x)), WrapDeg(glm::degrees(y)), WrapDeg(glm::degrees(z))};
}

vec3 RotateByEuler(vec3 e, vec3 v) { return EulerToQuat(e) * v; }

mat4 PerspectiveLH(float fovYDeg, float aspect, float zNear, float zFar) {
  return glm::perspectiveLH_NO(glm::radians(fovYDeg), aspect, zNear, zFar);
}

mat4 ViewLH(vec3 pos, quat q) {
  // Camera basis: right, up, forward(+z). View = inverse(T * R).
  mat4 r = glm::mat4_cast(glm::conjugate(q));
  return r * glm::translate(mat4(1.0f), -pos);
}

}  // namespace lr
