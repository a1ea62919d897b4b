/*
 * Turns text commands into textured rectangles, keeping work at two levels. `layout` first looks
 * for a placement of the same command from this frame or the one before; failing that it lays the
 * text out and asks `piece` for each part, which is rasterised and added to the atlas only when
 * its text, pixel size and style are not yet held. Both levels age by `frame_`, which moves only
 * in `endFrame`, so that has to be called once per frame.
 */
#include "platform/render/desktop/text_cache.h"

#include <algorithm>

#include "platform/core/log.h"

namespace platform {

namespace {
constexpr std::uint64_t kKeepFrames = 180;
}  // namespace

TextCache::TextCache(std::filesystem::path fontFile, Log& log, GlUiAtlas& atlas) : atlas_(atlas) {
  std::string error;
  font_ = FreeTypeFont::open(fontFile, error);
  if (!font_) log.error("Text is not drawn: " + error);
}

// The atlas ages out only sprites by itself; text images stay in it until released, here or in
// `endFrame`.
TextCache::~TextCache() {
  for (auto& [key, p] : pieces_)
    atlas_.release(p.image);
}

TextCache::Piece* TextCache::piece(const std::string& text, int px, int style) {
  PieceKey key{text, px, style};
  auto it = pieces_.find(key);
  if (it != pieces_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  const GlyphBitmap bitmap = font_->render(text, px, style);
  // Nothing is stored for an empty bitmap; the caller skips the piece.
  if (bitmap.width <= 0 || bitmap.height <= 0) return nullptr;
  Piece p;
  p.width = bitmap.width;
  p.height = bitmap.height;
  p.lastUsed = frame_;
  p.image = atlas_.addCoverage(bitmap.width, bitmap.height, bitmap.alpha.data());
  if (!p.image) return nullptr;
  // Placements keep this pointer: a std::map element stays put while others are added or erased.
  return &pieces_.emplace(std::move(key), p).first->second;
}

void TextCache::locate(PlacedText& placed, const Piece& piece) const {
  const AtlasSlot s = atlas_.slot(piece.image);
  placed.texture = s.texture;
  placed.uv0 = s.uv0;
  placed.uv1 = s.uv1;
}

namespace {

// The run counts are compared before the loop, so indexing `b.runs` stays in range.
bool sameText(const DrawText& a, const DrawText& b) {
  if (!(a.rect == b.rect) || a.anchor != b.anchor || a.color != b.color || a.scale != b.scale ||
      a.runs.size() != b.runs.size())
    return false;
  for (std::size_t i = 0; i < a.runs.size(); ++i) {
    const TextRun &x = a.runs[i], &y = b.runs[i];
    if (x.text != y.text || x.size != y.size || x.bold != y.bold || x.italic != y.italic ||
        x.color != y.color || x.hasColor != y.hasColor)
      return false;
  }
  return true;
}

}  // namespace

void TextCache::layout(const DrawText& text, std::vector<PlacedText>& out) {
  if (!font_) return;
  // The key is only an address, which another command may come to use, so the text itself is
  // compared below before anything is reused.
  Placement& p = placements_[&text];
  // Its pieces live while it is used (see endFrame), so a placement of the frame before
  // still names live textures.
  if (p.lastUsed + 1 >= frame_ && !p.placed.empty() && sameText(p.text, text)) {
    p.lastUsed = frame_;
    for (std::size_t i = 0; i < p.pieces.size(); ++i) {
      p.pieces[i]->lastUsed = frame_;
      locate(p.placed[i], *p.pieces[i]);
    }
    out.insert(out.end(), p.placed.begin(), p.placed.end());
    return;
  }
  p.text = text;
  p.placed.clear();
  p.pieces.clear();
  p.lastUsed = frame_;
  const TextBlock block =
      layoutText(text.runs, text.scale, text.color, text.rect, text.anchor, *font_);
  for (const PlacedPiece& pp : block.pieces) {
    Piece* piece = this->piece(pp.text, pp.px, pp.style);
    if (!piece) continue;
    // Pieces of different sizes on one line share their bottom edge.
    const float y0 = pp.topLeft.y - static_cast<float>(pp.lineHeight);
    // With y upwards, a top of 100 and a line height of 20 put the bottom at 80; a piece 16 high
    // then covers 80 to 96.
    PlacedText placed;
    placed.rect =
        UiRect{Vec2(pp.topLeft.x, y0), Vec2(pp.topLeft.x + static_cast<float>(piece->width),
                                            y0 + static_cast<float>(piece->height))};
    placed.color = pp.color;
    locate(placed, *piece);
    p.placed.push_back(placed);
    p.pieces.push_back(piece);
  }
  // A piece placed later in the command may have moved the earlier ones (a page packed again).
  for (std::size_t i = 0; i < p.pieces.size(); ++i)
    locate(p.placed[i], *p.pieces[i]);
  out.insert(out.end(), p.placed.begin(), p.placed.end());
}

void TextCache::endFrame() {
  ++frame_;
  // A placement goes with the pieces it keeps alive, at the same age.
  std::erase_if(placements_,
                [this](const auto& e) { return frame_ - e.second.lastUsed > kKeepFrames; });
  for (auto it = pieces_.begin(); it != pieces_.end();) {
    // A piece last used in frame 10 is kept through frame 190 and released when `frame_` reaches
    // 191.
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      atlas_.release(it->second.image);
      it = pieces_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace platform
