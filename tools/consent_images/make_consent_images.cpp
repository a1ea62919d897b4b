// Draws the consent screens and the splash the first scene shows: "ConsentS1.jpg"
// (the box unticked), "ConsentS2.jpg" (ticked) and "UserSplash.jpg", as 1280x720
// JPEGs with text set in a TrueType font. The layout is in the consent scene's
// reference pixels (1920x1080, origin at the centre, y up), so that the scene's
// buttons (tools/gen_consent.py) sit on the places drawn for them.
//
//   make_consent_images OUT_DIR [FONT_DIR]
//
// FONT_DIR holds DejaVuSans.ttf and DejaVuSans-Bold.ttf (default: the system's
// DejaVu folder). The output is the same for the same fonts.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr double kScale = kWidth / 1920.0;  // image pixels per reference pixel

struct Rgb {
  double r, g, b;
};

Rgb mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Reference coordinates to image pixels.
double px(double refX) {
  return (refX + 960.0) * kScale;
}
double py(double refY) {
  return (540.0 - refY) * kScale;
}

class Canvas {
 public:
  Canvas() : pixels_(kWidth * kHeight * 3, 0) {}

  void blend(int x, int y, Rgb c, double alpha) {
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight || alpha <= 0.0) return;
    alpha = std::min(alpha, 1.0);
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * kWidth + x) * 3];
    const double in[3] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; ++i)
      p[i] = static_cast<std::uint8_t>(
          std::lround(p[i] * (1.0 - alpha) + std::clamp(in[i], 0.0, 1.0) * 255.0 * alpha));
  }

  void verticalGradient(Rgb top, Rgb bottom) {
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        blend(x, y, mix(top, bottom, static_cast<double>(y) / (kHeight - 1)), 1.0);
  }

  // A rectangle with rounded corners, in reference pixels (centre and size), with
  // an anti-aliased edge; `border` > 0 draws only the outline of that width.
  void roundRect(double cx, double cy, double w, double h, double radius, Rgb c, double alpha,
                 double border = 0.0) {
    const double x0 = px(cx - w / 2), x1 = px(cx + w / 2);
    const double y0 = py(cy + h / 2), y1 = py(cy - h / 2);
    const double r = radius * kScale, b = border * kScale;
    for (int y = static_cast<int>(y0) - 1; y <= static_cast<int>(y1) + 1; ++y)
      for (int x = static_cast<int>(x0) - 1; x <= static_cast<int>(x1) + 1; ++x) {
        const double fx = x + 0.5, fy = y + 0.5;
        // Signed distance to the rounded rectangle.
        const double qx = std::abs(fx - (x0 + x1) / 2) - ((x1 - x0) / 2 - r);
        const double qy = std::abs(fy - (y0 + y1) / 2) - ((y1 - y0) / 2 - r);
        const double d =
            std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
        double cover = std::clamp(0.5 - d, 0.0, 1.0);
        if (b > 0.0) cover = std::min(cover, std::clamp(d + b + 0.5, 0.0, 1.0));
        blend(x, y, c, cover * alpha);
      }
  }

  void circle(double cx, double cy, double radius, Rgb c, double alpha) {
    const double x = px(cx), y = py(cy), r = radius * kScale;
    for (int j = static_cast<int>(y - r) - 1; j <= static_cast<int>(y + r) + 1; ++j)
      for (int i = static_cast<int>(x - r) - 1; i <= static_cast<int>(x + r) + 1; ++i) {
        const double d = std::hypot(i + 0.5 - x, j + 0.5 - y) - r;
        blend(i, j, c, std::clamp(0.5 - d, 0.0, 1.0) * alpha);
      }
  }

  // A thick line between two reference points.
  void line(double ax, double ay, double bx, double by, double width, Rgb c) {
    const double x0 = px(ax), y0 = py(ay), x1 = px(bx), y1 = py(by), hw = width * kScale / 2;
    const int minX = static_cast<int>(std::min(x0, x1) - hw) - 1;
    const int maxX = static_cast<int>(std::max(x0, x1) + hw) + 1;
    const int minY = static_cast<int>(std::min(y0, y1) - hw) - 1;
    const int maxY = static_cast<int>(std::max(y0, y1) + hw) + 1;
    const double len2 = (x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0);
    for (int j = minY; j <= maxY; ++j)
      for (int i = minX; i <= maxX; ++i) {
        const double fx = i + 0.5, fy = j + 0.5;
        const double t =
            std::clamp(((fx - x0) * (x1 - x0) + (fy - y0) * (y1 - y0)) / len2, 0.0, 1.0);
        const double d = std::hypot(fx - (x0 + t * (x1 - x0)), fy - (y0 + t * (y1 - y0))) - hw;
        blend(i, j, c, std::clamp(0.5 - d, 0.0, 1.0));
      }
  }

  void writeJpeg(const std::filesystem::path& file) const {
    tjhandle h = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    if (tjCompress2(h, pixels_.data(), kWidth, 0, kHeight, TJPF_RGB, &out, &size, TJSAMP_420, 88,
                    TJFLAG_ACCURATEDCT) != 0) {
      const std::string why = tjGetErrorStr2(h);
      tjDestroy(h);
      throw std::runtime_error("cannot encode " + file.string() + ": " + why);
    }
    std::ofstream f(file, std::ios::binary);
    f.write(reinterpret_cast<const char*>(out), static_cast<std::streamsize>(size));
    tjFree(out);
    tjDestroy(h);
    if (!f) throw std::runtime_error("cannot write " + file.string());
  }

 private:
  std::vector<std::uint8_t> pixels_;
};

