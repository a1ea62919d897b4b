#pragma once

#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/particles/particles.h"
#include "platform/render/desktop/gl_mesh_pass.h"

namespace platform {

/// Draws the emitters of a ParticleWorld as camera-facing soft squares: one instanced draw
/// call per emitter with live particles. Its buffers grow only when a larger pool joins
/// the world, so a drawn frame allocates nothing. Needs the GL context of the renderer.
class GlParticles {
 public:
  GlParticles();
  ~GlParticles();
  GlParticles(const GlParticles&) = delete;
  GlParticles& operator=(const GlParticles&) = delete;

  /// Draws every emitter of `world` through the camera `view` and `projection`, depth-tested
  /// against what is drawn but not writing depth, fogged as the view's meshes are. Returns the
  /// draw calls made.
  int draw(const ParticleWorld& world, const glm::mat4& view, const glm::mat4& projection,
           const ViewFog& fog);

 private:
  unsigned program_ = 0, vao_ = 0, quad_ = 0, instances_ = 0;
  int uViewProj_ = -1, uRight_ = -1, uUp_ = -1, uEye_ = -1, uFog_ = -1, uFogColor_ = -1,
      uAdditive_ = -1;
  std::size_t capacity_ = 0;
  std::vector<ParticleInstance> staging_;
};

}  // namespace platform
