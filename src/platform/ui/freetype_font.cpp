/*
 * Turns UTF-8 text into pixel advances and coverage bitmaps through FreeType. Text is decoded to
 * code points, then walk() moves a pen across them and fetches a cached glyph for each; width()
 * keeps just the final pen position, while render() walks twice, first to size the bitmap and then
 * to fill it. Faces are cached by pixel size and glyphs by size, style and index, and both caches
 * last as long as the font. open() loads the bytes and starts the library that the other calls
 * rely on.
 */
#include "platform/ui/freetype_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <fstream>
#include <iterator>
#include <tuple>

namespace platform {

std::vector<char32_t> decodeUtf8(std::string_view s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The high bits of the lead byte give the number of continuation bytes; a stray continuation
    // byte such as 0x82 matches no pattern and gives -1.
    int extra = c < 0x80           ? 0
                : (c >> 5) == 0x6  ? 1
                : (c >> 4) == 0xe  ? 2
                : (c >> 3) == 0x1e ? 3
                                   : -1;
    // The sequence must end inside the string. The added 1 for ASCII keeps a final one-byte
    // character from failing this test.
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size() + (extra == 0)) {
      out.push_back(0xfffd);
      ++i;
      continue;
    }
    // Keeps the payload bits of the lead byte; each continuation byte then adds six. C3 A9 starts
    // as 3 and becomes (3 << 6) | 0x29 = 0xE9.
    char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1f) : extra == 2 ? (c & 0x0f) : (c & 0x07);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((cc & 0xc0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3f);
    }
    if (!ok) {
      out.push_back(0xfffd);
      // Steps over the lead byte alone, so the byte that broke the sequence is decoded afresh: E2
      // 41 42 gives U+FFFD, 'A', 'B'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

namespace {
struct Glyph {
  int advance = 0;  // whole pixels
  int left = 0;     // bitmap offset from the pen
  int top = 0;      // bitmap top above the baseline
  int width = 0;
  int rows = 0;
  std::vector<std::uint8_t> alpha;
};
}  // namespace

struct FreeTypeFont::Impl {
  FT_Library library = nullptr;
  // FreeType reads from this buffer without copying it, so it must stay unchanged while any face
  // is open.
  std::vector<FT_Byte> data;
  std::map<int, FT_Face> faces;  // by pixel size
  std::map<std::tuple<int, int, unsigned>, Glyph> glyphs;

  // Faces go before the library, because FT_Done_FreeType also destroys the faces it still owns.
  // The font bytes are released after this body has run.
  ~Impl() {
    for (auto& [px, f] : faces)
      FT_Done_Face(f);
    if (library) FT_Done_FreeType(library);
  }

  // Returns the face for the clamped size, opening it on first use. A failure gives null and is
  // not cached, so the next call tries again.
  FT_Face face(int px) {
    px = std::clamp(px, kMinTextPx, kMaxTextPx);
    auto it = faces.find(px);
    if (it != faces.end()) return it->second;
    FT_Face f = nullptr;
    if (FT_New_Memory_Face(library, data.data(), static_cast<FT_Long>(data.size()), 0, &f) != 0)
      return nullptr;
    FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(px));
    faces[px] = f;
    return f;
  }

  // The returned pointer stays valid as the cache grows, since map nodes do not move. A glyph that
  // fails to load is cached as an empty one with no advance.
  const Glyph* glyph(FT_Face f, int px, int style, unsigned index) {
    const auto key = std::make_tuple(px, style, index);
    auto it = glyphs.find(key);
    if (it != glyphs.end()) return &it->second;
    Glyph g;
    if (FT_Load_Glyph(f, index, FT_LOAD_DEFAULT) == 0) {
      FT_GlyphSlot slot = f->glyph;
      if (style & kFontBold) FT_GlyphSlot_Embolden(slot);
      if (style & kFontItalic) FT_GlyphSlot_Oblique(slot);
      // Advances are in 1/64 pixel and round to the nearest pixel: 480 (7.5 pixels) gives 8.
      // Reading it after the style changes includes the width that emboldening adds.
      g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
      if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
        const FT_Bitmap& b = slot->bitmap;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = static_cast<int>(b.width);
        g.rows = static_cast<int>(b.rows);
        g.alpha.resize(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.rows));
        // Rows in FreeType's bitmap lie `pitch` bytes apart, which can exceed the width; the copy
        // packs them tightly.
        for (int y = 0; y < g.rows; ++y)
          std::copy_n(b.buffer + static_cast<std::ptrdiff_t>(y) * b.pitch, g.width,
                      g.alpha.begin() + static_cast<std::ptrdiff_t>(y) * g.width);
      }
    }
    return &glyphs.emplace(key, std::move(g)).first->second;
  }

  // Calls fn(glyph, penX) for each character of `utf8`, kerning applied; returns the advance.
  template <class Fn>
  int walk(std::string_view utf8, int px, int style, Fn&& fn) {
    // Clamped here as well as in face(), so the glyph cache key names the size the face really
    // has.
    px = std::clamp(px, kMinTextPx, kMaxTextPx);
    FT_Face f = face(px);
    if (!f) return 0;
    const bool kerning = FT_HAS_KERNING(f);
    int pen = 0;
    unsigned previous = 0;
    for (char32_t cp : decodeUtf8(utf8)) {
      const unsigned index = FT_Get_Char_Index(f, cp);
      // Index 0 is the missing glyph, so no kerning is applied on either side of it.
      if (kerning && previous && index) {
        FT_Vector delta{};
        if (FT_Get_Kerning(f, previous, index, FT_KERNING_DEFAULT, &delta) == 0)
          pen += static_cast<int>(delta.x >> 6);
      }
      const Glyph* g = glyph(f, px, style, index);
      fn(*g, pen);
      pen += g->advance;
      previous = index;
    }
    return pen;
  }
};

