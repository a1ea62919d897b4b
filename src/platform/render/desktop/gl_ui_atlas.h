#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/ui_atlas_packer.h"

namespace platform {

class Texture;

/// Where an image the UI draws lies: a GL texture and the image's corners in its texture
/// coordinates (v = 0 at the top row).
struct AtlasSlot {
  unsigned texture = 0;
  Vec2 uv0{0.0f};  // the image's top-left corner
  Vec2 uv1{1.0f};  // its bottom-right corner
  /// A point of the image (0..1 across it, v down) in the texture's coordinates.
  Vec2 map(Vec2 uv) const { return uv0 + (uv1 - uv0) * uv; }
};

/// The textures the UI pass samples, shared: sprite images, the text cache's pieces and a
/// white block for plain colour live together in square pages, so consecutive quads of
/// icons, labels and panels draw in one call. Each image is padded so that filtering never
/// reaches a neighbour, and samples as it did as a texture of its own:
/// - a text piece (white, coverage in alpha, drawn 1:1) is padded by one texel copied from
///   its edge, as clamping to its edge would give;
/// - a sprite image is drawn trilinear and repeating, so it keeps its own mipmaps (made by
///   the driver from the image alone, as its own texture had them) in a border of
///   `kSpriteBorder` texels holding its wrapped-round copy, at a corner on multiples of the
///   border, kMipLevels levels deep. A sprite whose sides are not multiples of the border or
///   are over kMaxSpriteSide gets a texture of its own, as before.
/// A page that has no room left is packed again with what it still holds (in a new texture:
/// quads queued with the old one still draw from it until the frame ends), then another page
/// is opened. Text pieces are let go by the text cache; sprites not drawn for kKeepFrames
/// frames go by themselves. A frame that adds nothing allocates nothing. Needs a current
/// OpenGL context; every call from its thread.
class GlUiAtlas {
 public:
  static constexpr int kPageSize = 2048;
  static constexpr int kMipLevels = 5;
  static constexpr int kSpriteBorder = 1 << kMipLevels;
  static constexpr int kMaxSpriteSide = 256;
  static constexpr std::uint64_t kKeepFrames = 180;
  /// An image in the atlas; 0 is none.
  using Id = std::uint32_t;

  /// `pageSize` (a multiple of kSpriteBorder) is clamped to what the driver allows.
  explicit GlUiAtlas(int pageSize = kPageSize);
  ~GlUiAtlas();
  GlUiAtlas(const GlUiAtlas&) = delete;
  GlUiAtlas& operator=(const GlUiAtlas&) = delete;

  /// Plain colour: the centre of a white block, the same point at both corners.
  AtlasSlot white();
  /// The whole of sprite texture `t`, placed the first time it is asked for.
  AtlasSlot sprite(const Texture& t);
  /// A text piece: `width` by `height` coverage bytes (rows from the top) as white texels
  /// with that alpha. 0 when it is empty or larger than a page.
  Id addCoverage(int width, int height, const std::uint8_t* alpha);
  /// Lets an image go (an unknown id or 0 is ignored); its room is taken back when its page
  /// is packed again.
  void release(Id id);
  /// Where image `id` lies now (it moves when its page is packed again).
  AtlasSlot slot(Id id) const;
  /// Ends a frame: textures of repacked pages are deleted and sprites not drawn for
  /// kKeepFrames frames are let go.
  void endFrame();

  /// Pages open, and how many times a page was packed again.
  int pages() const { return static_cast<int>(pages_.size()); }
  int repacks() const { return repacks_; }
  /// The texture of page `i`, to read back.
  unsigned pageTexture(int i) const { return pages_[static_cast<std::size_t>(i)].texture; }
  int pageSize() const { return size_; }

 private:
  struct Entry {
    bool live = false;
    int page = -1;     // -1: a texture of its own
    unsigned own = 0;  // that texture
    AtlasRect cell;    // padded room on the page
    int pad = 0;       // texels of padding on each side
    int width = 0, height = 0;
    // The cell's RGBA texels per mip level: a text piece's, kept to pack it again.
    std::vector<std::vector<std::uint8_t>> levels;
    std::uint64_t lastUsed = 0;
    const Texture* sprite = nullptr;
  };
  struct Page {
    unsigned texture = 0;
    ShelfPacker packer;
    std::vector<Id> entries;
    bool freed = false;  // an image on it was let go since it was packed
  };

  Id newEntry();
  void place(Id id);
  bool tryPlace(int page, Id id);
  void openPage();
  void repack(int page);
  void upload(const Entry& e) const;
  void makeSpriteLevels(Entry& e, const Texture& t);

  int size_;
  std::vector<Entry> entries_;  // by id - 1
  std::vector<Id> freeIds_;
  std::vector<Page> pages_;
  std::vector<unsigned> retired_;  // textures of repacked pages, deleted at the frame's end
  std::unordered_map<const Texture*, Id> sprites_;
  std::vector<Id> order_;  // scratch for repacking
  Id white_ = 0;
  std::uint64_t frame_ = 0;
  int repacks_ = 0;
};

}  // namespace platform
