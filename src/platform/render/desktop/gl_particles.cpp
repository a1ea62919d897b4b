/*
 * Draws particles as soft discs that face the camera, with one instanced call for an emitter. The
 * constructor links the program and records a fixed square and a per-instance buffer in one vertex
 * array. draw() then takes the emitters one at a time: it fills staging_, copies that to the
 * instance buffer and draws before the next emitter overwrites both. staging_ and the GL buffer
 * share capacity_, which only grows. Blending and depth writes are changed on the way, and draw()
 * puts back what later cameras rely on.
 */
#include "platform/render/desktop/gl_particles.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <glm/gtc/type_ptr.hpp>

#include "platform/render/desktop/gl_program.h"

namespace platform {

namespace {

// A unit square per particle, stretched along the camera's right and up axes.
const char* kParticleVs = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aPosSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uEye;
uniform vec2 uFog;
out vec2 vCorner;
out vec4 vColor;
out float vFog;
void main() {
  vCorner = aCorner;
  vColor = aColor;
  // The mesh pass's distance fog, taken at the particle's centre.
  float f = uFog.y > uFog.x ? clamp((distance(aPosSize.xyz, uEye) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0) : 0.0;
  vFog = f * f * (3.0 - 2.0 * f);
  vec3 p = aPosSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * aPosSize.w;
  gl_Position = uViewProj * vec4(p, 1.0);
})";

// Soft round: full at the centre, gone at the rim.
const char* kParticleFs = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
in float vFog;
uniform vec3 uFogColor;
uniform bool uAdditive;
out vec4 fragColor;
void main() {
  float r = length(vCorner) * 2.0;
  if (r > 1.0) discard;
  // Covering particles turn to the fog's colour; glowing ones, which add light, fade out.
  vec3 c = uAdditive ? vColor.rgb * (1.0 - vFog) : mix(vColor.rgb, uFogColor, vFog);
  fragColor = vec4(c, vColor.a * (1.0 - r * r));
})";

}  // namespace

GlParticles::GlParticles() {
  program_ = linkProgram(kParticleVs, kParticleFs);
  uViewProj_ = glGetUniformLocation(program_, "uViewProj");
  uRight_ = glGetUniformLocation(program_, "uRight");
  uUp_ = glGetUniformLocation(program_, "uUp");
  uEye_ = glGetUniformLocation(program_, "uEye");
  uFog_ = glGetUniformLocation(program_, "uFog");
  uFogColor_ = glGetUniformLocation(program_, "uFogColor");
  uAdditive_ = glGetUniformLocation(program_, "uAdditive");
  // Corners lie half a unit from the centre, so the particle's size is its full width. The
  // fragment shader doubles the distance: the middle of a side (0.5, 0) gives r = 1, the rim,
  // while a corner gives about 1.41 and is discarded.
  const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f,  0.5f,
                           -0.5f, -0.5f, 0.5f, 0.5f,  -0.5f, 0.5f};
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &quad_);
  glGenBuffers(1, &instances_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, quad_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  const auto stride = static_cast<GLsizei>(sizeof(ParticleInstance));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(ParticleInstance, position)));
  // A divisor of 1 moves the attribute on once per instance, so all six vertices of a square read
  // the same particle.
  glVertexAttribDivisor(1, 1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(ParticleInstance, color)));
  glVertexAttribDivisor(2, 1);
  glBindVertexArray(0);
}

GlParticles::~GlParticles() {
  glDeleteBuffers(1, &quad_);
  glDeleteBuffers(1, &instances_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteProgram(program_);
}

int GlParticles::draw(const ParticleWorld& world, const glm::mat4& view,
                      const glm::mat4& projection, const ViewFog& fog) {
  // Returns before any GL state is touched.
  if (world.emitters().empty()) return 0;
  const auto needed = static_cast<std::size_t>(world.largestPool());
  if (needed > capacity_) {
    // Grows only when a larger pool joins: a steady frame allocates nothing.
    capacity_ = needed;
    // Grown together with the GL buffer, so a pool that fits the one fits the other.
    staging_.resize(capacity_);
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(ParticleInstance)),
                 nullptr, GL_STREAM_DRAW);
  }
  // The camera's right and up axes in the world: the rows of the view's rotation.
  const Vec3 right(view[0][0], view[1][0], view[2][0]);
  const Vec3 up(view[0][1], view[1][1], view[2][1]);
  const glm::mat4 vp = projection * view;

  glUseProgram(program_);
  glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(vp));
  glUniform3fv(uRight_, 1, glm::value_ptr(right));
  glUniform3fv(uUp_, 1, glm::value_ptr(up));
  glUniform3fv(uEye_, 1, glm::value_ptr(fog.eye));
  glUniform2f(uFog_, fog.range.x, fog.range.y);
  glUniform3fv(uFogColor_, 1, glm::value_ptr(fog.color));
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  // Squares show whichever way they are wound. Culling stays off and blending stays on when draw()
  // returns, so what follows has to set them itself.
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Particles are tested against the depth already drawn but leave none, or a near one would cut
  // its square out of those drawn after it.
  glDepthMask(GL_FALSE);
  int calls = 0;
  for (const ParticleEmitter* e : world.emitters()) {
    const int n = e->instances(staging_);
    // An emitter with nothing alive costs no call and is not counted.
    if (n == 0) continue;
    glUniform1i(uAdditive_, e->additive ? 1 : 0);
    // Additive light keeps all of what lies behind: 0.4 at alpha 0.5 over 0.3 gives 0.2 + 0.3 =
    // 0.5. A covering particle gives 0.2 + 0.15 = 0.35.
    if (e->additive)
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Each emitter writes from the buffer's start. GL runs commands in order, so an earlier draw
    // still sees its own particles.
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(n * sizeof(ParticleInstance)),
                    staging_.data());
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, n);
    ++calls;
  }
  // glClear obeys the depth mask, so with writes left off the next camera could not clear its
  // depth.
  glDepthMask(GL_TRUE);
  // The renderer sets this blend function once, ahead of its camera loop, so it has to be put back
  // for the next view.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glBindVertexArray(0);
  return calls;
}

}  // namespace platform