FreeTypeFont::FreeTypeFont(std::unique_ptr<Impl> impl, std::filesystem::path file)
    : impl_(std::move(impl)), file_(std::move(file)) {}

FreeTypeFont::~FreeTypeFont() = default;

std::unique_ptr<FreeTypeFont> FreeTypeFont::open(const std::filesystem::path& file,
                                                 std::string& error) {
  auto impl = std::make_unique<Impl>();
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "the font " + file.string() + " cannot be read";
    return nullptr;
  }
  impl->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (FT_Init_FreeType(&impl->library) != 0) {
    // Keeps the destructor from closing a library that never started.
    impl->library = nullptr;
    error = "FreeType does not start";
    return nullptr;
  }
  // Opening one face now rejects a file that is not a font before any caller holds the object; the
  // face stays cached.
  if (!impl->face(14)) {
    error = "the font " + file.string() + " is not a font FreeType reads";
    return nullptr;
  }
  return std::unique_ptr<FreeTypeFont>(new FreeTypeFont(std::move(impl), file));
}

int FreeTypeFont::width(std::string_view utf8, int px, int style) {
  return impl_->walk(utf8, px, style, [](const Glyph&, int) {});
}

int FreeTypeFont::lineHeight(int px, int) {
  FT_Face f = impl_->face(px);
  // Rounds 1/64 pixels up, so 1025 gives 17 where 1024 gives 16. Without a face the pixel size
  // stands in.
  return f ? static_cast<int>((f->size->metrics.height + 63) >> 6) : px;
}

int FreeTypeFont::ascent(int px, int) {
  FT_Face f = impl_->face(px);
  return f ? static_cast<int>((f->size->metrics.ascender + 63) >> 6) : px;
}

GlyphBitmap FreeTypeFont::render(std::string_view utf8, int px, int style) {
  GlyphBitmap out;
  out.height = lineHeight(px, style);
  const int base = ascent(px, style);
  // First pass: how far the ink reaches.
  int right = 0;
  const int advance = impl_->walk(utf8, px, style, [&](const Glyph& g, int pen) {
    right = std::max(right, pen + g.left + g.width);
  });
  // If the last glyph starts at pen 14 with left 1 and width 8, its ink ends at 23, so an advance
  // of 20 still gives a bitmap 23 wide.
  out.width = std::max(advance, right);
  if (out.width <= 0) return out;
  out.alpha.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 0);
  impl_->walk(utf8, px, style, [&](const Glyph& g, int pen) {
    for (int y = 0; y < g.rows; ++y) {
      // Rows count downwards while `top` counts up from the baseline: with base 15 and top 11 the
      // glyph starts in row 4.
      const int row = base - g.top + y;
      if (row < 0 || row >= out.height) continue;
      for (int x = 0; x < g.width; ++x) {
        const int col = pen + g.left + x;
        if (col < 0 || col >= out.width) continue;
        std::uint8_t& d =
            out.alpha[static_cast<std::size_t>(row) * static_cast<std::size_t>(out.width) +
                      static_cast<std::size_t>(col)];
        // Where neighbouring glyphs overlap the stronger coverage wins, so a later glyph cannot
        // erase an earlier one.
        d = std::max(d, g.alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(g.width) +
                                static_cast<std::size_t>(x)]);
      }
    }
  });
  return out;
}

}  // namespace platform
