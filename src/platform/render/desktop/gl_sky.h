#pragma once

#include <glm/mat4x4.hpp>

#include "platform/core/math.h"

namespace platform {

/// Draws a camera's sky: a gradient from the horizon colour at eye level to the zenith
/// colour overhead, over the whole view and behind everything (it writes no depth).
/// Needs the GL context of the renderer.
class GlSky {
 public:
  GlSky();
  ~GlSky();
  GlSky(const GlSky&) = delete;
  GlSky& operator=(const GlSky&) = delete;

  /// Draws the sky seen through `view` and `projection`.
  void draw(const glm::mat4& view, const glm::mat4& projection, const Vec3& horizon,
            const Vec3& zenith);

 private:
  unsigned program_ = 0, vao_ = 0;
  int uInvViewProj_ = -1, uHorizon_ = -1, uZenith_ = -1;
};

}  // namespace platform
