#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/assets/bitmap.h"
#include "platform/core/asset.h"

namespace platform {

/// A decoded image kept as an asset, for sprites to show parts of.
class Texture : public Asset {
 public:
  static constexpr AssetKind kAssetKind = AssetKind::Texture;

  /// Takes the pixels of `bitmap`; throws PlatformError when it is empty or its
  /// pixel buffer does not hold exactly width * height RGBA8 pixels.
  Texture(std::string name, Bitmap bitmap);
  AssetKind assetKind() const override { return kAssetKind; }

  /// Width in pixels.
  int width() const { return bitmap_.width; }
  /// Height in pixels.
  int height() const { return bitmap_.height; }
  /// RGBA8 pixels, rows top to bottom.
  const std::vector<std::uint8_t>& pixels() const { return bitmap_.pixels; }

 private:
  Bitmap bitmap_;
};

}  // namespace platform