// UTF-8 to code points (the texts here are well-formed).
std::u32string decode(const std::string& s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c & 0xe0) == 0xc0 ? 2 : (c & 0xf0) == 0xe0 ? 3 : 4;
    char32_t cp = len == 1 ? c : len == 2 ? c & 0x1f : len == 3 ? c & 0x0f : c & 0x07;
    for (int k = 1; k < len; ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
    out.push_back(cp);
    i += static_cast<std::size_t>(len);
  }
  return out;
}

class Font {
 public:
  Font(FT_Library lib, const std::filesystem::path& file) {
    if (FT_New_Face(lib, file.c_str(), 0, &face_) != 0)
      throw std::runtime_error("cannot open the font " + file.string());
  }
  ~Font() { FT_Done_Face(face_); }
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Width in image pixels of `text` at `size` reference pixels.
  double width(const std::string& text, double size) {
    setSize(size);
    double w = 0;
    for (char32_t cp : decode(text)) {
      FT_Load_Char(face_, cp, FT_LOAD_DEFAULT);
      w += face_->glyph->advance.x / 64.0;
    }
    return w;
  }

  // Draws `text` with its baseline at reference y `baseline`, starting at reference x
  // `left` (align 0), centred on it (align 1) or ending at it (align 2).
  void draw(Canvas& canvas, const std::string& text, double left, double baseline, double size,
            Rgb color, int align = 0) {
    double x = px(left);
    if (align == 1) x -= width(text, size) / 2;
    if (align == 2) x -= width(text, size);
    setSize(size);
    const double y = py(baseline);
    for (char32_t cp : decode(text)) {
      if (FT_Load_Char(face_, cp, FT_LOAD_RENDER) != 0) continue;
      const FT_GlyphSlot g = face_->glyph;
      const int ox = static_cast<int>(std::lround(x)) + g->bitmap_left;
      const int oy = static_cast<int>(std::lround(y)) - g->bitmap_top;
      for (unsigned r = 0; r < g->bitmap.rows; ++r)
        for (unsigned c = 0; c < g->bitmap.width; ++c)
          canvas.blend(ox + static_cast<int>(c), oy + static_cast<int>(r), color,
                       g->bitmap.buffer[r * static_cast<unsigned>(g->bitmap.pitch) + c] / 255.0);
      x += g->advance.x / 64.0;
    }
  }

