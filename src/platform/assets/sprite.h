#pragma once

#include <memory>
#include <string>

#include "platform/assets/texture.h"
#include "platform/core/asset.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace platform {

/// A rectangle of a texture in pixels, origin at the texture's top-left corner.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

/// What an image component shows: a rectangle of a texture, or a plain colour
/// (UI panels) when it has no texture.
class Sprite : public Asset {
  struct Key {
    explicit Key() = default;
  };

 public:
  static constexpr AssetKind kAssetKind = AssetKind::Sprite;

  /// A sprite over `rect` of `texture`, with its pivot as a fraction of the rect
  /// (0.5, 0.5 is the centre) and `pixelsPerUnit` texture pixels per world unit.
  /// Null with `error` set when the rect is empty or leaves the texture, or
  /// `pixelsPerUnit` is not a positive number.
  static std::unique_ptr<Sprite> fromTexture(std::string name, Texture& texture, PixelRect rect,
                                             Vec2 pivot, float pixelsPerUnit, std::string& error);
  /// A sprite covering all of `texture`; null when `pixelsPerUnit` is not a
  /// positive number.
  static std::unique_ptr<Sprite> wholeTexture(std::string name, Texture& texture, Vec2 pivot,
                                              float pixelsPerUnit);
  /// A plain-colour sprite (RGBA, each 0..1) without texture.
  static std::unique_ptr<Sprite> plainColor(std::string name, Vec4 color);

  /// Use the factory functions above; the key keeps the checks from being skipped.
  Sprite(Key, std::string name, Ref<Texture> texture, PixelRect rect, Vec2 pivot,
         float pixelsPerUnit, Vec4 color);
  AssetKind assetKind() const override { return kAssetKind; }

  /// The texture shown; absent for plain-colour sprites (and once the texture
  /// asset is gone).
  Texture* texture() const { return texture_.get(); }
  /// True for sprites made from a texture.
  bool hasTexture() const { return hasTexture_; }
  /// The texture rectangle in pixels (empty for plain-colour sprites).
  const PixelRect& rect() const { return rect_; }
  /// Pivot as a fraction of the rect, (0, 0) at its top-left corner.
  Vec2 pivot() const { return pivot_; }
  /// Texture pixels per world unit.
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  /// Size in world units: the rect divided by pixelsPerUnit.
  Vec2 size() const;
  /// Colour of a plain sprite; white for textured ones.
  Vec4 color() const { return color_; }
  /// Nine-slice border in texture pixels: left, bottom, right, top (all 0: not sliced).
  Vec4 border() const { return border_; }
  /// True when any side of the border is above 0.
  bool sliced() const { return border_.x > 0 || border_.y > 0 || border_.z > 0 || border_.w > 0; }
  /// Sets the border; false (and no change) when a side is negative or not a
  /// number, or the two sides of an axis together exceed the rect.
  bool setBorder(Vec4 border);

 private:
  Ref<Texture> texture_;
  bool hasTexture_ = false;
  PixelRect rect_;
  Vec2 pivot_{0.5f, 0.5f};
  float pixelsPerUnit_ = 100.0f;
  Vec4 color_{1.0f, 1.0f, 1.0f, 1.0f};
  Vec4 border_{0.0f};
};

}  // namespace platform
