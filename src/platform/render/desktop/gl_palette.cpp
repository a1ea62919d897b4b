/*
 * Packs the pieces that are not merged into one float texture and draws them with one instanced
 * call per mesh range and state. build() writes a block of slots for each copy, then for every
 * batch a list of where its copies' blocks start, all into `texels_`. upload() sends that array to
 * the GPU and binds it, after which drawView() and drawShadows() may run. Those use the list
 * positions of the latest build(), so each build() needs its upload() before anything is drawn.
 */
#include "platform/render/desktop/gl_palette.h"

#include <algorithm>
#include <limits>

#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>

#include "platform/core/errors.h"
#include "platform/render/desktop/gl_renderer.h"
#include "platform/render/desktop/gl_settled.h"

namespace platform {

namespace {

// With an element buffer bound, OpenGL takes the start as a byte offset passed in a pointer: index
// 6 is byte 24.
void* indexOffset(GLsizei first) {
  return reinterpret_cast<void*>(static_cast<std::size_t>(first) * sizeof(std::uint32_t));
}

}  // namespace

// `count` is left out, which can cost only collisions, as equal keys still hash alike.
std::size_t PiecePalette::KeyHash::operator()(const Key& k) const {
  std::size_t h = std::size_t{k.vao} * 0x9E3779B1u;
  h ^= static_cast<std::size_t>(k.first) * 0x85EBCA77u + (h << 6) + (h >> 2);
  h ^= std::size_t{k.texture} * 0xC2B2AE3Du + (h << 6) + (h >> 2);
  return h ^ (k.blend ? 1u : 0u) ^ (k.cull ? 2u : 0u);
}

// `index` holds positions and not pointers, because `list` may move as it grows. Two parts of one
// copy that share a range add one entry to `copies` but two to `pieces`: a single instance draws
// both.
void PiecePalette::Batches::add(const Key& key, std::uint32_t base) {
  auto it = index.find(key);
  if (it == index.end()) {
    it = index.emplace(key, list.size()).first;
    list.push_back({key, {}, 0, 0});
  }
  Batch& b = list[it->second];
  // A copy's pieces come one after another: a copy already in the batch is its last.
  if (b.copies.empty() || b.copies.back() != base) b.copies.push_back(base);
  ++b.pieces;
}

// Batches and their keys are kept so that the next frame reuses their memory. Some may therefore
// stay empty, and the drawing loops skip those.
void PiecePalette::Batches::clear() {
  for (Batch& b : list) {
    b.copies.clear();
    b.pieces = 0;
  }
}

PiecePalette::PiecePalette() {
  glGenBuffers(1, &buffer_);
  glBindBuffer(GL_TEXTURE_BUFFER, buffer_);
  // One texel of storage is enough to attach the texture. The texture follows the buffer object,
  // so upload() can give the buffer new storage without attaching it again.
  glBufferData(GL_TEXTURE_BUFFER, sizeof(glm::vec4), nullptr, GL_STREAM_DRAW);
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_BUFFER, texture_);
  glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, buffer_);
  glBindTexture(GL_TEXTURE_BUFFER, 0);
  glBindBuffer(GL_TEXTURE_BUFFER, 0);
  GLint most = 0;
  // `most` stays 0 if the query fails, which ends in the exception below.
  glGetIntegerv(GL_MAX_TEXTURE_BUFFER_SIZE, &most);
  // A copy's first texel is read back from a float: exact up to 2^24.
  maxTexels_ = std::min<std::size_t>(static_cast<std::size_t>(std::max(most, 0)), 1u << 24);
  if (glGetError() != GL_NO_ERROR || maxTexels_ == 0)
    throw PlatformError("OpenGL refused the pieces' texture buffer");
}

PiecePalette::~PiecePalette() {
  glDeleteTextures(1, &texture_);
  glDeleteBuffers(1, &buffer_);
}

// The slot's layout must match `place` in the mesh shader: texels 0 to 3 the model matrix, 4 to 6
// the normal matrix with the texture offset in the w of 4 and 5, 7 the colour, 8 the emissive
// colour with the flags in w.
void PiecePalette::writeSlot(std::size_t at, const DrawPiece& p) {
  const MeshInstance& i = p.instance;
  // The inverse transpose keeps normals perpendicular under uneven scaling: stretching x by 2
  // halves a normal's x.
  const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(i.model)));
  for (int c = 0; c < 4; ++c)
    texels_[at + static_cast<std::size_t>(c)] = i.model[c];
  for (int c = 0; c < 3; ++c)
    texels_[at + 4 + static_cast<std::size_t>(c)] = glm::vec4(normal[c], 0.0f);
  texels_[at + 4].w = i.uvOffset.x;
  texels_[at + 5].w = i.uvOffset.y;
  texels_[at + 7] = i.color;
  texels_[at + 8] = glm::vec4(i.emissive, static_cast<float>(kDrawn));
}

