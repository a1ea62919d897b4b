#pragma once

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/vec4.hpp>

namespace platform {

struct DrawPiece;
struct GpuMesh;
struct RenderStats;

/// What the frame draws outside the merged buffers (SettledGeometry's loose pieces), as a
/// palette the vertex shaders index: every copy of a model (one renderer) is a block of
/// slots, one per part, and every loose primitive a block of one. A slot holds the part's
/// model and normal matrices, texture offset, colour, emissive colour and two flags: drawn in
/// the views, drawn into the moving shadow map.
///
/// A model's parts are packed into one set of buffers with each vertex's part number
/// (GlModels), its parts of one texture, blending and culling in one index range (a group).
/// A batch is one group (or one primitive's mesh) in one state, with the copies that draw it;
/// it is one instanced call: the shader finds its copy's block in the batch's list at
/// `uFirst + gl_InstanceID`, and the part's slot `kSlotTexels` times the vertex's part number
/// after it. A part a copy does not draw this way (merged, or not drawn at all) has its flag
/// clear: its triangles are put outside the view. The shadow batches draw the casting parts
/// of a model (one range) for the copies that cast into the moving map.
///
/// Batches keep their order from frame to frame (the order their keys first came), opaque
/// ones drawn first; the palette and the batches' lists keep their room, so a steady frame
/// allocates nothing. The whole palette is one texture buffer, uploaded once a frame and read
/// by every view and the moving shadow map.
///
/// Texel layout: the copies' slots, then the batches' lists.
class PiecePalette {
 public:
  /// Texels (RGBA floats) of one slot: the model matrix's columns; the normal matrix's
  /// columns with the texture offset in the first two's w; the colour; the emissive colour
  /// with the flags in w.
  static constexpr int kSlotTexels = 9;
  /// Flags of a slot.
  static constexpr int kDrawn = 1, kCasts = 2;
  /// The texture unit the palette is bound to.
  static constexpr int kUnit = 3;

  /// Makes the buffer and its texture. Throws PlatformError when the context cannot.
  PiecePalette();
  ~PiecePalette();
  PiecePalette(const PiecePalette&) = delete;
  PiecePalette& operator=(const PiecePalette&) = delete;

  /// Fills the palette with the frame's `loose` pieces, drawn in the views; `moving` (into
  /// `loose`) are also drawn into the moving shadow map. Pieces of one copy (the same
  /// `owner`) come one after another. False when some copies did not fit the largest
  /// texture buffer the driver takes: those are left out.
  bool build(const std::vector<DrawPiece>& loose, const std::vector<const DrawPiece*>& moving);
  /// Uploads what build() filled and binds it to texture unit kUnit.
  void upload();

  /// Draws the view batches with the bound 3D program (its `uFirst` at `uFirst`), the
  /// opaque ones first.
  void drawView(GLint uFirst, RenderStats& stats) const;
  /// Draws the shadow batches with the bound depth program.
  void drawShadows(GLint uFirst, RenderStats& stats) const;
  /// Whether anything casts into the moving map this frame.
  bool castsAny() const { return castingCopies_ > 0; }

 private:
  struct Key {
    GLuint vao = 0;
    GLsizei first = 0, count = 0;
    GLuint texture = 0;
    bool blend = false, cull = true;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  struct Batch {
    Key key;
    // The copies' first texels, in the order they came.
    std::vector<std::uint32_t> copies;
    // Where its list starts in the palette.
    GLint list = 0;
    // The pieces it draws.
    int pieces = 0;
  };
  struct Batches {
    std::vector<Batch> list;
    std::unordered_map<Key, std::size_t, KeyHash> index;
    // Adds a piece of copy `base` to the batch of `key` (the copy once).
    void add(const Key& key, std::uint32_t base);
    void clear();
  };
  void writeSlot(std::size_t at, const DrawPiece& p);
  void appendLists(Batches& b);
  static void draw(const Batch& b, GLint uFirst, RenderStats& stats);

  GLuint buffer_ = 0, texture_ = 0;
  std::size_t maxTexels_ = 0;
  std::vector<glm::vec4> texels_;
  Batches view_, shadows_;
  // Per loose piece: its copy's first texel and its slot's, or -1 when left out.
  std::vector<std::int64_t> copyOf_, slotOf_;
  std::size_t castingCopies_ = 0;
};

}  // namespace platform
