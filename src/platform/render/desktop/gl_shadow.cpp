#include "platform/render/desktop/gl_shadow.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/errors.h"
#include "platform/render/desktop/gl_program.h"
#include "platform/render/desktop/gl_renderer.h"

namespace platform {

namespace {

// Depth only: the mesh pass's vertex layout, of which the position and the model matrix.
const char* kDepthVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 3) in mat4 iModel;
uniform mat4 uLightViewProj;
void main() {
  gl_Position = uLightViewProj * iModel * vec4(aPos, 1.0);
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
  program_ = linkProgram(kDepthVs, kDepthFs);
  uLightViewProj_ = glGetUniformLocation(program_, "uLightViewProj");
  staticTex_ = depthTexture(kStaticMapSize);
  movingTex_ = depthTexture(kMovingMapSize);
  staticFbo_ = depthTarget(staticTex_);
  movingFbo_ = depthTarget(movingTex_);
  glGenBuffers(1, &instanceVbo_);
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
  glDeleteBuffers(1, &instanceVbo_);
  glDeleteFramebuffers(1, &staticFbo_);
  glDeleteFramebuffers(1, &movingFbo_);
  glDeleteTextures(1, &staticTex_);
  glDeleteTextures(1, &movingTex_);
  glDeleteProgram(program_);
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

void ShadowMaps::render(SettledGeometry& settled, int width, int height, RenderStats& stats) {
  if (boxMoved_ || settled.generation() != drawnGeneration_) {
    drawnGeneration_ = settled.generation();
    ++staticDraws_;
    if (target(staticFbo_, kStaticMapSize, lightViewProj_, !settled.castsAny(), stats)) {
      settled.drawShadows(stats);
      glDisable(GL_POLYGON_OFFSET_FILL);
    }
    stats.staticShadowsDrawn = true;
  }
  moving_.clear();
  for (const DrawPiece* p : settled.movingCasters())
    moving_.add(*p->mesh, p->instance.model);
  // An empty moving map stays empty: it is cleared once after its casters went.
  if (!moving_.empty() || movingDrawn_) {
    if (target(movingFbo_, kMovingMapSize, movingViewProj_, moving_.empty(), stats)) {
      moving_.draw(instanceVbo_, upload_, stats);
      glDisable(GL_POLYGON_OFFSET_FILL);
    }
  }
  movingDrawn_ = !moving_.empty();
  glBindVertexArray(0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
}

bool ShadowMaps::target(GLuint fbo, int size, const glm::mat4& viewProj, bool empty,
                        RenderStats& stats) {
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
  glUseProgram(program_);
  glUniformMatrix4fv(uLightViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
  return true;
}

void ShadowMaps::Batches::add(const GpuMesh& mesh, const glm::mat4& model) {
  const std::uint64_t key =
      (std::uint64_t{mesh.vao} << 32) | static_cast<std::uint32_t>(mesh.first);
  auto it = index_.find(key);
  if (it == index_.end()) {
    it = index_.emplace(key, batches_.size()).first;
    batches_.push_back({mesh.vao, mesh.first, mesh.count, {}});
  }
  batches_[it->second].models.push_back(model);
  ++count_;
}

void ShadowMaps::Batches::clear() {
  for (Batch& b : batches_)
    b.models.clear();
  count_ = 0;
}

void ShadowMaps::Batches::draw(GLuint instanceVbo, std::vector<glm::mat4>& upload,
                               RenderStats& stats) {
  upload.clear();
  for (const Batch& b : batches_)
    upload.insert(upload.end(), b.models.begin(), b.models.end());
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(upload.size() * sizeof(glm::mat4)),
               upload.data(), GL_STREAM_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(glm::mat4));
  std::size_t first = 0;
  for (const Batch& b : batches_) {
    if (b.models.empty()) continue;
    glBindVertexArray(b.vao);
    const std::size_t base = first * sizeof(glm::mat4);
    for (GLuint c = 0; c < 4; ++c)
      glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(base + c * 4 * sizeof(float)));
    // The mesh pass's other per-copy inputs are not read here; they point inside the buffer.
    for (GLuint a = 7; a <= 12; ++a)
      glVertexAttribPointer(a, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base));
    const auto copies = static_cast<GLsizei>(b.models.size());
    glDrawElementsInstanced(
        GL_TRIANGLES, b.count, GL_UNSIGNED_INT,
        reinterpret_cast<void*>(static_cast<std::size_t>(b.first) * sizeof(std::uint32_t)), copies);
    ++stats.drawCalls;
    ++stats.shadowDrawCalls;
    first += b.models.size();
  }
}

}  // namespace platform
