/*
 * Turns a label's tagged string into runs of one style each. parseRichText scans for tags,
 * applyTag changes the style state, and append emits the text gathered since the last accepted tag
 * in the style that held before the new one. Text::runs and Text::plainText both go through this
 * parser when richText is on, so what is drawn and what is read back agree on what counts as a
 * tag.
 */
#include "platform/ui/text.h"

#include <cctype>
#include <optional>

#include "platform/ui/ui_fields.h"

namespace platform {

namespace {

// Largest size a tag may ask for; larger is treated as a typo, not a size.
constexpr int kMaxTagSize = 10000;

// Bold and italic are nesting depths, so an inner closing tag does not end an outer one. The last
// entry of colors is the current colour; an empty list means the label's own.
struct Style {
  int size = 14;
  int bold = 0;
  int italic = 0;
  std::vector<Vec4> colors;
};

std::optional<int> parseSize(std::string_view v) {
  if (v.size() > 2 && v.substr(v.size() - 2) == "px") v.remove_suffix(2);
  // Five characters are enough for kMaxTagSize and keep the sum below far from overflow.
  if (v.empty() || v.size() > 5) return std::nullopt;
  int n = 0;
  for (char c : v) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n > kMaxTagSize) return std::nullopt;
  return n;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // The cast to unsigned char matters: std::tolower is undefined for negative char values, which
  // UTF-8 bytes can be.
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<Vec4> parseColor(std::string_view v) {
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  if (!v.empty() && v[0] == '#') {
    v.remove_prefix(1);
    if (v.size() != 6 && v.size() != 8) return std::nullopt;
    // Alpha starts at 1 and is replaced only by the eight-digit form. "#FF8000" gives 255/255,
    // 128/255 and 0 with alpha 1.
    Vec4 c(1.0f);
    for (std::size_t k = 0; k < v.size() / 2; ++k) {
      const int hi = hexDigit(v[2 * k]);
      const int lo = hexDigit(v[2 * k + 1]);
      if (hi < 0 || lo < 0) return std::nullopt;
      c[static_cast<int>(k)] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return c;
  }
  struct Named {
    std::string_view name;
    Vec4 color;
  };
  static const Named kNamed[] = {
      {"white", {1, 1, 1, 1}},         {"black", {0, 0, 0, 1}},
      {"red", {1, 0, 0, 1}},           {"green", {0, 1, 0, 1}},
      {"blue", {0, 0, 1, 1}},          {"yellow", {1, 0.92f, 0.016f, 1}},
      {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
  };
  for (const Named& n : kNamed)
    if (n.name == v) return n.color;
  return std::nullopt;
}

// Applies the tag `tag` (the text between '<' and '>') to `style`; false when it
// is not a tag this parser understands in this state, so it stays text.
bool applyTag(std::string_view tag, Style& style, std::vector<int>& sizes) {
  if (tag == "b") return ++style.bold, true;
  if (tag == "i") return ++style.italic, true;
  // A closing tag looks only at its own kind, so "<b><i>x</b>" ends bold and leaves italic on.
  if (tag == "/b") return style.bold > 0 ? (--style.bold, true) : false;
  if (tag == "/i") return style.italic > 0 ? (--style.italic, true) : false;
  if (tag == "/size") {
    if (sizes.empty()) return false;
    style.size = sizes.back();
    sizes.pop_back();
    return true;
  }
  if (tag == "/color") {
    if (style.colors.empty()) return false;
    style.colors.pop_back();
    return true;
  }
  if (tag.starts_with("size=")) {
    auto n = parseSize(tag.substr(5));
    if (!n) return false;
    // Unlike colors, sizes holds the outer sizes to return to, while the current one is in
    // style.size.
    sizes.push_back(style.size);
    style.size = *n;
    return true;
  }
  if (tag.starts_with("color=")) {
    auto c = parseColor(tag.substr(6));
    if (!c) return false;
    style.colors.push_back(*c);
    return true;
  }
  return false;
}

void append(std::vector<TextRun>& runs, std::string_view piece, const Style& s) {
  if (piece.empty()) return;
  // hasColor is compared as well as the colour: an explicit white must not merge with text in the
  // label's own colour, which carries white as a filler.
  const bool hasColor = !s.colors.empty();
  const Vec4 color = hasColor ? s.colors.back() : Vec4(1.0f);
  if (!runs.empty()) {
    TextRun& last = runs.back();
    if (last.size == s.size && last.bold == (s.bold > 0) && last.italic == (s.italic > 0) &&
        last.hasColor == hasColor && last.color == color) {
      last.text.append(piece);
      return;
    }
  }
  runs.push_back({std::string(piece), s.size, s.bold > 0, s.italic > 0, color, hasColor});
}

}  // namespace

std::vector<TextRun> parseRichText(std::string_view text, int baseSize) {
  std::vector<TextRun> runs;
  Style style;
  style.size = baseSize;
  std::vector<int> sizes;
  std::size_t pos = 0;
  // Text from textStart up to pos is read but not yet emitted. "<size=35>42%</size>" with base 14
  // gives one run, "42%" at 35; the empty pieces around it are dropped.
  std::size_t textStart = 0;
  while (pos < text.size()) {
    if (text[pos] != '<') {
      ++pos;
      continue;
    }
    const std::size_t close = text.find('>', pos + 1);
    // With no '>' left there can be no more tags; the rest is emitted after the loop.
    if (close == std::string_view::npos) break;
    // A '<' inside the candidate means this one was plain text; retry from there.
    const std::size_t inner = text.find('<', pos + 1);
    if (inner != std::string_view::npos && inner < close) {
      pos = inner;
      continue;
    }
    // The tag is tried on copies because the text before it must still be appended in the old
    // style.
    Style next = style;
    std::vector<int> nextSizes = sizes;
    if (!applyTag(text.substr(pos + 1, close - pos - 1), next, nextSizes)) {
      // textStart stays where it is, so the rejected tag is emitted as ordinary text.
      pos = close + 1;
      continue;
    }
    append(runs, text.substr(textStart, pos - textStart), style);
    style = std::move(next);
    sizes = std::move(nextSizes);
    pos = close + 1;
    textStart = pos;
  }
  append(runs, text.substr(textStart), style);
  return runs;
}

std::string stripRichText(std::string_view text) {
  std::string out;
  // The base size does not matter here, since only the characters are used.
  for (const TextRun& r : parseRichText(text, 0))
    out += r.text;
  return out;
}

std::vector<TextRun> Text::runs() const {
  if (richText) return parseRichText(text, fontSize);
  std::vector<TextRun> one;
  // hasColor is false, so the layout uses the label's colour in place of the white.
  if (!text.empty()) one.push_back({text, fontSize, false, false, Vec4(1.0f), false});
  return one;
}

std::string Text::plainText() const {
  return richText ? stripRichText(text) : text;
}

void Text::describe(TypeInfo<Text>& t) {
  // The alignment names are matched to the enum by position, so both lists must keep the same
  // order.
  t.field("text", &Text::text)
      .field("fontSize", &Text::fontSize)
      .field("richText", &Text::richText)
      .field("alignment", &Text::alignment, textAnchorNames())
      .field("bestFit", &Text::bestFit)
      .field("minSize", &Text::minSize)
      .field("maxSize", &Text::maxSize)
      .primary("text");
  addColorField(t, "color", &Text::color);
}

}  // namespace platform
