#include "platform/ui/text_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/ui/freetype_font.h"

using namespace platform;

namespace {

// Every character is half its size wide; a line is its size high.
struct MonoFont : FontMetrics {
  int width(std::string_view s, int px, int) override {
    return static_cast<int>(decodeUtf8(s).size()) * px / 2;
  }
  int lineHeight(int px, int) override { return px; }
};

std::vector<TextRun> plain(const std::string& s, int size) {
  return parseRichText(s, size);
}

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::unique_ptr<FreeTypeFont> dejaVu() {
  std::string error;
  auto f = FreeTypeFont::open(kFontFile, error);
  EXPECT_TRUE(f) << error;
  return f;
}

}  // namespace

TEST(TextLayout, LinesSitWhereTheAnchorSays) {
  MonoFont font;
  const UiRect r{Vec2(100, 100), Vec2(300, 200)};  // 200 x 100
  // "ab" at 20 px: 20 wide, 20 high.
  struct Case {
    TextAnchor anchor;
    float left, top;
  };
  const Case cases[] = {
      {TextAnchor::UpperLeft, 100, 200},    {TextAnchor::UpperCenter, 190, 200},
      {TextAnchor::UpperRight, 280, 200},   {TextAnchor::MiddleLeft, 100, 160},
      {TextAnchor::MiddleCenter, 190, 160}, {TextAnchor::MiddleRight, 280, 160},
      {TextAnchor::LowerLeft, 100, 120},    {TextAnchor::LowerCenter, 190, 120},
      {TextAnchor::LowerRight, 280, 120},
  };
  for (const Case& c : cases) {
    const TextBlock b = layoutText(plain("ab", 20), 1.0f, Vec4(1), r, c.anchor, font);
    ASSERT_EQ(b.pieces.size(), 1u);
    EXPECT_EQ(b.pieces[0].topLeft, Vec2(c.left, c.top)) << static_cast<int>(c.anchor);
    EXPECT_TRUE(b.fits);
  }
}

TEST(TextLayout, WrapsAtSpacesAlignsEachLineAndReportsWhatDoesNotFit) {
  MonoFont font;
  const UiRect r{Vec2(0, 0), Vec2(100, 100)};
  // 10 px per character: "aaaa bb" is 70 wide, so "cccccc" (60) goes to a line of its own.
  TextBlock b =
      layoutText(plain("aaaa bb cccccc", 20), 1.0f, Vec4(1), r, TextAnchor::UpperRight, font);
  ASSERT_EQ(b.pieces.size(), 2u);
  EXPECT_EQ(b.pieces[0].text, "aaaa bb");
  EXPECT_EQ(b.pieces[0].topLeft, Vec2(30, 100)) << "right-aligned without its trailing space";
  EXPECT_EQ(b.pieces[1].text, "cccccc");
  EXPECT_EQ(b.pieces[1].topLeft, Vec2(40, 80));
  EXPECT_EQ(b.size, Vec2(70, 40));
  EXPECT_TRUE(b.fits);

  // A word wider than the rectangle, and lines taller than it, do not fit.
  EXPECT_FALSE(
      layoutText(plain("abcdefghijk", 20), 1.0f, Vec4(1), r, TextAnchor::MiddleCenter, font).fits);
  EXPECT_FALSE(
      layoutText(plain("a\nb\nc\nd\ne\nf", 20), 1.0f, Vec4(1), r, TextAnchor::MiddleCenter, font)
          .fits);
  // Sizes are reference pixels times the scale.
  b = layoutText(plain("ab", 20), 0.5f, Vec4(1), r, TextAnchor::UpperLeft, font);
  EXPECT_EQ(b.pieces[0].px, 10);
}

TEST(TextLayout, BestFitTakesTheLargestSizeThatFits) {
  MonoFont font;
  Text t;
  t.text = "Play now";  // 8 characters: one line of 100 px up to size 25; two lines are too tall
  t.fontSize = 14;
  const UiRect r{Vec2(0, 0), Vec2(100, 30)};
  EXPECT_EQ(bestFitSize(t, r, 1.0f, 10, 40, font), 25);
  EXPECT_EQ(bestFitSize(t, r, 0.5f, 10, 40, font), 40) << "a smaller screen scale leaves room";
  EXPECT_EQ(bestFitSize(t, r, 1.0f, 30, 40, font), 30) << "never below the minimum";
  // Rich-text sizes scale with the fitted size: <size=28> is twice the base of 14.
  t.text = "<size=28>Play</size> now";
  // "Play" at twice the size and " now": 6 s wide, 2 s high on one line.
  EXPECT_EQ(bestFitSize(t, r, 1.0f, 10, 40, font), 15);
  // With room for two lines the words wrap rather than shrink.
  t.text = "Play now";
  EXPECT_EQ(bestFitSize(t, UiRect{Vec2(0, 0), Vec2(100, 60)}, 1.0f, 10, 40, font), 30);
}

TEST(FreeTypeFont, MeasuresWhatItDraws) {
  auto font = dejaVu();
  ASSERT_TRUE(font);
  for (int px : {12, 24, 48}) {
    for (const char* s : {"Play", "More apps", "00:42", "Wi-Fi AV"}) {
      const int w = font->width(s, px, kFontRegular);
      const GlyphBitmap g = font->render(s, px, kFontRegular);
      ASSERT_GT(w, 0);
      EXPECT_EQ(g.height, font->lineHeight(px, kFontRegular));
      // The ink lies within the measured advance, give or take a pixel of overhang.
      int inkLeft = g.width, inkRight = -1;
      for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
          if (g.alpha[static_cast<std::size_t>(y * g.width + x)] > 64) {
            inkLeft = std::min(inkLeft, x);
            inkRight = std::max(inkRight, x);
          }
      EXPECT_LE(inkRight + 1, w + 2) << s << " at " << px;
      EXPECT_GE(inkRight + 1, w - px / 3) << s << " at " << px;
      EXPECT_LE(inkLeft, px / 6) << s << " at " << px;
    }
    // Whole lines are the sum of their words when no kerning pair joins them.
    EXPECT_EQ(font->width("ab cd", px, 0),
              font->width("ab", px, 0) + font->width(" ", px, 0) + font->width("cd", px, 0));
    EXPECT_GT(font->width("Play", px, kFontBold), font->width("Play", px, kFontRegular));
  }
  std::string error;
  EXPECT_FALSE(FreeTypeFont::open("/no/such/font.ttf", error));
  EXPECT_NE(error.find("/no/such/font.ttf"), std::string::npos);
}

TEST(Utf8, MalformedBytesReadAsReplacement) {
  EXPECT_EQ(decodeUtf8("a\xc3\xa9"), (std::vector<char32_t>{'a', 0xe9}));
  EXPECT_EQ(decodeUtf8("\xff"
                       "b"),
            (std::vector<char32_t>{0xfffd, 'b'}));
  EXPECT_EQ(decodeUtf8("\xe2\x82"), (std::vector<char32_t>{0xfffd, 0xfffd}));
}
