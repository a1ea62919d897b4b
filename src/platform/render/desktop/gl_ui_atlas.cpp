#include "platform/render/desktop/gl_ui_atlas.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>

#include "platform/assets/texture.h"
#include "platform/render/desktop/gl_program.h"

namespace platform {

namespace {

// A texture for `width` by `height` RGBA texels sampled as a lone text piece was: linear,
// clamped to its edge, no mipmaps.
unsigned uploadCoverageTexture(int width, int height, const std::uint8_t* rgba) {
  TextureSampling lone;
  lone.mipmaps = MipmapMode::None;
  const GLuint id = uploadRgbaTexture(width, height, rgba, lone);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return id;
}

}  // namespace

GlUiAtlas::GlUiAtlas(int pageSize) {
  GLint most = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
  size_ = std::clamp(pageSize / kSpriteBorder * kSpriteBorder, kSpriteBorder * 4,
                     std::max(static_cast<int>(most), kSpriteBorder * 4));
  entries_.reserve(256);
  order_.reserve(256);
}

GlUiAtlas::~GlUiAtlas() {
  for (const Page& p : pages_)
    glDeleteTextures(1, &p.texture);
  for (const Entry& e : entries_)
    if (e.live && e.own) glDeleteTextures(1, &e.own);
  for (unsigned t : retired_)
    glDeleteTextures(1, &t);
}

GlUiAtlas::Id GlUiAtlas::newEntry() {
  Id id;
  if (!freeIds_.empty()) {
    id = freeIds_.back();
    freeIds_.pop_back();
  } else {
    entries_.emplace_back();
    id = static_cast<Id>(entries_.size());
  }
  Entry& e = entries_[id - 1];
  e = Entry{};
  e.live = true;
  e.lastUsed = frame_;
  return id;
}

AtlasSlot GlUiAtlas::white() {
  if (!white_) {
    const std::uint8_t opaque[4] = {255, 255, 255, 255};
    white_ = addCoverage(2, 2, opaque);
  }
  AtlasSlot s = slot(white_);
  s.uv0 = s.uv1 = (s.uv0 + s.uv1) * 0.5f;
  return s;
}

AtlasSlot GlUiAtlas::sprite(const Texture& t) {
  if (auto it = sprites_.find(&t); it != sprites_.end()) {
    entries_[it->second - 1].lastUsed = frame_;
    return slot(it->second);
  }
  const Id id = newEntry();
  Entry& e = entries_[id - 1];
  e.sprite = &t;
  e.width = t.width();
  e.height = t.height();
  if (e.width % kSpriteBorder != 0 || e.height % kSpriteBorder != 0 || e.width > kMaxSpriteSide ||
      e.height > kMaxSpriteSide) {
    e.own = uploadRgbaTexture(e.width, e.height, t.pixels().data());
  } else {
    e.pad = kSpriteBorder;
    place(id);
  }
  sprites_.emplace(&t, id);
  return slot(id);
}

void GlUiAtlas::makeSpriteLevels(Entry& e, const Texture& t) {
  // The image's mipmaps, each texel the mean of the four under it (a 2x2 box, as the
  // driver's own mipmaps of an even-sided texture are), made here: reading the driver's back
  // races with their making on Mesa's software driver.
  std::vector<std::uint8_t> level = t.pixels(), next;
  e.levels.resize(kMipLevels + 1);
  for (int k = 0; k <= kMipLevels; ++k) {
    const int w = e.width >> k, h = e.height >> k, b = kSpriteBorder >> k;
    // The cell repeats the image into its border, as the repeating texture wrapped.
    const int cw = w + 2 * b, ch = h + 2 * b;
    std::vector<std::uint8_t>& cell = e.levels[static_cast<std::size_t>(k)];
    cell.resize(static_cast<std::size_t>(cw) * ch * 4);
    for (int y = 0; y < ch; ++y) {
      const int sy = ((y - b) % h + h) % h;
      for (int x = 0; x < cw; ++x) {
        const int sx = ((x - b) % w + w) % w;
        std::copy_n(level.data() + (static_cast<std::size_t>(sy) * w + sx) * 4, 4,
                    cell.data() + (static_cast<std::size_t>(y) * cw + x) * 4);
      }
    }
    if (k == kMipLevels) break;
    next.resize(static_cast<std::size_t>(w / 2) * (h / 2) * 4);
    for (int y = 0; y < h / 2; ++y)
      for (int x = 0; x < w / 2; ++x)
        for (int c = 0; c < 4; ++c) {
          auto at = [&](int dx, int dy) {
            return static_cast<int>(
                level[(static_cast<std::size_t>(2 * y + dy) * w + 2 * x + dx) * 4 + c]);
          };
          next[(static_cast<std::size_t>(y) * (w / 2) + x) * 4 + c] =
              static_cast<std::uint8_t>((at(0, 0) + at(1, 0) + at(0, 1) + at(1, 1) + 2) / 4);
        }
    level.swap(next);
  }
}

GlUiAtlas::Id GlUiAtlas::addCoverage(int width, int height, const std::uint8_t* alpha) {
  if (width <= 0 || height <= 0 || !alpha) return 0;
  const Id id = newEntry();
  Entry& e = entries_[id - 1];
  e.width = width;
  e.height = height;
  const bool own = width + 2 > size_ || height + 2 > size_;
  e.pad = own ? 0 : 1;
  const int cw = width + 2 * e.pad, ch = height + 2 * e.pad;
  e.levels.resize(1);
  std::vector<std::uint8_t>& cell = e.levels[0];
  cell.assign(static_cast<std::size_t>(cw) * ch * 4, 255);
  // The padding copies the edge next to it, as clamping to the edge samples.
  for (int y = 0; y < ch; ++y) {
    const int sy = std::clamp(y - e.pad, 0, height - 1);
    for (int x = 0; x < cw; ++x) {
      const int sx = std::clamp(x - e.pad, 0, width - 1);
      cell[(static_cast<std::size_t>(y) * cw + x) * 4 + 3] =
          alpha[static_cast<std::size_t>(sy) * width + sx];
    }
  }
  if (own) {
    e.own = uploadCoverageTexture(width, height, cell.data());
    e.levels.clear();
  } else {
    place(id);
  }
  return id;
}

void GlUiAtlas::release(Id id) {
  if (id == 0 || id > entries_.size() || !entries_[id - 1].live) return;
  Entry& e = entries_[id - 1];
  if (e.own) {
    glDeleteTextures(1, &e.own);
  } else if (e.page >= 0) {
    Page& p = pages_[static_cast<std::size_t>(e.page)];
    std::erase(p.entries, id);
    p.freed = true;
  }
  if (e.sprite) sprites_.erase(e.sprite);
  if (id == white_) white_ = 0;
  e = Entry{};
  freeIds_.push_back(id);
}

AtlasSlot GlUiAtlas::slot(Id id) const {
  if (id == 0 || id > entries_.size() || !entries_[id - 1].live) return {};
  const Entry& e = entries_[id - 1];
  if (e.page < 0) return {e.own, Vec2(0.0f), Vec2(1.0f)};
  const float s = static_cast<float>(size_);
  const Vec2 corner(static_cast<float>(e.cell.x + e.pad), static_cast<float>(e.cell.y + e.pad));
  return {pages_[static_cast<std::size_t>(e.page)].texture, corner / s,
          (corner + Vec2(static_cast<float>(e.width), static_cast<float>(e.height))) / s};
}

void GlUiAtlas::endFrame() {
  ++frame_;
  for (unsigned t : retired_)
    glDeleteTextures(1, &t);
  retired_.clear();
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    if (e.live && e.sprite && frame_ - e.lastUsed > kKeepFrames) release(static_cast<Id>(i + 1));
  }
}

