/*
 * Holds the GPU side of the 3D pass: two shader programs that differ only in their `place`
 * function, and the upload and release of the buffers a mesh is drawn from. A view goes through
 * begin(), which loads its matrices, light, fog and shadow maps into both programs, and then
 * draw(), which runs the merged geometry under the first program and the palette's batches under
 * the second. The attribute numbers uploadMesh() sets must match the locations in the shader's
 * head, and the palette must be uploaded before draw(). All of it needs a current OpenGL context.
 */
#include "platform/render/desktop/gl_mesh_pass.h"

#include <string>

#include <glm/gtc/type_ptr.hpp>

#include "platform/render/desktop/gl_palette.h"
#include "platform/render/desktop/gl_program.h"
#include "platform/render/desktop/gl_renderer.h"
#include "platform/render/desktop/gl_settled.h"

namespace platform {

namespace {

// The vertex shader: its head, then how a vertex is placed (merged or from the palette),
// then the rest, which both share.
const char* kMeshVsHead = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in float aPart;
layout(location = 4) in vec4 aColor;
layout(location = 5) in vec3 aEmissive;
uniform samplerBuffer uPalette;
uniform int uFirst;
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
)";

// A merged buffer's vertex: in world space already, with its colours.
const char* kPlaceMerged = R"(
bool place(out vec4 world) {
  vNormal = aNormal;
  vUv = aUv;
  vColor = aColor;
  vEmissive = aEmissive;
  world = vec4(aPos, 1.0);
  return true;
}
)";

// Any other vertex: from the slot of its part in its copy's block (listed from uFirst); false
// for a part this copy does not draw here.
const char* kPlacePiece = R"(
bool place(out vec4 world) {
  int at = int(texelFetch(uPalette, uFirst + gl_InstanceID).x) + 9 * int(aPart);
  vec4 emissive = texelFetch(uPalette, at + 8);
  world = vec4(0.0);
  if ((int(emissive.w) & 1) == 0) return false;
  mat4 model = mat4(texelFetch(uPalette, at), texelFetch(uPalette, at + 1),
                    texelFetch(uPalette, at + 2), texelFetch(uPalette, at + 3));
  vec4 n0 = texelFetch(uPalette, at + 4);
  vec4 n1 = texelFetch(uPalette, at + 5);
  vec4 n2 = texelFetch(uPalette, at + 6);
  vNormal = mat3(n0.xyz, n1.xyz, n2.xyz) * aNormal;
  vUv = aUv + vec2(n0.w, n1.w);
  vColor = texelFetch(uPalette, at + 7);
  vEmissive = emissive.xyz;
  world = model * vec4(aPos, 1.0);
  return true;
}
)";

// A refused vertex gets z = 2 against w = 1, which fails the clip test z <= w. As long as a
// triangle's corners share one part, all three fail together and the outputs left unwritten are
// not read. A zero normal is kept at zero because normalizing it is undefined, so such a point is
// looked up without an offset. Only xyz of the shadow positions is kept, with no division by w, so
// both light matrices must leave w at 1, as an orthographic projection does.
const char* kMeshVsMain = R"(
void main() {
  vec4 world;
  if (!place(world)) {
    // Beyond the far plane, so clipped away.
    gl_Position = vec4(0.0, 0.0, 2.0, 1.0);
    return;
  }
  vWorld = world.xyz;
  // Looked up a little off the surface, so a lit face does not shadow itself.
  vec3 n = dot(vNormal, vNormal) > 0.0 ? normalize(vNormal) : vec3(0.0);
  vShadow = (uLightViewProj * vec4(world.xyz + n * uShadowOffset, 1.0)).xyz;
  // The moving map's four reads reach half a texel further: pushed half as far again.
  vShadowMoving = (uMovingViewProj * vec4(world.xyz + n * (1.5 * uShadowOffset), 1.0)).xyz;
  gl_Position = uViewProj * world;
})";

// Shadow takes away only the diffuse share; ambient and emissive light stay. A face turned from
// the light has no diffuse share, so it skips the map reads. In inBox the factor 20 makes the rim
// 0.05 wide: a point 0.025 inside the box counts half, and one 0.05 or more inside counts fully.
// Fog is eased at both ends: a quarter of the way through its range f is 0.25 and the mix is
// 0.0625 * 2.5, about 0.16. Alpha is left out of the fog, so blended surfaces keep their
// transparency.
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

}  // namespace

// The caller owns the result and must hand it to releaseMesh(), since GpuMesh frees nothing
// itself. The range covers all indices from 0; a caller that packs several meshes makes its own
// ranges over the same buffers. `partOfVertex` must be empty or hold one number per vertex, or
// drawing would read past its buffer.
GpuMesh uploadMesh(const MeshData& m, std::span<const float> partOfVertex) {
  GpuMesh g;
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ebo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(MeshVertex)),
               m.vertices.data(), GL_STATIC_DRAW);
  // The vertex array records this binding, so it is made while the vertex array is bound and is
  // not undone before that is unbound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(m.indices.size() * sizeof(std::uint32_t)), m.indices.data(),
               GL_STATIC_DRAW);
  // Each pointer call below captures the buffer bound to GL_ARRAY_BUFFER at that moment, here the
  // interleaved vertices.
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
  // Without part numbers the attribute is off and reads its default, 0: every vertex is part 0.
  if (!partOfVertex.empty()) {
    // The numbers have a buffer of their own, bound before the pointer call so that attribute 3
    // reads from it and not from the vertices. They are floats, which the shader turns back into
    // an int to find the slot.
    glGenBuffers(1, &g.parts);
    glBindBuffer(GL_ARRAY_BUFFER, g.parts);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(partOfVertex.size_bytes()),
                 partOfVertex.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(float), nullptr);
  }
  // The vertex array goes first, so that later buffer bindings cannot change what it recorded.
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  g.count = static_cast<GLsizei>(m.indices.size());
  return g;
}

