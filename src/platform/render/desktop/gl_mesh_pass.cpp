#include "platform/render/desktop/gl_mesh_pass.h"

#include <cstring>

#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>

#include "platform/render/desktop/gl_program.h"
#include "platform/render/desktop/gl_renderer.h"

namespace platform {

namespace {

const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 iModel;
layout(location = 7) in mat3 iNormal;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec3 iEmissive;
layout(location = 12) in vec2 iUvOffset;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform mat4 uMovingViewProj;
uniform float uShadowOffset;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vEmissive;
out vec3 vWorld;
out vec3 vShadow;
out vec3 vShadowMoving;
void main() {
  vNormal = iNormal * aNormal;
  vUv = aUv + iUvOffset;
  vColor = iColor;
  vEmissive = iEmissive;
  vec4 world = iModel * vec4(aPos, 1.0);
  vWorld = world.xyz;
  // Looked up a little off the surface, so a lit face does not shadow itself.
  vec3 n = dot(vNormal, vNormal) > 0.0 ? normalize(vNormal) : vec3(0.0);
  vShadow = (uLightViewProj * vec4(world.xyz + n * uShadowOffset, 1.0)).xyz;
  // The moving map's four reads reach half a texel further: pushed half as far again.
  vShadowMoving = (uMovingViewProj * vec4(world.xyz + n * (1.5 * uShadowOffset), 1.0)).xyz;
  gl_Position = uViewProj * world;
})";

const char* kMeshFs = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vEmissive;
in vec3 vWorld;
in vec3 vShadow;
in vec3 vShadowMoving;
uniform sampler2D uTex;
uniform sampler2DShadow uShadowStatic;
uniform sampler2DShadow uShadowMoving;
uniform bool uShadowOn;
uniform float uMovingTexel;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 fragColor;
// How much a map's shading counts at its texture-space point `s`: 0 outside its box, rising
// to 1 over the box's rim.
float inBox(vec3 s) {
  vec2 rim = min(s.xy, 1.0 - s.xy);
  float inside = min(rim.x, rim.y);
  if (inside <= 0.0 || s.z >= 1.0) return 0.0;
  return clamp(inside * 20.0, 0.0, 1.0);
}
// The lit share at this point: what both maps let through. The moving map is read four times
// half a texel apart (each read is the hardware's filtered 2x2 comparison), so the edges of
// the moving shadows fade over two texels instead of stepping from texel to texel.
float lightReaches() {
  if (!uShadowOn) return 1.0;
  float lit = 1.0;
  float b = inBox(vShadow);
  if (b > 0.0) lit = mix(1.0, texture(uShadowStatic, vShadow), b);
  b = inBox(vShadowMoving);
  if (b > 0.0) {
    float t = 0.5 * uMovingTexel;
    float m = texture(uShadowMoving, vShadowMoving + vec3(-t, -t, 0.0)) +
              texture(uShadowMoving, vShadowMoving + vec3(t, -t, 0.0)) +
              texture(uShadowMoving, vShadowMoving + vec3(-t, t, 0.0)) +
              texture(uShadowMoving, vShadowMoving + vec3(t, t, 0.0));
    lit *= mix(1.0, 0.25 * m, b);
  }
  return lit;
}
void main() {
  vec4 c = vColor * texture(uTex, vUv);
  float diffuse = max(dot(normalize(vNormal), uToLight), 0.0);
  if (diffuse > 0.0) diffuse *= lightReaches();
  vec3 lit = c.rgb * (uAmbient + uLightColor * diffuse) + vEmissive;
  // Distance fog toward the horizon colour, from uFog.x to uFog.y (none when y <= x).
  float f = uFog.y > uFog.x ? clamp((distance(vWorld, uEye) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0) : 0.0;
  fragColor = vec4(mix(lit, uFogColor, f * f * (3.0 - 2.0 * f)), c.a);
})";

constexpr GLuint kInstanceFirst = 3;
constexpr GLuint kInstanceLast = 12;

}  // namespace

