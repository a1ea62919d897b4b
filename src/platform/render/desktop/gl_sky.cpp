/*
 * Fills the screen with a vertical colour gradient, from one triangle whose corners come from
 * gl_VertexID. The constructor builds the program and looks up its uniforms, and draw turns the
 * camera's matrices into a view ray per pixel.
 */
#include "platform/render/desktop/gl_sky.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <glm/gtc/type_ptr.hpp>

#include "platform/render/desktop/gl_program.h"

namespace platform {

namespace {

// One triangle over the whole screen; each pixel's view ray from the inverse view-projection.
const char* kSkyVs = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
})";

// Subtracting the near point from the far one cancels the camera's position, leaving the
// direction. A dir.y of 0.5 gives t of about 0.66.
const char* kSkyFs = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uHorizon;
uniform vec3 uZenith;
out vec4 fragColor;
void main() {
  vec4 nearP = uInvViewProj * vec4(vNdc, -1.0, 1.0);
  vec4 farP = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(farP.xyz / farP.w - nearP.xyz / nearP.w);
  // Quickly up from the horizon, then slowly to the zenith; below it, the horizon.
  float t = pow(clamp(dir.y, 0.0, 1.0), 0.6);
  fragColor = vec4(mix(uHorizon, uZenith, t), 1.0);
})";

}  // namespace

GlSky::GlSky() {
  program_ = linkProgram(kSkyVs, kSkyFs);
  uInvViewProj_ = glGetUniformLocation(program_, "uInvViewProj");
  uHorizon_ = glGetUniformLocation(program_, "uHorizon");
  uZenith_ = glGetUniformLocation(program_, "uZenith");
  // Holds no attributes, but a core profile draws nothing without a vertex array bound.
  glGenVertexArrays(1, &vao_);
}

GlSky::~GlSky() {
  glDeleteVertexArrays(1, &vao_);
  glDeleteProgram(program_);
}

void GlSky::draw(const glm::mat4& view, const glm::mat4& projection, const Vec3& horizon,
                 const Vec3& zenith) {
  const glm::mat4 inv = glm::inverse(projection * view);
  glUseProgram(program_);
  glUniformMatrix4fv(uInvViewProj_, 1, GL_FALSE, glm::value_ptr(inv));
  glUniform3fv(uHorizon_, 1, glm::value_ptr(horizon));
  glUniform3fv(uZenith_, 1, glm::value_ptr(zenith));
  // With no depth test the sky covers whatever is already there, so it has to come before the
  // scene. Depth testing and writing are switched back on below; blending and culling stay off.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
}

}  // namespace platform