// Call this for just one of the meshes that share a set of buffers, as the others hold the same
// names. Resetting `g` makes a second call harmless: OpenGL ignores deleting the name 0.
void releaseMesh(GpuMesh& g) {
  glDeleteBuffers(1, &g.vbo);
  glDeleteBuffers(1, &g.ebo);
  if (g.parts) glDeleteBuffers(1, &g.parts);
  glDeleteVertexArrays(1, &g.vao);
  g = {};
}

// The order of `places` fixes what programs_[0] and programs_[1] are, and draw() relies on it.
// Locations are asked for per program because the linker may number them differently. A uniform
// that a program does not use gets -1, which glUniform calls ignore, so begin() can set the same
// list on both.
MeshPass::MeshPass() {
  const char* places[2] = {kPlaceMerged, kPlacePiece};
  for (int k = 0; k < 2; ++k) {
    Program& p = programs_[k];
    // The head must come first, since #version has to precede everything else, and `place` must be
    // defined before main calls it.
    const std::string vs = std::string(kMeshVsHead) + places[k] + kMeshVsMain;
    p.id = linkProgram(vs.c_str(), kMeshFs);
    auto at = [&p](const char* name) { return glGetUniformLocation(p.id, name); };
    p.uViewProj = at("uViewProj");
    p.uToLight = at("uToLight");
    p.uLightColor = at("uLightColor");
    p.uAmbient = at("uAmbient");
    p.uTex = at("uTex");
    p.uEye = at("uEye");
    p.uFogColor = at("uFogColor");
    p.uFog = at("uFog");
    p.uLightViewProj = at("uLightViewProj");
    p.uMovingViewProj = at("uMovingViewProj");
    p.uMovingTexel = at("uMovingTexel");
    p.uShadowOffset = at("uShadowOffset");
    p.uShadowOn = at("uShadowOn");
    p.uShadowStatic = at("uShadowStatic");
    p.uShadowMoving = at("uShadowMoving");
    p.uPalette = at("uPalette");
    p.uFirst = at("uFirst");
  }
}

MeshPass::~MeshPass() {
  for (Program& p : programs_)
    glDeleteProgram(p.id);
}

// Uniform values belong to a program, so each one is put in use and given the full set. Call this
// again for every camera; until then both programs keep the previous view's values.
void MeshPass::begin(const glm::mat4& viewProjection, const LightingSetup& light,
                     const ViewFog& fog, const ShadowView& shadow) {
  // Kept for draw(), where the settled geometry is given it along with the statistics.
  viewProjection_ = viewProjection;
  for (const Program& p : programs_) {
    glUseProgram(p.id);
    glUniform1i(p.uPalette, PiecePalette::kUnit);
    glUniformMatrix4fv(p.uViewProj, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(p.uToLight, 1, glm::value_ptr(light.toLight));
    glUniform3fv(p.uLightColor, 1, glm::value_ptr(light.color));
    glUniform3fv(p.uAmbient, 1, glm::value_ptr(light.ambient));
    glUniform1i(p.uTex, 0);
    glUniform3fv(p.uEye, 1, glm::value_ptr(fog.eye));
    glUniform3fv(p.uFogColor, 1, glm::value_ptr(fog.color));
    glUniform2f(p.uFog, fog.range.x, fog.range.y);
    glUniformMatrix4fv(p.uLightViewProj, 1, GL_FALSE, glm::value_ptr(shadow.lightViewProj));
    glUniformMatrix4fv(p.uMovingViewProj, 1, GL_FALSE, glm::value_ptr(shadow.movingViewProj));
    glUniform1f(p.uMovingTexel, shadow.movingTexel);
    glUniform1f(p.uShadowOffset, shadow.normalOffset);
    // With either map missing the shader takes everything as lit and does not sample them.
    glUniform1i(p.uShadowOn, shadow.on && shadow.staticMap && shadow.movingMap ? 1 : 0);
    // The shadow maps on units 1 and 2 (always bound: a sampler must read a depth texture).
    glUniform1i(p.uShadowStatic, 1);
    glUniform1i(p.uShadowMoving, 2);
  }
  // The maps are bound even when `on` is false. Unit 0 is made active again because the colour
  // texture is read from there and later glBindTexture calls act on the active unit.
  if (shadow.staticMap && shadow.movingMap) {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadow.staticMap);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, shadow.movingMap);
    glActiveTexture(GL_TEXTURE0);
  }
}

// Needs begin() for this view first.
void MeshPass::draw(SettledGeometry& settled, const PiecePalette& palette, RenderStats& stats) {
  // What stands still, merged; then the rest, from the palette.
  glUseProgram(programs_[0].id);
  settled.draw(viewProjection_, stats);
  glUseProgram(programs_[1].id);
  // The location belongs to the palette's program, so that program must be the one in use while
  // the batches set it.
  palette.drawView(programs_[1].uFirst, stats);
}

}  // namespace platform