void GlUiAtlas::place(Id id) {
  const int count = pages();
  for (int p = 0; p < count; ++p)
    if (tryPlace(p, id)) return;
  // Full: pages that have let images go are packed again with what they still hold.
  for (int p = 0; p < count; ++p) {
    if (!pages_[static_cast<std::size_t>(p)].freed) continue;
    repack(p);
    if (tryPlace(p, id)) return;
  }
  openPage();
  tryPlace(pages() - 1, id);
}

bool GlUiAtlas::tryPlace(int page, Id id) {
  Entry& e = entries_[id - 1];
  const int align = e.pad == kSpriteBorder ? kSpriteBorder : 1;
  Page& p = pages_[static_cast<std::size_t>(page)];
  const auto r = p.packer.place(e.width + 2 * e.pad, e.height + 2 * e.pad, align);
  if (!r) return false;
  e.cell = *r;
  e.page = page;
  p.entries.push_back(id);
  // A sprite's levels are made again from its texture when it moves, not kept.
  if (e.sprite && e.levels.empty()) makeSpriteLevels(e, *e.sprite);
  upload(e);
  if (e.sprite) e.levels = {};
  return true;
}

namespace {

// An empty page texture of `size` squared with `levels` mip levels beyond the first, all
// transparent.
unsigned newPageTexture(int size, int levels) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  const std::vector<std::uint8_t> clear(static_cast<std::size_t>(size) * size * 4, 0);
  for (int k = 0; k <= levels; ++k)
    glTexImage2D(GL_TEXTURE_2D, k, GL_RGBA8, size >> k, size >> k, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 clear.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return id;
}

}  // namespace

void GlUiAtlas::openPage() {
  Page p{newPageTexture(size_, kMipLevels), ShelfPacker(size_), {}, false};
  p.entries.reserve(128);
  pages_.push_back(std::move(p));
}

void GlUiAtlas::repack(int page) {
  ++repacks_;
  Page& p = pages_[static_cast<std::size_t>(page)];
  order_.assign(p.entries.begin(), p.entries.end());
  // Tallest first, then oldest: the same images always land in the same places.
  std::sort(order_.begin(), order_.end(), [this](Id a, Id b) {
    const Entry &x = entries_[a - 1], &y = entries_[b - 1];
    if (x.cell.height != y.cell.height) return x.cell.height > y.cell.height;
    return a < b;
  });
  // Quads queued with the old texture still draw from it: it goes at the frame's end.
  retired_.push_back(p.texture);
  p.texture = newPageTexture(size_, kMipLevels);
  p.packer.clear();
  p.entries.clear();
  p.freed = false;
  for (const Id id : order_) {
    if (tryPlace(page, id)) continue;
    // Packed in another order it may not fit again: another page takes it.
    bool placed = false;
    for (int q = 0; q < pages() && !placed; ++q)
      placed = q != page && tryPlace(q, id);
    if (!placed) {
      openPage();
      tryPlace(pages() - 1, id);
    }
  }
}

void GlUiAtlas::upload(const Entry& e) const {
  glBindTexture(GL_TEXTURE_2D, pages_[static_cast<std::size_t>(e.page)].texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (std::size_t k = 0; k < e.levels.size(); ++k)
    glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(k), e.cell.x >> k, e.cell.y >> k,
                    e.cell.width >> k, e.cell.height >> k, GL_RGBA, GL_UNSIGNED_BYTE,
                    e.levels[k].data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

}  // namespace platform