GpuMesh uploadMesh(const MeshData& m) {
  GpuMesh g;
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ebo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(MeshVertex)),
               m.vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(m.indices.size() * sizeof(std::uint32_t)), m.indices.data(),
               GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
  // The per-instance attributes advance once per copy; their buffer is bound per batch.
  for (GLuint a = kInstanceFirst; a <= kInstanceLast; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  g.count = static_cast<GLsizei>(m.indices.size());
  return g;
}

void releaseMesh(GpuMesh& g) {
  glDeleteBuffers(1, &g.vbo);
  glDeleteBuffers(1, &g.ebo);
  glDeleteVertexArrays(1, &g.vao);
  g = {};
}

MeshPass::MeshPass() {
  program_ = linkProgram(kMeshVs, kMeshFs);
  uViewProj_ = glGetUniformLocation(program_, "uViewProj");
  uToLight_ = glGetUniformLocation(program_, "uToLight");
  uLightColor_ = glGetUniformLocation(program_, "uLightColor");
  uAmbient_ = glGetUniformLocation(program_, "uAmbient");
  uTex_ = glGetUniformLocation(program_, "uTex");
  uEye_ = glGetUniformLocation(program_, "uEye");
  uFogColor_ = glGetUniformLocation(program_, "uFogColor");
  uFog_ = glGetUniformLocation(program_, "uFog");
  uLightViewProj_ = glGetUniformLocation(program_, "uLightViewProj");
  uMovingViewProj_ = glGetUniformLocation(program_, "uMovingViewProj");
  uMovingTexel_ = glGetUniformLocation(program_, "uMovingTexel");
  uShadowOffset_ = glGetUniformLocation(program_, "uShadowOffset");
  uShadowOn_ = glGetUniformLocation(program_, "uShadowOn");
  uShadowStatic_ = glGetUniformLocation(program_, "uShadowStatic");
  uShadowMoving_ = glGetUniformLocation(program_, "uShadowMoving");
  glGenBuffers(1, &instanceVbo_);
}

MeshPass::~MeshPass() {
  glDeleteBuffers(1, &instanceVbo_);
  glDeleteProgram(program_);
}

void MeshPass::begin(const glm::mat4& viewProjection, const LightingSetup& light,
                     const ViewFog& fog, const ShadowView& shadow) {
  glUseProgram(program_);
  glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform3fv(uToLight_, 1, glm::value_ptr(light.toLight));
  glUniform3fv(uLightColor_, 1, glm::value_ptr(light.color));
  glUniform3fv(uAmbient_, 1, glm::value_ptr(light.ambient));
  glUniform1i(uTex_, 0);
  glUniform3fv(uEye_, 1, glm::value_ptr(fog.eye));
  glUniform3fv(uFogColor_, 1, glm::value_ptr(fog.color));
  glUniform2f(uFog_, fog.range.x, fog.range.y);
  glUniformMatrix4fv(uLightViewProj_, 1, GL_FALSE, glm::value_ptr(shadow.lightViewProj));
  glUniformMatrix4fv(uMovingViewProj_, 1, GL_FALSE, glm::value_ptr(shadow.movingViewProj));
  glUniform1f(uMovingTexel_, shadow.movingTexel);
  glUniform1f(uShadowOffset_, shadow.normalOffset);
  glUniform1i(uShadowOn_, shadow.on && shadow.staticMap && shadow.movingMap ? 1 : 0);
  // The shadow maps on units 1 and 2 (always bound: a sampler must read a depth texture).
  glUniform1i(uShadowStatic_, 1);
  glUniform1i(uShadowMoving_, 2);
  if (shadow.staticMap && shadow.movingMap) {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadow.staticMap);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, shadow.movingMap);
    glActiveTexture(GL_TEXTURE0);
  }
}