  // Draws `text` wrapped into lines of at most `maxWidth` reference pixels; returns
  // the baseline of the line after the last.
  double paragraph(Canvas& canvas, const std::string& text, double left, double baseline,
                   double maxWidth, double size, Rgb color, double lineGap = 1.35) {
    std::istringstream words(text);
    std::string word, lineText;
    auto flush = [&] {
      draw(canvas, lineText, left, baseline, size, color);
      baseline -= size * lineGap;
      lineText.clear();
    };
    while (words >> word) {
      const std::string tryLine = lineText.empty() ? word : lineText + " " + word;
      if (!lineText.empty() && width(tryLine, size) > maxWidth * kScale) flush();
      lineText = lineText.empty() ? word : lineText + " " + word;
    }
    if (!lineText.empty()) flush();
    return baseline;
  }

 private:
  void setSize(double refSize) {
    FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(std::lround(refSize * kScale)));
  }
  FT_Face face_ = nullptr;
};

const Rgb kInk{0.93, 0.95, 1.0};
const Rgb kMuted{0.70, 0.76, 0.88};
const Rgb kAccent{0.36, 0.78, 0.45};
const Rgb kPanel{0.08, 0.11, 0.19};

// The consent screen. The scene places its tick box at (-700, -250), 100x100, its
// OK button at (650, -420), 320x110 and its privacy button at (-560, -420), 420x90.
void consentScreen(Canvas& c, Font& regular, Font& bold, bool ticked) {
  c.verticalGradient({0.05, 0.08, 0.16}, {0.10, 0.16, 0.30});
  c.roundRect(0, 0, 1800, 1000, 36, kPanel, 0.92);
  c.roundRect(0, 0, 1800, 1000, 36, {0.30, 0.42, 0.70}, 1.0, 4);
  bold.draw(c, "Before you play", -800, 380, 76, kInk);
  regular.draw(c, "robocity asks for your consent once", -800, 315, 36, kMuted);
  double y = 235;
  const char* paragraphs[] = {
      "Your progress, your coins and your settings are kept on this device only. "
      "We do not ask for your name, your e-mail address or your location.",
      "The game shows adverts, which pay for it. With your consent the advert "
      "service may use an advertising identifier of this device to choose adverts "
      "that suit you and to count how often they are seen.",
      "Anonymous game statistics (which missions are started, won or lost) help us "
      "make the game better. You can withdraw your consent at any time from the "
      "privacy panel of the main menu.",
  };
  for (const char* p : paragraphs)
    y = regular.paragraph(c, p, -800, y, 1600, 38, kInk) - 18;
  const Rgb caption = ticked ? kAccent : kInk;
  bold.draw(c, "I agree to the privacy policy and to personalised adverts", -620, -265, 42,
            caption);
  regular.draw(c, ticked ? "Thank you. Press OK to continue." : "Tick the box, then press OK.",
               -620, -320, 32, kMuted);
  // Soft shadows under the places of the scene's controls.
  c.roundRect(-700, -258, 116, 116, 18, {0, 0, 0}, 0.35);
  c.roundRect(650, -428, 336, 126, 26, {0, 0, 0}, 0.35);
  c.roundRect(-560, -428, 436, 106, 26, {0, 0, 0}, 0.35);
  // The box itself, so the image reads right even before the scene draws over it.
  c.roundRect(-700, -250, 100, 100, 14, ticked ? kAccent : Rgb{0.9, 0.92, 0.96}, 1.0);
  if (ticked) {
    c.line(-735, -250, -710, -280, 14, {1, 1, 1});
    c.line(-710, -280, -662, -215, 14, {1, 1, 1});
  }
  c.roundRect(650, -420, 320, 110, 22, ticked ? kAccent : Rgb{0.2, 0.45, 0.8}, 1.0);
  bold.draw(c, "OK", 650, -438, 52, {1, 1, 1}, 1);
  c.roundRect(-560, -420, 420, 90, 22, {0.22, 0.28, 0.42}, 1.0);
  regular.draw(c, "Privacy policy", -560, -435, 40, kInk, 1);
}

