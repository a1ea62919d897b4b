/*
 * Makes sprites, either over a checked rectangle of a texture or as a plain colour. The texture
 * factories funnel through one set of checks and return null on failure, while the plain-colour
 * path has nothing to check. Borders come later through a setter that tests them against the
 * stored rect.
 */
#include "platform/assets/sprite.h"

#include <cmath>
#include <cstdint>

namespace platform {

std::unique_ptr<Sprite> Sprite::fromTexture(std::string name, Texture& texture, PixelRect rect,
                                            Vec2 pivot, float pixelsPerUnit, std::string& error) {
  // 64-bit sums: a rect near INT_MAX must not wrap into range.
  const bool inside = rect.x >= 0 && rect.y >= 0 && rect.width > 0 && rect.height > 0 &&
                      std::int64_t{rect.x} + rect.width <= texture.width() &&
                      std::int64_t{rect.y} + rect.height <= texture.height();
  if (!inside) {
    error = "rect [" + std::to_string(rect.x) + ", " + std::to_string(rect.y) + ", " +
            std::to_string(rect.width) + ", " + std::to_string(rect.height) +
            "] is empty or leaves the " + std::to_string(texture.width()) + "x" +
            std::to_string(texture.height()) + " texture '" + texture.name + "'";
    return nullptr;
  }
  // The comparison is negated so that NaN fails too; a plain `<= 0` test would let it through.
  if (!(pixelsPerUnit > 0.0f) || !std::isfinite(pixelsPerUnit)) {
    error = "pixelsPerUnit must be a positive number";
    return nullptr;
  }
  if (!std::isfinite(pivot.x) || !std::isfinite(pivot.y)) {
    error = "pivot must be finite";
    return nullptr;
  }
  auto s = std::make_unique<Sprite>(Key{}, std::move(name), Ref<Texture>(&texture), rect, pivot,
                                    pixelsPerUnit, Vec4(1.0f));
  // Kept apart from the reference, so a textured sprite still reports its kind after the texture
  // is gone.
  s->hasTexture_ = true;
  return s;
}

std::unique_ptr<Sprite> Sprite::wholeTexture(std::string name, Texture& texture, Vec2 pivot,
                                             float pixelsPerUnit) {
  std::string error;
  return fromTexture(std::move(name), texture, {0, 0, texture.width(), texture.height()}, pivot,
                     pixelsPerUnit, error);
}

std::unique_ptr<Sprite> Sprite::plainColor(std::string name, Vec4 color) {
  return std::make_unique<Sprite>(Key{}, std::move(name), Ref<Texture>(), PixelRect{},
                                  Vec2(0.5f, 0.5f), 100.0f, color);
}

Sprite::Sprite(Key, std::string name, Ref<Texture> texture, PixelRect rect, Vec2 pivot,
               float pixelsPerUnit, Vec4 color)
    : Asset(std::move(name)),
      texture_(std::move(texture)),
      rect_(rect),
      pivot_(pivot),
      pixelsPerUnit_(pixelsPerUnit),
      color_(color) {}

// A 200x100 rect at 100 pixels per unit gives 2x1; a plain-colour sprite gives 0x0.
Vec2 Sprite::size() const {
  return Vec2(static_cast<float>(rect_.width), static_cast<float>(rect_.height)) / pixelsPerUnit_;
}

bool Sprite::setBorder(Vec4 b) {
  for (int i = 0; i < 4; ++i)
    if (!(b[i] >= 0.0f)) return false;
  // Left plus right is held to the width, bottom plus top to the height. A plain sprite has an
  // empty rect, so it accepts only an all-zero border.
  if (b.x + b.z > static_cast<float>(rect_.width) || b.y + b.w > static_cast<float>(rect_.height))
    return false;
  border_ = b;
  return true;
}

}  // namespace platform
