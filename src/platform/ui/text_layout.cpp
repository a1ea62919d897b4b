/*
 * Breaks styled runs into lines, places them in a rectangle and searches for the largest size that
 * fits. layoutText works in two passes: the first measures words and fills lines, the second
 * places them, because alignment needs the finished line widths and the total height. bestFitSize
 * repeats that layout at different scales and looks only at whether it fits. Widths and heights
 * are whole pixels from FontMetrics, which the joining of pieces relies on.
 */
#include "platform/ui/text_layout.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// One word (or the spaces after it) of one run, to be placed on a line.
struct Word {
  std::string text;
  int px = 14;
  int style = 0;
  Vec4 color{1.0f};
  int width = 0;
  bool space = false;    // a run of spaces between words
  bool newline = false;  // a line break
};

struct Line {
  std::vector<Word> words;
  int width = 0;
  int height = 0;
};

// Rounds first, then limits: size 14 at scale 1.5 is 21 pixels, and size 0 becomes kMinTextPx.
int pixelsOf(int size, float scale) {
  return std::clamp(static_cast<int>(std::lround(static_cast<float>(size) * scale)), kMinTextPx,
                    kMaxTextPx);
}

std::vector<Word> splitWords(const std::vector<TextRun>& runs, float scale, Vec4 color) {
  std::vector<Word> words;
  for (const TextRun& run : runs) {
    const int px = pixelsOf(run.size, scale);
    const int style = fontStyleOf(run);
    const Vec4 c = run.hasColor ? run.color : color;
    const std::string& s = run.text;
    std::size_t i = 0;
    while (i < s.size()) {
      Word w;
      w.px = px;
      w.style = style;
      w.color = c;
      if (s[i] == '\n') {
        w.newline = true;
        ++i;
      } else {
        const bool space = s[i] == ' ';
        std::size_t j = i;
        // Words and stretches of spaces alternate. Only ' ' and line breaks separate, so a tab
        // stays part of a word.
        while (j < s.size() && s[j] != '\n' && (s[j] == ' ') == space)
          ++j;
        w.text = s.substr(i, j - i);
        w.space = space;
        i = j;
      }
      words.push_back(std::move(w));
    }
  }
  return words;
}

// The line's height is kept; only the width shrinks, so that centred and right-aligned lines
// ignore the spaces.
void dropTrailingSpaces(Line& line) {
  while (!line.words.empty() && line.words.back().space) {
    line.width -= line.words.back().width;
    line.words.pop_back();
  }
}

}  // namespace

int fontStyleOf(const TextRun& run) {
  return (run.bold ? kFontBold : 0) | (run.italic ? kFontItalic : 0);
}

