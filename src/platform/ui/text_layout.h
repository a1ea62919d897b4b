#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/screen_rect.h"
#include "platform/ui/text.h"

namespace platform {

/// Font style bits of a run.
enum FontStyle : int { kFontRegular = 0, kFontBold = 1, kFontItalic = 2 };

/// Style bits of a run (kFontBold, kFontItalic).
int fontStyleOf(const TextRun& run);

/// The measures text is laid out with, in whole screen pixels. The window draws
/// with the same measures, so a label that fits headless fits on screen.
class FontMetrics {
 public:
  virtual ~FontMetrics() = default;
  /// Advance width of `utf8` at `px` pixels (kerning included).
  virtual int width(std::string_view utf8, int px, int style) = 0;
  /// Distance from one line's top to the next line's top at `px` pixels.
  virtual int lineHeight(int px, int style) = 0;
};

/// Pixel sizes text is drawn at; a size outside is limited to them.
constexpr int kMinTextPx = 4;
constexpr int kMaxTextPx = 400;

/// One piece of one line: neighbouring words of one style, placed.
struct PlacedPiece {
  std::string text;
  int px = 14;
  int style = 0;
  Vec4 color{1.0f};
  /// Left end of the piece and top of its line, in screen pixels (y up).
  Vec2 topLeft{0.0f};
  int width = 0;
  int lineHeight = 0;
};

/// Text placed in a rectangle.
struct TextBlock {
  std::vector<PlacedPiece> pieces;
  /// Width of the widest line and height of all lines.
  Vec2 size{0.0f};
  /// False when a word is wider than the rectangle or the lines are taller.
  bool fits = true;
};

/// Lays out runs (sizes in reference pixels times `scale`) inside `rect`:
/// wrapped at spaces to its width (a word wider than the rectangle stands on a
/// line of its own), "\n" breaks a line, each line aligned left, centred or
/// right and the block at the top, middle or bottom, as `anchor` says.
TextBlock layoutText(const std::vector<TextRun>& runs, float scale, Vec4 color, const UiRect& rect,
                     TextAnchor anchor, FontMetrics& metrics);

/// The largest size from `maxSize` down to `minSize` (reference pixels) at
/// which `text` fits `rect`, tried in whole pixels; `minSize` when none does.
/// Rich-text sizes scale with it.
int bestFitSize(const Text& text, const UiRect& rect, float scale, int minSize, int maxSize,
                FontMetrics& metrics);

}  // namespace platform
