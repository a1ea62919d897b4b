#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/desktop/gl_ui_atlas.h"
#include "platform/render/ui_draw_list.h"
#include "platform/ui/freetype_font.h"

namespace platform {

class Log;

/// A piece of text drawn as one image of the UI atlas, placed on the screen.
struct PlacedText {
  /// OpenGL texture holding white glyphs with coverage in alpha, and the piece's corners in it.
  unsigned texture = 0;
  Vec2 uv0{0.0f};
  Vec2 uv1{1.0f};
  /// Screen rectangle (origin bottom-left) the texture covers.
  UiRect rect;
  Vec4 color{1.0f};
};

/// Lays out text commands with layoutText and draws the pieces with FreeType
/// (the measures headless runs lay out with) into `atlas`, keeping the images of recent
/// pieces, so a label that does not change costs no rasterising. Pieces not
/// used for a while are let go. Needs a current OpenGL context.
class TextCache {
 public:
  /// `atlas` outlives the cache.
  TextCache(std::filesystem::path fontFile, Log& log, GlUiAtlas& atlas);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  /// False when the font could not be opened (an error was logged once).
  bool usable() const { return font_ != nullptr; }
  /// Places `text` as layoutText does. A command at the same address with the same text as
  /// one of the frame before (a kept draw list's slot) is placed as it was, without laying
  /// it out again or allocating.
  void layout(const DrawText& text, std::vector<PlacedText>& out);
  /// Ends a frame: pieces and placements unused for many frames are freed.
  void endFrame();

 private:
  struct Piece {
    GlUiAtlas::Id image = 0;
    int width = 0;
    int height = 0;
    std::uint64_t lastUsed = 0;
  };
  using PieceKey = std::tuple<std::string, int, int>;  // text, pixel size, style
  Piece* piece(const std::string& text, int px, int style);
  // A command placed before: what it was, where its pieces went, and the pieces (whose
  // lastUsed it keeps up, so they live as long as it does).
  struct Placement {
    DrawText text;
    std::vector<PlacedText> placed;
    std::vector<Piece*> pieces;
    std::uint64_t lastUsed = 0;
  };

  // Where a piece lies now (its page may have been packed again since it was placed).
  void locate(PlacedText& placed, const Piece& piece) const;

  GlUiAtlas& atlas_;
  std::unique_ptr<FreeTypeFont> font_;
  std::map<PieceKey, Piece> pieces_;
  std::unordered_map<const DrawText*, Placement> placements_;
  std::uint64_t frame_ = 0;
};

}  // namespace platform