// Returns false if a copy did not fit; those that did are still drawn. Pieces of one owner must
// follow each other in `loose`, and `moving` must point into that same vector.
bool PiecePalette::build(const std::vector<DrawPiece>& loose,
                         const std::vector<const DrawPiece*>& moving) {
  texels_.clear();
  view_.clear();
  shadows_.clear();
  // -1 marks a piece without a slot, which the loop over `moving` then skips.
  copyOf_.assign(loose.size(), -1);
  slotOf_.assign(loose.size(), -1);
  bool fits = true;
  // Each piece adds at most one entry to a view list and one to a shadow list.
  std::size_t listRoom = 0;
  const void* owner = nullptr;
  std::size_t base = 0, parts = 0;
  bool open = false;
  for (std::size_t k = 0; k < loose.size(); ++k) {
    const DrawPiece& p = loose[k];
    // A piece without an owner is a copy by itself, so it opens a block every time.
    if (!open || !p.owner || p.owner != owner || p.parts != parts) {
      // A new copy: a block of its parts' slots, none drawn until its pieces come.
      const std::size_t need = static_cast<std::size_t>(p.parts) * kSlotTexels;
      // Room for the lists is reserved along with the slots, because they are appended to the same
      // array later. A copy of 3 parts needs 27 texels of slots and up to 6 list entries. After a
      // refusal the loop goes on, as a smaller copy may still fit.
      open = texels_.size() + need + listRoom + 2 * p.parts <= maxTexels_ && p.parts > 0;
      if (!open) {
        fits = false;
        owner = nullptr;
        continue;
      }
      owner = p.owner;
      parts = p.parts;
      base = texels_.size();
      texels_.resize(base + need, glm::vec4(0.0f));
    }
    if (p.part >= parts) continue;  // not a part of its copy
    listRoom += 2;
    const std::size_t slot = base + static_cast<std::size_t>(p.part) * kSlotTexels;
    writeSlot(slot, p);
    copyOf_[k] = static_cast<std::int64_t>(base);
    slotOf_[k] = static_cast<std::int64_t>(slot);
    view_.add({p.mesh->vao, p.mesh->first, p.mesh->count, p.texture, p.blend, p.cull},
              static_cast<std::uint32_t>(base));
  }
  castingCopies_ = 0;
  for (const DrawPiece* p : moving) {
    const auto k = static_cast<std::size_t>(p - loose.data());
    if (k >= loose.size() || slotOf_[k] < 0) continue;
    texels_[static_cast<std::size_t>(slotOf_[k]) + 8].w = static_cast<float>(kDrawn | kCasts);
    // Casting parts of a copy that share the model's casting range fall into one batch entry.
    // Texture, blending and culling are fixed in the key so that they do not split the shadow
    // batches.
    const GpuMesh& m = p->casting ? *p->casting : *p->mesh;
    shadows_.add({m.vao, m.first, m.count, 0, false, false},
                 static_cast<std::uint32_t>(copyOf_[k]));
  }
  // The lists come after all blocks, since a block is addressed by its position and further slots
  // could not be added among them.
  appendLists(view_);
  appendLists(shadows_);
  for (const Batch& b : shadows_.list)
    castingCopies_ += b.copies.size();
  return fits;
}

// The shader reads the texel at uFirst plus the instance number. With blocks at 0 and 27 and the
// list at 54, instance 1 reads texel 55 and finds 27.
void PiecePalette::appendLists(Batches& batches) {
  for (Batch& b : batches.list) {
    b.list = static_cast<GLint>(texels_.size());
    for (std::uint32_t c : b.copies)
      texels_.emplace_back(static_cast<float>(c), 0.0f, 0.0f, 0.0f);
  }
}

// New storage each time lets the driver keep the old data for draws still under way. The texture
// stays bound to its own unit for the draws that follow.
void PiecePalette::upload() {
  glBindBuffer(GL_TEXTURE_BUFFER, buffer_);
  glBufferData(GL_TEXTURE_BUFFER, static_cast<GLsizeiptr>(texels_.size() * sizeof(glm::vec4)),
               texels_.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_TEXTURE_BUFFER, 0);
  glActiveTexture(GL_TEXTURE0 + kUnit);
  glBindTexture(GL_TEXTURE_BUFFER, texture_);
  glActiveTexture(GL_TEXTURE0);
}

// The program that owns `uFirst` must be in use.
void PiecePalette::draw(const Batch& b, GLint uFirst, RenderStats& stats) {
  glBindVertexArray(b.key.vao);
  glUniform1i(uFirst, b.list);
  const auto copies = static_cast<GLsizei>(b.copies.size());
  glDrawElementsInstanced(GL_TRIANGLES, b.key.count, GL_UNSIGNED_INT, indexOffset(b.key.first),
                          copies);
  ++stats.drawCalls;
}

void PiecePalette::drawView(GLint uFirst, RenderStats& stats) const {
  // The first round draws the opaque batches and the second the blended ones, which need what lies
  // behind them drawn already.
  for (int blended = 0; blended < 2; ++blended)
    for (const Batch& b : view_.list) {
      if (b.key.blend != (blended == 1) || b.copies.empty()) continue;
      if (b.key.blend)
        glEnable(GL_BLEND);
      else
        glDisable(
            GL_BLEND);  // opaque shapes need no blending, which a software rasteriser pays for
      if (b.key.cull)
        glEnable(GL_CULL_FACE);
      else
        glDisable(GL_CULL_FACE);
      // Goes to the active unit, which must be 0, where the shader reads its colour texture.
      glBindTexture(GL_TEXTURE_2D, b.key.texture);
      draw(b, uFirst, stats);
      stats.instances += b.pieces;
      // What the call hands the rasteriser: every copy's whole range (a part a copy does not
      // draw here is clipped away, after its vertices were placed).
      stats.triangles +=
          static_cast<long long>(b.key.count / 3) * static_cast<long long>(b.copies.size());
    }
  glBindVertexArray(0);
}

// Sets no blending, culling or texture, so the caller's state applies. Each call counts in both
// `drawCalls` and `shadowDrawCalls`.
void PiecePalette::drawShadows(GLint uFirst, RenderStats& stats) const {
  for (const Batch& b : shadows_.list) {
    if (b.copies.empty()) continue;
    draw(b, uFirst, stats);
    ++stats.shadowDrawCalls;
  }
  glBindVertexArray(0);
}

}  // namespace platform
