#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/text_anchor.h"

namespace platform {

/// A stretch of text drawn in one style.
struct TextRun {
  /// The characters, tags removed.
  std::string text;
  /// Font size in reference pixels.
  int size = 14;
  /// Inside <b>.
  bool bold = false;
  /// Inside <i>.
  bool italic = false;
  /// Colour given by a colour tag; the label's own colour when `hasColor` is false.
  Vec4 color{1.0f};
  /// True inside a colour tag.
  bool hasColor = false;
};

/// Splits rich text into runs of one style. Understood tags: <size=N> (N in
/// pixels, optionally followed by "px"), <b>, <i>, <color=#RRGGBB>,
/// <color=#RRGGBBAA> or <color=name> (white, black, red, green, blue, yellow,
/// grey) and their closing tags; they may nest. A tag that is malformed, not
/// understood or closes nothing open is ordinary text. An unclosed tag applies
/// to the end. Neighbouring runs of the same style are merged; empty runs are left out.
std::vector<TextRun> parseRichText(std::string_view text, int baseSize);
/// The text as it reads on screen: rich-text tags removed.
std::string stripRichText(std::string_view text);

/// A text label. The text keeps its rich-text tags ("<size=35>42%</size>"), so
/// what the game wrote is what reads back; runs() gives what is drawn.
class Text : public Component {
 public:
  /// What the label shows, rich-text tags included.
  std::string text;
  /// Reference pixels.
  int fontSize = 14;
  /// RGBA, 0..1.
  Vec4 color{0.2f, 0.2f, 0.2f, 1.0f};
  /// When false, tags are shown as they are written.
  bool richText = true;
  /// Where the lines sit in the rectangle: each line left, centred or right,
  /// the block at the top, middle or bottom.
  TextAnchor alignment = TextAnchor::MiddleCenter;
  /// Draws at the largest size from maxSize down to minSize at which the text
  /// fits its rectangle (fontSize is then only the base of rich-text sizes).
  bool bestFit = false;
  /// Smallest size best fit may choose, reference pixels.
  int minSize = 10;
  /// Largest size best fit may choose, reference pixels.
  int maxSize = 40;

  /// The runs to draw.
  std::vector<TextRun> runs() const;
  /// The text without tags (the text itself when richText is off).
  std::string plainText() const;

  /// Registers text (primary), fontSize, richText, color, alignment, bestFit,
  /// minSize and maxSize.
  static void describe(TypeInfo<Text>& t);
};

}  // namespace platform
