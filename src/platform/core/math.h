#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;

/// World axes: Y is up, Z is forward, X is right.
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};

/// Rotation from Euler angles in degrees, applied about Z, then X, then Y.
Quat quatFromEuler(const Vec3& degrees);
/// Euler angles in degrees of a rotation (inverse of quatFromEuler), each in [0, 360).
Vec3 eulerFromQuat(const Quat& q);
/// Rotation that looks along `forward` with `up` as near as possible to up.
Quat lookRotation(const Vec3& forward, const Vec3& up = kUp);
/// Angle in degrees wrapped into [0, 360).
float wrapDegrees(float degrees);
/// Linear interpolation between angles in degrees the short way round.
float lerpAngle(float from, float to, float t);
/// Moves `current` toward `target` by at most `maxDelta`.
float moveTowards(float current, float target, float maxDelta);
/// Clamps t into 0..1.
inline float clamp01(float t) {
  return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

}  // namespace platform