void MeshPass::add(const GpuMesh& mesh, GLuint texture, bool blend, bool cull,
                   const MeshInstance& i) {
  const Key key{mesh.vao, mesh.first, texture, blend, cull};
  auto it = index_.find(key);
  if (it == index_.end()) {
    it = index_.emplace(key, batches_.size()).first;
    batches_.push_back({key, mesh.count, {}});
  }
  Batch& b = batches_[it->second];
  b.count = mesh.count;
  InstanceData& d = b.instances.emplace_back();
  std::memcpy(d.model, glm::value_ptr(i.model), sizeof d.model);
  const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(i.model)));
  std::memcpy(d.normal, glm::value_ptr(normal), sizeof d.normal);
  std::memcpy(d.color, glm::value_ptr(i.color), sizeof d.color);
  std::memcpy(d.emissive, glm::value_ptr(i.emissive), sizeof d.emissive);
  std::memcpy(d.uvOffset, glm::value_ptr(i.uvOffset), sizeof d.uvOffset);
}

void MeshPass::draw(const Batch& b, std::size_t first, RenderStats& stats) {
  if (b.key.blend)
    glEnable(GL_BLEND);
  else
    glDisable(GL_BLEND);  // opaque shapes need no blending, which a software rasteriser pays for
  if (b.key.cull)
    glEnable(GL_CULL_FACE);
  else
    glDisable(GL_CULL_FACE);
  glBindTexture(GL_TEXTURE_2D, b.key.texture);
  glBindVertexArray(b.key.vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  const auto stride = static_cast<GLsizei>(sizeof(InstanceData));
  const std::size_t base = first * sizeof(InstanceData);
  auto at = [base](std::size_t offset) { return reinterpret_cast<void*>(base + offset); };
  for (GLuint c = 0; c < 4; ++c)
    glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride,
                          at(offsetof(InstanceData, model) + c * 4 * sizeof(float)));
  for (GLuint c = 0; c < 3; ++c)
    glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, stride,
                          at(offsetof(InstanceData, normal) + c * 3 * sizeof(float)));
  glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(InstanceData, color)));
  glVertexAttribPointer(11, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(InstanceData, emissive)));
  glVertexAttribPointer(12, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(InstanceData, uvOffset)));
  const auto copies = static_cast<GLsizei>(b.instances.size());
  glDrawElementsInstanced(
      GL_TRIANGLES, b.count, GL_UNSIGNED_INT,
      reinterpret_cast<void*>(static_cast<std::size_t>(b.key.first) * sizeof(std::uint32_t)),
      copies);
  ++stats.drawCalls;
  stats.instances += copies;
  stats.triangles += static_cast<long long>(b.count / 3) * copies;
}

void MeshPass::flush(RenderStats& stats) {
  // One upload for the whole view: the opaque batches' copies, then the blended ones'.
  upload_.clear();
  std::vector<std::size_t>& firsts = firsts_;
  firsts.assign(batches_.size(), 0);
  for (int blended = 0; blended < 2; ++blended)
    for (std::size_t k = 0; k < batches_.size(); ++k) {
      const Batch& b = batches_[k];
      if (b.key.blend != (blended == 1) || b.instances.empty()) continue;
      firsts[k] = upload_.size();
      upload_.insert(upload_.end(), b.instances.begin(), b.instances.end());
    }
  if (!upload_.empty()) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(upload_.size() * sizeof(InstanceData)),
                 upload_.data(), GL_STREAM_DRAW);
    for (int blended = 0; blended < 2; ++blended)
      for (std::size_t k = 0; k < batches_.size(); ++k) {
        const Batch& b = batches_[k];
        if (b.key.blend != (blended == 1) || b.instances.empty()) continue;
        draw(b, firsts[k], stats);
      }
  }
  for (Batch& b : batches_)
    b.instances.clear();
  glBindVertexArray(0);
}

}  // namespace platform
