#include "platform/render/desktop/text_cache.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace platform {

namespace {

constexpr int kMinPx = 4;
constexpr int kMaxPx = 400;
constexpr std::uint64_t kKeepFrames = 180;

int styleOf(const TextRun& r) {
  return (r.bold ? TTF_STYLE_BOLD : 0) | (r.italic ? TTF_STYLE_ITALIC : 0);
}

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

}  // namespace

TextCache::TextCache(std::filesystem::path fontFile, Log& log)
    : fontFile_(std::move(fontFile)), log_(log) {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    log_.error(std::string("Text is not drawn: SDL_ttf does not start: ") + TTF_GetError());
    usable_ = false;
    return;
  }
  if (!font(14, 0)) usable_ = false;
}

TextCache::~TextCache() {
  for (auto& [key, p] : pieces_)
    glDeleteTextures(1, &p.texture);
  for (auto& [key, f] : fonts_)
    if (f) TTF_CloseFont(f);
}

TTF_Font* TextCache::font(int px, int style) {
  px = std::clamp(px, kMinPx, kMaxPx);
  auto it = fonts_.find({px, style});
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(fontFile_.c_str(), px);
  if (!f) {
    if (usable_)
      log_.error("Text is not drawn: the font " + fontFile_.string() +
                 " cannot be opened: " + TTF_GetError());
    usable_ = false;
  } else {
    TTF_SetFontStyle(f, style);
  }
  fonts_[{px, style}] = f;
  return f;
}

int TextCache::measure(const std::string& text, int px, int style) {
  TTF_Font* f = font(px, style);
  int w = 0, h = 0;
  if (!f || text.empty() || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return 0;
  return w;
}

const TextCache::Piece* TextCache::piece(const std::string& text, int px, int style) {
  px = std::clamp(px, kMinPx, kMaxPx);
  PieceKey key{text, px, style};
  auto it = pieces_.find(key);
  if (it != pieces_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  TTF_Font* f = font(px, style);
  if (!f) return nullptr;
  SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!s) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(s);
  if (!rgba) return nullptr;
  Piece p;
  p.width = rgba->w;
  p.height = rgba->h;
  p.lastUsed = frame_;
  glGenTextures(1, &p.texture);
  glBindTexture(GL_TEXTURE_2D, p.texture);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p.width, p.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               rgba->pixels);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  SDL_FreeSurface(rgba);
  return &pieces_.emplace(std::move(key), p).first->second;
}

void TextCache::layout(const DrawText& text, std::vector<PlacedText>& out) {
  if (!usable_) return;
  // Split runs into words, spaces and line breaks.
  std::vector<Word> words;
  for (const TextRun& run : text.runs) {
    const int px = std::clamp(static_cast<int>(std::lround(run.size * text.scale)), kMinPx, kMaxPx);
    const int style = styleOf(run);
    const Vec4 color = run.hasColor ? run.color : text.color;
    std::size_t i = 0;
    const std::string& s = run.text;
    while (i < s.size()) {
      Word w;
      w.px = px;
      w.style = style;
      w.color = color;
      if (s[i] == '\n') {
        w.newline = true;
        ++i;
      } else {
        const bool space = s[i] == ' ';
        std::size_t j = i;
        while (j < s.size() && s[j] != '\n' && (s[j] == ' ') == space)
          ++j;
        w.text = s.substr(i, j - i);
        w.space = space;
        i = j;
      }
      words.push_back(std::move(w));
    }
  }
  // Wrap to the rectangle's width.
  const float maxWidth = std::max(text.rect.size().x, 1.0f);
  std::vector<Line> lines(1);
  for (Word& w : words) {
    TTF_Font* f = font(w.px, w.style);
    const int lineHeight = f ? TTF_FontLineSkip(f) : w.px;
    if (w.newline) {
      if (lines.back().height == 0) lines.back().height = lineHeight;
      lines.emplace_back();
      continue;
    }
    w.width = measure(w.text, w.px, w.style);
    Line& line = lines.back();
    if (!w.space && line.width > 0 && line.width + w.width > maxWidth) {
      // Spaces at the end of a wrapped line take no room.
      while (!line.words.empty() && line.words.back().space) {
        line.width -= line.words.back().width;
        line.words.pop_back();
      }
      lines.emplace_back();
    }
    Line& into = lines.back();
    if (w.space && into.words.empty() && lines.size() > 1) continue;  // no leading spaces
    into.width += w.width;
    into.height = std::max(into.height, lineHeight);
    into.words.push_back(w);
  }
  int total = 0;
  for (const Line& l : lines)
    total += l.height;
  float top = text.rect.centre().y + static_cast<float>(total) * 0.5f;
  for (const Line& l : lines) {
    // Neighbouring words of one style become one piece: one texture, one draw.
    std::vector<Word> segments;
    for (const Word& w : l.words) {
      if (!segments.empty() && segments.back().px == w.px && segments.back().style == w.style &&
          segments.back().color == w.color) {
        segments.back().text += w.text;
        segments.back().width += w.width;
        segments.back().space = segments.back().space && w.space;
      } else {
        segments.push_back(w);
      }
    }
    float x = std::round(text.rect.centre().x - static_cast<float>(l.width) * 0.5f);
    const float lineTop = std::round(top);
    for (const Word& w : segments) {
      if (!w.space) {
        if (const Piece* p = piece(w.text, w.px, w.style)) {
          PlacedText placed;
          placed.texture = p->texture;
          // Words of different sizes on one line share their bottom edge.
          const float y0 = lineTop - static_cast<float>(l.height);
          placed.rect = UiRect{Vec2(x, y0), Vec2(x + static_cast<float>(p->width),
                                                 y0 + static_cast<float>(p->height))};
          placed.color = w.color;
          out.push_back(placed);
        }
      }
      x += static_cast<float>(w.width);
    }
    top -= static_cast<float>(l.height);
  }
}

void TextCache::endFrame() {
  ++frame_;
  for (auto it = pieces_.begin(); it != pieces_.end();) {
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      glDeleteTextures(1, &it->second.texture);
      it = pieces_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace platform