TextBlock layoutText(const std::vector<TextRun>& runs, float scale, Vec4 color, const UiRect& rect,
                     TextAnchor anchor, FontMetrics& metrics) {
  TextBlock block;
  std::vector<Word> words = splitWords(runs, scale, color);
  const float maxWidth = std::max(rect.size().x, 1.0f);
  std::vector<Line> lines(1);
  for (Word& w : words) {
    const int lineHeight = metrics.lineHeight(w.px, w.style);
    if (w.newline) {
      dropTrailingSpaces(lines.back());
      // A blank line has no words to give it a height, so it takes that of the break's own style.
      // A break at the very end of the text leaves a last line of height 0, which adds nothing.
      if (lines.back().height == 0) lines.back().height = lineHeight;
      lines.emplace_back();
      continue;
    }
    w.width = metrics.width(w.text, w.px, w.style);
    // The width check lets a word wider than the rectangle stand on an empty line instead of
    // wrapping forever. With a limit of 80, a word of 40, a space of 10 and a word of 40 make 90,
    // so the second word wraps and the first line shrinks back to 40.
    if (!w.space && lines.back().width > 0 &&
        static_cast<float>(lines.back().width + w.width) > maxWidth) {
      // Spaces at the end of a wrapped line take no room.
      dropTrailingSpaces(lines.back());
      lines.emplace_back();
    }
    Line& into = lines.back();
    if (w.space && into.words.empty()) continue;  // no leading spaces on a line
    into.width += w.width;
    into.height = std::max(into.height, lineHeight);
    into.words.push_back(std::move(w));
  }
  dropTrailingSpaces(lines.back());
  int total = 0;
  int widest = 0;
  for (const Line& l : lines) {
    total += l.height;
    widest = std::max(widest, l.width);
  }
  block.size = Vec2(static_cast<float>(widest), static_cast<float>(total));
  // Half a pixel of tolerance, since the rectangle may have fractional sides while the text is in
  // whole pixels.
  block.fits = block.size.x <= rect.size().x + 0.5f && block.size.y <= rect.size().y + 0.5f;

  // Relies on the enum's order, three columns to a row: LowerCenter is 7, so column 1 and row 2.
  const int column = static_cast<int>(anchor) % 3;  // 0 left, 1 centre, 2 right
  const int row = static_cast<int>(anchor) / 3;     // 0 top, 1 middle, 2 bottom
  // The block's top edge, with y up: a block 40 high in 0..100 starts at 100, 70 or 40.
  float top = row == 0   ? rect.max.y
              : row == 1 ? rect.centre().y + static_cast<float>(total) * 0.5f
                         : rect.min.y + static_cast<float>(total);
  for (const Line& l : lines) {
    const float lw = static_cast<float>(l.width);
    float x = column == 0   ? rect.min.x
              : column == 1 ? rect.centre().x - lw * 0.5f
                            : rect.max.x - lw;
    // Whole-pixel starts plus whole-pixel widths keep the exact float comparisons below reliable.
    x = std::round(x);
    const float lineTop = std::round(top);
    for (const Word& w : l.words) {
      PlacedPiece* last = block.pieces.empty() ? nullptr : &block.pieces.back();
      // Neighbouring words of one style on one line become one piece.
      if (last && last->topLeft.y == lineTop && last->px == w.px && last->style == w.style &&
          last->color == w.color && last->topLeft.x + static_cast<float>(last->width) == x) {
        last->text += w.text;
        last->width += w.width;
      } else if (!w.space) {
        PlacedPiece p;
        p.text = w.text;
        p.px = w.px;
        p.style = w.style;
        p.color = w.color;
        p.topLeft = Vec2(x, lineTop);
        p.width = w.width;
        p.lineHeight = l.height;
        block.pieces.push_back(std::move(p));
      }
      x += static_cast<float>(w.width);
    }
    top -= static_cast<float>(l.height);
  }
  return block;
}

int bestFitSize(const Text& text, const UiRect& rect, float scale, int minSize, int maxSize,
                FontMetrics& metrics) {
  minSize = std::max(minSize, 1);
  maxSize = std::max(maxSize, minSize);
  const std::vector<TextRun> base = text.runs();
  // At least 1, as it is a divisor. With base 20, trying size 30 turns a run of 40 into 60, before
  // scale.
  const float baseSize = static_cast<float>(std::max(text.fontSize, 1));
  // Fitting is monotonic in the size, so search the largest size that fits.
  int lo = minSize, hi = maxSize;
  auto fitsAt = [&](int size) {
    // The anchor only affects placement, so any value gives the same answer.
    return layoutText(base, scale * static_cast<float>(size) / baseSize, text.color, rect,
                      TextAnchor::MiddleCenter, metrics)
        .fits;
  };
  if (!fitsAt(lo)) return minSize;
  while (lo < hi) {
    // Rounded up so that the search ends: with lo 10 and hi 11 it tries 11, while rounding down
    // would try 10 again and never advance. lo is known to fit throughout.
    const int mid = lo + (hi - lo + 1) / 2;
    if (fitsAt(mid))
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}

}  // namespace platform
