/*
 * Converts between Euler angles in degrees and quaternions, and steps or blends angles and values.
 * wrapDegrees() gives the angle functions their common 0 to 360 range.
 */
#include "platform/core/math.h"

#include <cmath>

namespace platform {

Quat quatFromEuler(const Vec3& d) {
  const Vec3 r = glm::radians(d);
  const Quat qx = glm::angleAxis(r.x, kRight);
  const Quat qy = glm::angleAxis(r.y, kUp);
  const Quat qz = glm::angleAxis(r.z, kForward);
  return qy * qx * qz;
}

float wrapDegrees(float degrees) {
  float w = std::fmod(degrees, 360.0f);
  if (w < 0.0f) w += 360.0f;
  // A tiny negative such as -0.000001 rounds to exactly 360 when 360 is added, so it becomes 0
  // here.
  if (w >= 360.0f) w -= 360.0f;
  return w;
}

Vec3 eulerFromQuat(const Quat& q) {
  // m[col][row]; the rotation is Ry * Rx * Rz.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  const float r12 = m[2][1];
  const float sx = glm::clamp(-r12, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y = 0.0f;
  float z = 0.0f;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Near x = ±90 degrees, y and z turn about the same axis; z stays 0 and y carries the whole
    // turn.
    y = std::atan2(-m[0][2], m[0][0]);
  }
  return {wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)), wrapDegrees(glm::degrees(z))};
}

Quat lookRotation(const Vec3& forward, const Vec3& up) {
  const float len = glm::length(forward);
  if (len < 1e-6f) return Quat(1, 0, 0, 0);
  const Vec3 f = forward / len;
  Vec3 r = glm::cross(up, f);
  // Happens when up is zero or parallel to f; kRight covers f lying along kForward too.
  if (glm::length(r) < 1e-6f) r = glm::cross(kForward, f);
  if (glm::length(r) < 1e-6f) r = kRight;
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m;
  m[0] = r;
  m[1] = u;
  m[2] = f;
  return glm::normalize(glm::quat_cast(m));
}

float lerpAngle(float from, float to, float t) {
  float delta = wrapDegrees(to - from);
  // From 10 to 350 the delta 340 becomes -20; the result itself is not wrapped.
  if (delta > 180.0f) delta -= 360.0f;
  return from + delta * clamp01(t);
}

float moveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

}  // namespace platform
