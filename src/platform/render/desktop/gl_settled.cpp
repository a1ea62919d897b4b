/*
 * Splits each frame's mesh pieces between shared world-space buffers, for renderers that have
 * stood still long enough, and a loose list for the rest. A frame runs begin, then touch and add
 * for each renderer, then settle, which compares, rebuilds if needed and sorts; draw and
 * drawShadows read what settle left. Membership is a matter of numbers: a renderer belongs to the
 * buffers while its staticGeneration equals generation_, so raising that counter drops the old
 * members at once.
 */
#include "platform/render/desktop/gl_settled.h"

#include <algorithm>
#include <bit>
#include <cstddef>

#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>

#include "platform/render/desktop/gl_renderer.h"

namespace platform {

namespace {

// The view's six planes (a, b, c, d with a·x + b·y + c·z + d >= 0 inside), from its
// view-projection matrix.
struct Frustum {
  glm::vec4 planes[6];
  explicit Frustum(const glm::mat4& m) {
    const glm::mat4 t = glm::transpose(m);
    // A point is inside when -w <= x, y, z <= w in clip space, so each plane is the matrix's last
    // row plus or minus another. glm indexes columns, hence the transpose. The planes are not
    // normalised; only the sign of the distance is used.
    for (int k = 0; k < 3; ++k) {
      planes[2 * k] = t[3] + t[k];
      planes[2 * k + 1] = t[3] - t[k];
    }
  }
  // Errs towards true: a box outside the view but not wholly behind a single plane still passes,
  // which costs some drawing but loses nothing visible.
  bool overlaps(const Vec3& lo, const Vec3& hi) const {
    for (const glm::vec4& p : planes) {
      // The box's corner farthest along the plane's normal.
      const Vec3 far(p.x >= 0.0f ? hi.x : lo.x, p.y >= 0.0f ? hi.y : lo.y,
                     p.z >= 0.0f ? hi.z : lo.z);
      if (p.x * far.x + p.y * far.y + p.z * far.z + p.w < 0.0f) return false;
    }
    return true;
  }
};

}  // namespace

std::uint64_t casterPose(const glm::mat4& model, std::uint64_t extra) {
  std::uint64_t h = 0xcbf29ce484222325ull ^ extra;
  const float* f = glm::value_ptr(model);
  // Mixes in the exact bits, so a change in the last bit of one float gives another pose, and -0.0
  // differs from 0.0.
  for (int i = 0; i < 16; ++i)
    h = (h ^ std::bit_cast<std::uint32_t>(f[i])) * 0x100000001b3ull;
  return h;
}

SettledGeometry::SettledGeometry() = default;

SettledGeometry::~SettledGeometry() {
  // Goes over the whole vector, as slots past usedBuffers_ keep their GL objects for later builds.
  for (Buffer& b : buffers_) {
    glDeleteBuffers(1, &b.vbo);
    glDeleteBuffers(1, &b.ebo);
    glDeleteVertexArrays(1, &b.vao);
  }
}

void SettledGeometry::begin() {
  entries_.clear();
  seenMembers_ = 0;
  waiting_ = 0;
  current_ = nullptr;
}

void SettledGeometry::touch(ShadowCasterState& s, std::uint64_t pose) {
  current_ = &s;
  ordinal_ = 0;
  // Generation 0 stands for no build yet and for a record outside the buffers, so two zeros must
  // not count as a match.
  const bool member = generation_ > 0 && s.staticGeneration == generation_;
  if (!s.seen || pose != s.pose) {
    // A member that changed leaves: the members seen fall short of those merged, and the
    // buffers, which still hold it where it was, are built again.
    s.seen = true;
    s.pose = pose;
    s.stillFrames = 0;
    s.staticGeneration = 0;
    return;
  }
  // The first sighting sets 0 and each unchanged frame adds one, so a renderer is settled from its
  // 31st frame on. The count stops there and cannot overflow.
  if (s.stillFrames < kSettleFrames) ++s.stillFrames;
  if (member) {
    ++seenMembers_;
    return;
  }
  if (s.stillFrames >= kSettleFrames) ++waiting_;
}

void SettledGeometry::add(ShadowCasterState* state, const DrawPiece& piece) {
  if (state != current_) state = nullptr;  // a piece of a renderer not touched last
  entries_.push_back({state, state ? ordinal_++ : 0, false, piece});
}

bool SettledGeometry::castsAny() const {
  for (std::size_t k = 0; k < usedBuffers_; ++k)
    if (buffers_[k].casting > 0) return true;
  return false;
}

// A count of 0 marks a record that put no indices in a buffer, so its piece stays loose. The shape
// itself is not compared here; a change of it has to show in the pose given to touch.
bool SettledGeometry::matches(const Merged& m, const DrawPiece& p) const {
  return !m.blend && !p.blend && m.count > 0 && m.texture == p.texture && m.cull == p.cull &&
         m.color == p.instance.color && m.emissive == p.instance.emissive &&
         m.uvOffset == p.instance.uvOffset;
}

bool SettledGeometry::isMember(const ShadowCasterState* s) const {
  return s && generation_ > 0 && s->staticGeneration == generation_;
}

// Relies on a renderer's pieces lying next to each other in entries_: a change of state starts a
// new renderer, so looseFrames rises once per renderer and not once per piece.
std::size_t SettledGeometry::matchMembers() {
  std::size_t restless = 0;
  const ShadowCasterState* last = nullptr;
  for (Entry& e : entries_) {
    ShadowCasterState* s = e.state;
    e.merged = false;
    if (!isMember(s)) continue;
    // A renderer may add more pieces now than when it was merged; without this bound the extra
    // ones would be compared with the next renderer's records.
    if (e.ordinal < s->pieces) {
      const Merged& m = merged_[s->firstPiece + e.ordinal];
      e.merged = matches(m, e.piece);
    }
    if (s != last) {
      last = s;
      s->unmatched = false;
    }
    if (!e.merged && !s->unmatched) {
      // Drawn loose while it looks otherwise than it was merged (a hit flash, a fade); one
      // that stays so for kAdoptFrames is merged again as it looks now.
      s->unmatched = true;
      if (s->looseFrames < kAdoptFrames) ++s->looseFrames;
      if (s->looseFrames >= kAdoptFrames) ++restless;
    }
  }
  // Members that matched all through this frame start counting again.
  last = nullptr;
  // This takes a second pass because a renderer's last piece can still set unmatched.
  for (Entry& e : entries_) {
    ShadowCasterState* s = e.state;
    if (s == last || !isMember(s)) continue;
    last = s;
    if (!s->unmatched) s->looseFrames = 0;
  }
  return restless;
}

bool SettledGeometry::settle() {
  const std::size_t restless = matchMembers();
  // A missing member forces a rebuild in the same frame, since its old shape is still in the
  // buffers. With 12 merged and 11 seen, the one that moved has stillFrames 0 and is left out.
  const bool rebuilt =
      seenMembers_ != members_ ||
      (waiting_ + restless > 0 && (framesSinceBuilt_ >= kAdoptFrames || members_ == 0));
  if (rebuilt) {
    rebuild();
    // The rebuild replaced merged_, so the marks from the first pass no longer hold.
    matchMembers();
  } else if (framesSinceBuilt_ < kAdoptFrames) {
    ++framesSinceBuilt_;
  }
  // Raising the frame number outdates the drawnFrame marks of earlier frames without a reset.
  ++frame_;
  loose_.clear();
  moving_.clear();
  movingIndex_.clear();
  for (const Entry& e : entries_) {
    if (isMember(e.state)) {
      // A member's shadow is in the merged buffers; it is drawn from them while it looks as
      // it was merged.
      if (e.merged) {
        merged_[e.state->firstPiece + e.ordinal].drawnFrame = frame_;
        continue;
      }
      loose_.push_back(e.piece);
      continue;
    }
    if (e.piece.casts) movingIndex_.push_back(loose_.size());
    loose_.push_back(e.piece);
  }
  // Pointers are taken only once loose_ is complete, since growing it could move its elements.
  // They hold until the next settle.
  for (std::size_t i : movingIndex_)
    moving_.push_back(&loose_[i]);
  return rebuilt;
}

void SettledGeometry::rebuild() {
  ++generation_;
  members_ = 0;
  framesSinceBuilt_ = 0;
  merged_.clear();
  // Clearing keeps the GL names and the vectors' capacity, so a slot is reused even under another
  // key.
  for (Buffer& b : buffers_) {
    b.vertices.clear();
    b.indices.clear();
    b.rest.clear();
    b.pieces.clear();
    b.casting = 0;
  }
  usedBuffers_ = 0;
  // Casting pieces first in every buffer (the shadow map draws them as one range): their
  // indices go into `indices`, the others' into `rest`, joined after.
  for (Entry& e : entries_) {
    ShadowCasterState* s = e.state;
    if (!s || s->stillFrames < kSettleFrames) continue;
    if (s->staticGeneration != generation_) {
      s->staticGeneration = generation_;
      s->firstPiece = static_cast<std::uint32_t>(merged_.size());
      s->pieces = 0;
      s->looseFrames = 0;
      ++members_;
    }
    ++s->pieces;
    const DrawPiece& p = e.piece;
    // Every piece of a member gets a record, even one that enters no buffer, so that firstPiece +
    // ordinal finds the right one.
    Merged& m = merged_.emplace_back();
    m.texture = p.texture;
    m.blend = p.blend;
    m.cull = p.cull;
    m.color = p.instance.color;
    m.emissive = p.instance.emissive;
    m.uvOffset = p.instance.uvOffset;
    // A see-through piece is drawn loose; it is merged only for its shadow.
    if (!p.source || (p.blend && !p.casts)) continue;
    const Key key{p.texture, p.cull};
    std::size_t k = 0;
    while (k < usedBuffers_ && !(buffers_[k].key == key))
      ++k;
    if (k == usedBuffers_) {
      if (k == buffers_.size()) buffers_.emplace_back();
      buffers_[k].key = key;
      ++usedBuffers_;
    }
    Buffer& b = buffers_[k];
    m.buffer = k;
    const glm::mat4& model = p.instance.model;
    // The inverse transpose keeps normals perpendicular to their surface under uneven scaling.
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    const auto base = static_cast<std::uint32_t>(b.vertices.size());
    // Starts inside out, so the first vertex sets both corners.
    Vec3 lo(1e30f), hi(-1e30f);
    for (const MeshVertex& v : p.source->vertices) {
      const Vec3 at = Vec3(model * glm::vec4(v.position, 1.0f));
      lo = glm::min(lo, at);
      hi = glm::max(hi, at);
      b.vertices.push_back({at, normal * v.normal, v.uv + p.instance.uvOffset, p.instance.color,
                            p.instance.emissive});
    }
    m.lo = lo;
    m.hi = hi;
    std::vector<std::uint32_t>& into = p.casts ? b.indices : b.rest;
    // Counted within its own list for now; a piece in `rest` is shifted once the lists are joined.
    // With 36 casting indices, a first of 12 becomes 48.
    m.first = static_cast<GLsizei>(into.size());
    m.count = static_cast<GLsizei>(p.source->indices.size());
    m.castsFirst = p.casts;
    // Mesh indices start at 0, so they are moved past the vertices already there: after 24
    // vertices, index 5 becomes 29.
    for (std::uint32_t i : p.source->indices)
      into.push_back(base + i);
    b.pieces.push_back(merged_.size() - 1);
  }
  for (std::size_t k = 0; k < usedBuffers_; ++k) {
    Buffer& b = buffers_[k];
    b.casting = static_cast<GLsizei>(b.indices.size());
    b.indices.insert(b.indices.end(), b.rest.begin(), b.rest.end());
    for (std::size_t i : b.pieces) {
      Merged& m = merged_[i];
      if (!m.castsFirst) m.first += b.casting;
    }
    // draw joins ranges only between pieces visited one after the other, so they must be in index
    // order.
    std::sort(b.pieces.begin(), b.pieces.end(),
              [this](std::size_t a, std::size_t c) { return merged_[a].first < merged_[c].first; });
    upload(b);
  }
}

void SettledGeometry::upload(Buffer& b) {
  // The layout is set up once per slot: later builds replace the storage behind the same buffer
  // names, which the vertex array still refers to.
  if (!b.vao) {
    glGenVertexArrays(1, &b.vao);
    glGenBuffers(1, &b.vbo);
    glGenBuffers(1, &b.ebo);
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    auto at = [](std::size_t offset) { return reinterpret_cast<void*>(offset); };
    // In world space already, with their colours: read so while the pass's uMerged is set.
    const GLuint perVertex[5] = {0, 1, 2, 4, 5};
    const GLint sizes[5] = {3, 3, 2, 4, 3};
    const std::size_t offsets[5] = {offsetof(Vertex, position), offsetof(Vertex, normal),
                                    offsetof(Vertex, uv), offsetof(Vertex, color),
                                    offsetof(Vertex, emissive)};
    for (int k = 0; k < 5; ++k) {
      glEnableVertexAttribArray(perVertex[k]);
      glVertexAttribPointer(perVertex[k], sizes[k], GL_FLOAT, GL_FALSE, stride, at(offsets[k]));
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ebo);
    glBindVertexArray(0);
  }
  glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.vertices.size() * sizeof(Vertex)),
               b.vertices.data(), GL_STATIC_DRAW);
  // The element buffer binding belongs to the vertex array, so binding it selects b.ebo for the
  // upload below.
  glBindVertexArray(b.vao);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(b.indices.size() * sizeof(std::uint32_t)), b.indices.data(),
               GL_STATIC_DRAW);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void SettledGeometry::draw(const glm::mat4& viewProjection, RenderStats& stats) {
  const Frustum view(viewProjection);
  for (std::size_t k = 0; k < usedBuffers_; ++k) {
    const Buffer& b = buffers_[k];
    counts_.clear();
    offsets_.clear();
    // No piece starts at -1, so the first visible one opens a range.
    GLsizei end = -1;
    int pieces = 0;
    long long triangles = 0;
    for (std::size_t i : b.pieces) {
      const Merged& m = merged_[i];
      // A piece that settle sent to the loose list has an older drawnFrame and is skipped, or it
      // would be drawn twice.
      if (m.drawnFrame != frame_ || !view.overlaps(m.lo, m.hi)) continue;
      // Neighbouring pieces join one range.
      if (m.first == end) {
        counts_.back() += m.count;
      } else {
        counts_.push_back(m.count);
        // With an element buffer bound, GL reads this pointer as a byte offset. Pieces at 0 (36
        // indices), 36 (12) and 60 (6) give ranges of 48 from byte 0 and 6 from byte 240.
        offsets_.push_back(reinterpret_cast<const void*>(static_cast<std::size_t>(m.first) *
                                                         sizeof(std::uint32_t)));
      }
      end = m.first + m.count;
      ++pieces;
      triangles += m.count / 3;
    }
    if (counts_.empty()) continue;
    glDisable(GL_BLEND);
    if (b.key.cull)
      glEnable(GL_CULL_FACE);
    else
      glDisable(GL_CULL_FACE);
    glBindTexture(GL_TEXTURE_2D, b.key.texture);
    glBindVertexArray(b.vao);
    glMultiDrawElements(GL_TRIANGLES, counts_.data(), GL_UNSIGNED_INT, offsets_.data(),
                        static_cast<GLsizei>(counts_.size()));
    ++stats.drawCalls;
    stats.mergedRanges += static_cast<int>(counts_.size());
    stats.instances += pieces;
    stats.triangles += triangles;
  }
  glBindVertexArray(0);
}

// Takes the casting indices as one range from the start, with no view test: a caster out of sight
// can still throw its shadow into view, and a member drawn loose casts from here too.
void SettledGeometry::drawShadows(RenderStats& stats) {
  for (std::size_t k = 0; k < usedBuffers_; ++k) {
    const Buffer& b = buffers_[k];
    if (b.casting == 0) continue;
    glBindVertexArray(b.vao);
    glDrawElementsInstanced(GL_TRIANGLES, b.casting, GL_UNSIGNED_INT, nullptr, 1);
    ++stats.drawCalls;
    ++stats.shadowDrawCalls;
  }
  glBindVertexArray(0);
}

}  // namespace platform
