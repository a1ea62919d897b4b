#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

/// Largest width or height, in pixels, a decoded image may declare.
inline constexpr int kMaxBitmapSide = 16384;
/// Largest pixel count a decoded image may declare (256 MiB of RGBA).
inline constexpr std::int64_t kMaxBitmapPixels = std::int64_t{1} << 26;

/// A decoded image: RGBA8 pixels, rows top to bottom without padding, so
/// `pixels.size() == width * height * 4`.
struct Bitmap {
  /// Pixels per row.
  int width = 0;
  /// Rows.
  int height = 0;
  /// RGBA8, four bytes per pixel.
  std::vector<std::uint8_t> pixels;
};

/// Decodes a JPEG file's bytes into RGBA8 at its full declared size. Nullopt with
/// `error` set for empty, non-JPEG, truncated or corrupt data, and for images
/// whose declared size is zero or beyond kMaxBitmapSide / kMaxBitmapPixels.
std::optional<Bitmap> decodeJpeg(std::span<const std::uint8_t> jpeg, std::string& error);

}  // namespace platform
