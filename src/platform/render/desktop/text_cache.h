#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/ui_draw_list.h"

typedef struct _TTF_Font TTF_Font;

namespace platform {

class Log;

/// A piece of text drawn as one texture, placed on the screen.
struct PlacedText {
  /// OpenGL texture holding white glyphs with coverage in alpha.
  unsigned texture = 0;
  /// Screen rectangle (origin bottom-left) the texture covers.
  UiRect rect;
  Vec4 color{1.0f};
};

/// Lays out text commands with SDL_ttf and keeps the glyph textures of recent
/// pieces, so a label that does not change costs no rasterising. Pieces not
/// used for a while are let go. Needs a current OpenGL context.
class TextCache {
 public:
  TextCache(std::filesystem::path fontFile, Log& log);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  /// False when the font could not be opened (an error was logged once).
  bool usable() const { return usable_; }
  /// Places `text`: runs wrapped to the rectangle's width at spaces, each line centred, the
  /// block centred vertically.
  void layout(const DrawText& text, std::vector<PlacedText>& out);
  /// Ends a frame: pieces unused for many frames are freed.
  void endFrame();

 private:
  struct Piece {
    unsigned texture = 0;
    int width = 0;
    int height = 0;
    std::uint64_t lastUsed = 0;
  };
  using PieceKey = std::tuple<std::string, int, int>;  // text, pixel size, style
  TTF_Font* font(int px, int style);
  const Piece* piece(const std::string& text, int px, int style);
  int measure(const std::string& text, int px, int style);

  std::filesystem::path fontFile_;
  Log& log_;
  bool usable_ = true;
  std::map<std::pair<int, int>, TTF_Font*> fonts_;
  std::map<PieceKey, Piece> pieces_;
  std::uint64_t frame_ = 0;
};

}  // namespace platform
