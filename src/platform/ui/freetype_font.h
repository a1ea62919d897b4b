#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/text_layout.h"

namespace platform {

/// Coverage of a piece of text: one byte per pixel, rows from the top.
struct GlyphBitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> alpha;
};

/// One TrueType font file, measured and drawn by FreeType at whole pixel
/// sizes with hinting and kerning; bold and italic are made from the regular
/// outlines. The window draws labels with it and headless runs measure with
/// it, so both agree to the pixel.
class FreeTypeFont : public FontMetrics {
 public:
  /// Opens `file`; null with `error` set when FreeType cannot read it.
  static std::unique_ptr<FreeTypeFont> open(const std::filesystem::path& file, std::string& error);
  ~FreeTypeFont() override;
  FreeTypeFont(const FreeTypeFont&) = delete;
  FreeTypeFont& operator=(const FreeTypeFont&) = delete;

  int width(std::string_view utf8, int px, int style) override;
  int lineHeight(int px, int style) override;
  /// Distance from a line's top to its baseline.
  int ascent(int px, int style);
  /// `utf8` drawn on one line `lineHeight(px)` high, the pen starting at x = 0.
  /// Ink past the advance width (italic slants, overhangs) is kept: the bitmap
  /// may be a few pixels wider than width().
  GlyphBitmap render(std::string_view utf8, int px, int style);

  /// The file it was opened from.
  const std::filesystem::path& file() const { return file_; }

 private:
  struct Impl;
  explicit FreeTypeFont(std::unique_ptr<Impl> impl, std::filesystem::path file);
  std::unique_ptr<Impl> impl_;
  std::filesystem::path file_;
};

/// Decodes UTF-8 into code points; a malformed byte reads as U+FFFD.
std::vector<char32_t> decodeUtf8(std::string_view utf8);

}  // namespace platform
