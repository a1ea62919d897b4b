#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "platform/assets/bitmap.h"

namespace platform {

/// Writes `image` (RGBA8, rows top to bottom) as a PNG file; false with `error` set when the
/// image is empty or malformed or the file cannot be written. A partly written file is
/// removed.
bool writePng(const std::filesystem::path& file, const Bitmap& image, std::string& error);

/// Decodes a PNG image held in memory into RGBA8 (any bit depth, colour type and interlacing
/// is converted). The declared size is checked against `maxSide` (and kMaxBitmapSide,
/// kMaxBitmapPixels) before any pixel is allocated. Nullopt with `error` set for data that is
/// not a PNG image, is truncated or corrupt, or declares a size out of range.
std::optional<Bitmap> decodePng(std::span<const std::uint8_t> png, int maxSide, std::string& error);

/// Reads a PNG file into RGBA8 (any bit depth and colour type is converted). Nullopt with
/// `error` set for a missing, unreadable or corrupt file or one beyond kMaxBitmapSide.
std::optional<Bitmap> readPng(const std::filesystem::path& file, std::string& error);

}  // namespace platform