void robot(Canvas& c, double x, double y, double s) {
  const Rgb metal{0.78, 0.82, 0.90}, dark{0.25, 0.30, 0.40}, glow{0.35, 0.85, 1.0};
  c.roundRect(x, y + 250 * s, 190 * s, 150 * s, 30 * s, metal, 1.0);  // head
  c.circle(x - 45 * s, y + 260 * s, 22 * s, glow, 1.0);               // eyes
  c.circle(x + 45 * s, y + 260 * s, 22 * s, glow, 1.0);
  c.line(x, y + 325 * s, x, y + 380 * s, 10 * s, metal);  // antenna
  c.circle(x, y + 390 * s, 16 * s, {1.0, 0.45, 0.3}, 1.0);
  c.roundRect(x, y + 40 * s, 300 * s, 240 * s, 40 * s, metal, 1.0);  // body
  c.roundRect(x, y + 40 * s, 150 * s, 90 * s, 20 * s, dark, 1.0);
  c.circle(x, y + 40 * s, 28 * s, glow, 1.0);
  c.roundRect(x - 200 * s, y + 40 * s, 70 * s, 230 * s, 30 * s, metal, 1.0);  // arms
  c.roundRect(x + 200 * s, y + 40 * s, 70 * s, 230 * s, 30 * s, metal, 1.0);
  c.roundRect(x - 80 * s, y - 170 * s, 90 * s, 190 * s, 26 * s, dark, 1.0);  // legs
  c.roundRect(x + 80 * s, y - 170 * s, 90 * s, 190 * s, 26 * s, dark, 1.0);
  c.circle(x - 80 * s, y - 270 * s, 50 * s, {0.1, 0.1, 0.12}, 1.0);  // wheels for feet
  c.circle(x + 80 * s, y - 270 * s, 50 * s, {0.1, 0.1, 0.12}, 1.0);
}

void splashScreen(Canvas& c, Font& regular, Font& bold) {
  c.verticalGradient({0.98, 0.55, 0.25}, {0.22, 0.10, 0.35});
  c.circle(60, -160, 240, {1.0, 0.85, 0.45}, 0.9);  // the sun going down
  // The city: rows of towers in two shades, with lit windows.
  for (int layer = 0; layer < 2; ++layer) {
    const Rgb shade = layer == 0 ? Rgb{0.20, 0.12, 0.30} : Rgb{0.09, 0.06, 0.15};
    for (int i = 0; i < 14; ++i) {
      const double w = 110 + (i * 37 + layer * 53) % 70;
      const double h = 220 + ((i * 97 + layer * 41) % 9) * 45 - layer * 90;
      const double x = -960 + i * 150 + layer * 60;
      c.roundRect(x, -540 + h / 2, w, h, 4, shade, 1.0);
      if (layer == 1)
        for (double wy = -520; wy < -540 + h - 40; wy += 60)
          for (double wx = x - w / 2 + 22; wx < x + w / 2 - 20; wx += 34)
            if ((static_cast<int>(wx * 7 + wy * 3) & 3) == 0)
              c.roundRect(wx, wy, 14, 22, 2, {1.0, 0.85, 0.45}, 0.85);
    }
  }
  c.roundRect(0, -520, 1920, 40, 0, {0.05, 0.04, 0.08}, 1.0);  // the street
  robot(c, -560, -200, 0.85);
  bold.draw(c, "ROBOCITY", 300, 200, 170, {1, 1, 1}, 1);
  regular.draw(c, "Robot. Car. Bike. Helicopter. Plane.", 300, 100, 48, {1.0, 0.93, 0.85}, 1);
  regular.draw(c, "Loading…", 300, -420, 44, {1, 1, 1}, 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: make_consent_images OUT_DIR [FONT_DIR]\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  const std::filesystem::path fonts = argc > 2 ? argv[2] : "/usr/share/fonts/truetype/dejavu";
  try {
    std::filesystem::create_directories(out);
    FT_Library lib;
    if (FT_Init_FreeType(&lib) != 0) throw std::runtime_error("FreeType does not start");
    {
      Font regular(lib, fonts / "DejaVuSans.ttf");
      Font bold(lib, fonts / "DejaVuSans-Bold.ttf");
      for (bool ticked : {false, true}) {
        Canvas c;
        consentScreen(c, regular, bold, ticked);
        c.writeJpeg(out / (ticked ? "ConsentS2.jpg" : "ConsentS1.jpg"));
      }
      Canvas splash;
      splashScreen(splash, regular, bold);
      splash.writeJpeg(out / "UserSplash.jpg");
    }
    FT_Done_FreeType(lib);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_consent_images: %s\n", e.what());
    return 1;
  }
  return 0;
}
