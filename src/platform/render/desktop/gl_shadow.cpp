#include "platform/render/desktop/gl_shadow.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/errors.h"
#include "platform/render/desktop/gl_palette.h"
#include "platform/render/desktop/gl_program.h"
#include "platform/render/desktop/gl_renderer.h"

namespace platform {

namespace {

// Depth only, with the mesh pass's vertex layout: a merged buffer's positions are in world
// space already; any other vertex is placed from its part's slot in the palette, and casts only
// where the slot's casting flag is set (see MeshPass).
const char* kDepthMergedVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uLightViewProj;
void main() {
  gl_Position = uLightViewProj * vec4(aPos, 1.0);
})";

const char* kDepthPieceVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 3) in float aPart;
uniform samplerBuffer uPalette;
uniform int uFirst;
uniform mat4 uLightViewProj;
void main() {
  int at = int(texelFetch(uPalette, uFirst + gl_InstanceID).x) + 9 * int(aPart);
  if ((int(texelFetch(uPalette, at + 8).w) & 2) == 0) {
    gl_Position = vec4(0.0, 0.0, 2.0, 1.0);  // casts nothing here: clipped away
    return;
  }
  mat4 model = mat4(texelFetch(uPalette, at), texelFetch(uPalette, at + 1),
                    texelFetch(uPalette, at + 2), texelFetch(uPalette, at + 3));
  gl_Position = uLightViewProj * model * vec4(aPos, 1.0);
})";

const char* kDepthFs = R"(#version 330 core
void main() {})";

GLuint depthTexture(int size) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  // Compared on lookup and filtered: each lookup is the lit share of the four nearest texels.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  return t;
}

GLuint depthTarget(GLuint texture) {
  GLuint f = 0;
  glGenFramebuffers(1, &f);
  glBindFramebuffer(GL_FRAMEBUFFER, f);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) throw PlatformError("OpenGL cannot draw into a shadow map");
  return f;
}

}  // namespace

ShadowMaps::ShadowMaps() {
  merged_.id = linkProgram(kDepthMergedVs, kDepthFs);
  pieces_.id = linkProgram(kDepthPieceVs, kDepthFs);
  for (Program* p : {&merged_, &pieces_}) {
    p->uLightViewProj = glGetUniformLocation(p->id, "uLightViewProj");
    p->uPalette = glGetUniformLocation(p->id, "uPalette");
    p->uFirst = glGetUniformLocation(p->id, "uFirst");
  }
  staticTex_ = depthTexture(kStaticMapSize);
  movingTex_ = depthTexture(kMovingMapSize);
  staticFbo_ = depthTarget(staticTex_);
  movingFbo_ = depthTarget(movingTex_);
  // Both maps start empty: nothing in shadow.
  for (GLuint f : {staticFbo_, movingFbo_}) {
    glBindFramebuffer(GL_FRAMEBUFFER, f);
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  view_.staticMap = staticTex_;
  view_.movingMap = movingTex_;
  // About two texels of the static map.
  view_.normalOffset = 2.0f * kShadowExtent / static_cast<float>(kStaticMapSize);
  view_.movingTexel = 1.0f / static_cast<float>(kMovingMapSize);
}

ShadowMaps::~ShadowMaps() {
  glDeleteFramebuffers(1, &staticFbo_);
  glDeleteFramebuffers(1, &movingFbo_);
  glDeleteTextures(1, &staticTex_);
  glDeleteTextures(1, &movingTex_);
  glDeleteProgram(merged_.id);
  glDeleteProgram(pieces_.id);
}

void ShadowMaps::begin(const LightingSetup& light, const Vec3& focus) {
  const Vec3 toLight =
      glm::length(light.toLight) > 1e-6f ? glm::normalize(light.toLight) : Vec3(0.0f, 1.0f, 0.0f);
  const Vec3 up = std::abs(toLight.y) > 0.99f ? Vec3(0.0f, 0.0f, 1.0f) : Vec3(0.0f, 1.0f, 0.0f);
  const glm::mat4 turn = glm::lookAt(Vec3(0.0f), -toLight, up);
  // The box moves in whole steps across the light (a whole number of texels of both maps)
  // and in quarters of its depth along it, so a settled map stays right until it must move.
  const Vec3 p = Vec3(turn * glm::vec4(focus, 1.0f));
  const glm::ivec3 cell(static_cast<int>(std::floor(p.x / kShadowSnap + 0.5f)),
                        static_cast<int>(std::floor(p.y / kShadowSnap + 0.5f)),
                        static_cast<int>(std::floor(p.z / (kShadowDepth / 4.0f) + 0.5f)));
  boxMoved_ = !view_.on || cell != cell_ || toLight != toLight_;
  cell_ = cell;
  toLight_ = toLight;
  const float h = kShadowExtent / 2.0f;
  const float cx = static_cast<float>(cell.x) * kShadowSnap;
  const float cy = static_cast<float>(cell.y) * kShadowSnap;
  const float cz = static_cast<float>(cell.z) * kShadowDepth / 4.0f;
  // View space looks down -z: the near plane is the far side of the box towards the light.
  const glm::mat4 box = glm::ortho(cx - h, cx + h, cy - h, cy + h, -cz - kShadowDepth / 2.0f,
                                   -cz + kShadowDepth / 2.0f);
  lightViewProj_ = box * turn;
  // The moving casters' box: the same depth, across the light centred on the focus itself.
  const glm::mat4 moving = glm::ortho(p.x - h, p.x + h, p.y - h, p.y + h, -cz - kShadowDepth / 2.0f,
                                      -cz + kShadowDepth / 2.0f);
  movingViewProj_ = moving * turn;
  const glm::mat4 toTexture =
      glm::translate(glm::mat4(1.0f), Vec3(0.5f)) * glm::scale(glm::mat4(1.0f), Vec3(0.5f));
  view_.lightViewProj = toTexture * lightViewProj_;
  view_.movingViewProj = toTexture * movingViewProj_;
  view_.on = true;
}

void ShadowMaps::render(SettledGeometry& settled, const PiecePalette& palette, int width,
                        int height, RenderStats& stats) {
  if (boxMoved_ || settled.generation() != drawnGeneration_) {
    drawnGeneration_ = settled.generation();
    ++staticDraws_;
    if (target(staticFbo_, kStaticMapSize, merged_, lightViewProj_, !settled.castsAny(), stats)) {
      settled.drawShadows(stats);
      glDisable(GL_POLYGON_OFFSET_FILL);
    }
    stats.staticShadowsDrawn = true;
  }
  // An empty moving map stays empty: it is cleared once after its casters went.
  const bool casts = palette.castsAny();
  if (casts || movingDrawn_) {
    if (target(movingFbo_, kMovingMapSize, pieces_, movingViewProj_, !casts, stats)) {
      palette.drawShadows(pieces_.uFirst, stats);
      glDisable(GL_POLYGON_OFFSET_FILL);
    }
  }
  movingDrawn_ = casts;
  glBindVertexArray(0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
}

bool ShadowMaps::target(GLuint fbo, int size, const Program& program, const glm::mat4& viewProj,
                        bool empty, RenderStats& stats) {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(0, 0, size, size);
  ++stats.shadowMaps;
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  if (empty) return false;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_BLEND);
  // Both faces cast (planes and open model parts too); the offset keeps a lit surface from
  // shadowing itself, more where it slopes away from the light.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  glUseProgram(program.id);
  glUniformMatrix4fv(program.uLightViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniform1i(program.uPalette, PiecePalette::kUnit);
  return true;
}

}  // namespace platform
