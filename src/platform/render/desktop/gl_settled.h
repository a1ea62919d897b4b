#pragma once

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/core/math.h"
#include "platform/render/desktop/gl_mesh_pass.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"

namespace platform {

struct RenderStats;

/// One mesh a renderer draws this frame: its geometry (on the GPU, and the CPU copy it was
/// uploaded from), its state and where and how it is drawn.
///
/// A model's part is one of `parts` of its renderer (`owner`): `mesh` is then the range of
/// its model's buffers its batch draws (its group: the parts of its texture, blending and
/// culling) and `casting` the range the moving shadow map draws (the model's casting parts);
/// see PiecePalette. A primitive is a part of its own: `mesh` is its mesh, and casts it.
struct DrawPiece {
  const MeshData* source = nullptr;
  const GpuMesh* mesh = nullptr;
  /// The range drawn into the moving shadow map; null: `mesh`.
  const GpuMesh* casting = nullptr;
  /// The renderer whose parts these are; null: a part of its own.
  const void* owner = nullptr;
  /// Which of the renderer's parts it is, and how many it has.
  std::uint32_t part = 0, parts = 1;
  GLuint texture = 0;
  bool blend = false;
  bool cull = true;
  /// Whether it casts a shadow.
  bool casts = false;
  MeshInstance instance;
};

/// A fingerprint of what places a renderer: its local-to-world matrix and `extra` (what else
/// decides its shape: a mesh, a model and its animation's version).
std::uint64_t casterPose(const glm::mat4& model, std::uint64_t extra);

/// The frame's pieces, sorted into what stands still and what moves.
///
/// A renderer whose fingerprint (see casterPose) has not changed for kSettleFrames drawn
/// frames has settled: the city's blocks, tiles, props and parked cars. The opaque pieces of
/// the settled renderers are merged, once, into one world-space buffer per (texture, culling),
/// the material colour, emissive colour and texture offset baked into the vertices; each
/// merged buffer is drawn with one call per view (the pieces out of the view left out of its
/// index ranges), and the static shadow map is drawn from the same buffers. The rest (what
/// moves, what is see-through, and a settled piece whose colour or texture differs from what
/// was merged, as a hit flash makes it) is `loose`: drawn by the mesh pass, instanced.
///
/// The merged buffers are built again when they are out of date: one of their renderers
/// moved, changed or went (disabled, inactive, destroyed: the members seen in a frame are
/// counted against those merged), or settled renderers have waited outside them, or members
/// have looked otherwise than merged, for kAdoptFrames frames (at once while they hold none).
/// A passing change of looks (a flash, a fade) costs one loose piece, never a rebuild.
class SettledGeometry {
 public:
  static constexpr std::uint32_t kSettleFrames = 30;
  static constexpr int kAdoptFrames = 60;

  SettledGeometry();
  ~SettledGeometry();
  SettledGeometry(const SettledGeometry&) = delete;
  SettledGeometry& operator=(const SettledGeometry&) = delete;

  /// Starts a frame.
  void begin();
  /// Notes a renderer of this frame (once each): `pose` fingerprints what places it, `state`
  /// is its own record. Then add() each of its pieces, in the same order every frame.
  void touch(ShadowCasterState& state, std::uint64_t pose);
  /// Adds a piece of the renderer `state` touched last (null: a piece of no renderer, always
  /// loose).
  void add(ShadowCasterState* state, const DrawPiece& piece);
  /// Ends the frame's adding: builds the merged buffers again when they are out of date and
  /// sorts the pieces. True when they were built again.
  bool settle();

  /// The pieces the mesh pass draws this frame.
  const std::vector<DrawPiece>& loose() const { return loose_; }
  /// The casting pieces whose shadows are not in the merged buffers (the moving casters).
  const std::vector<const DrawPiece*>& movingCasters() const { return moving_; }
  /// Times the merged buffers were built.
  std::uint64_t generation() const { return generation_; }
  /// Whether anything casts from the merged buffers.
  bool castsAny() const;

  /// Draws the merged pieces inside the view of `viewProjection` with the mesh pass's
  /// program (bound by MeshPass::begin).
  void draw(const glm::mat4& viewProjection, RenderStats& stats);
  /// Draws the merged casting pieces with the bound depth program.
  void drawShadows(RenderStats& stats);

 private:
  struct Key {
    GLuint texture = 0;
    bool cull = true;
    bool operator==(const Key&) const = default;
  };
  // A vertex of a merged buffer: the mesh pass's vertex inputs, then per vertex what the
  // palette carries for the other pieces (colour at location 4, emissive at 5).
  struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
    Vec4 color;
    Vec3 emissive;
  };
  // A piece in a merged buffer, with what it was merged as.
  struct Merged {
    std::size_t buffer = 0;
    GLsizei first = 0, count = 0;  // indices
    Vec3 lo{0.0f}, hi{0.0f};       // world bounds
    GLuint texture = 0;
    bool blend = false, cull = true;
    Vec4 color{1.0f};
    Vec3 emissive{0.0f};
    Vec2 uvOffset{0.0f};
    bool castsFirst = false;       // among the buffer's casting indices
    std::uint64_t drawnFrame = 0;  // the last frame it was drawn merged
  };
  struct Buffer {
    Key key;
    GLuint vao = 0, vbo = 0, ebo = 0;
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<std::uint32_t> rest;  // the pieces that cast nothing, joined after
    GLsizei casting = 0;              // the casting pieces' indices come first
    std::vector<std::size_t> pieces;  // into merged_, in index order
  };
  struct Entry {
    ShadowCasterState* state;
    std::uint32_t ordinal;  // the piece's place among its renderer's
    bool merged;            // drawn from the merged buffers this frame
    DrawPiece piece;
  };
  bool matches(const Merged& m, const DrawPiece& p) const;
  bool isMember(const ShadowCasterState* s) const;
  // Marks the members' pieces that look as they were merged; returns how many members have
  // looked otherwise for kAdoptFrames frames.
  std::size_t matchMembers();
  void rebuild();
  void upload(Buffer& b);

  std::uint64_t generation_ = 0, frame_ = 0;
  std::size_t members_ = 0, seenMembers_ = 0, waiting_ = 0;
  int framesSinceBuilt_ = kAdoptFrames;
  ShadowCasterState* current_ = nullptr;
  std::uint32_t ordinal_ = 0;
  std::vector<Entry> entries_;
  std::vector<Merged> merged_;
  std::vector<Buffer> buffers_;
  std::size_t usedBuffers_ = 0;
  std::vector<DrawPiece> loose_;
  std::vector<const DrawPiece*> moving_;
  std::vector<std::size_t> movingIndex_;
  // The index ranges of one merged draw.
  std::vector<GLsizei> counts_;
  std::vector<const void*> offsets_;
};

}  // namespace platform
