#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/assets/bitmap.h"

namespace platform {

/// Writes `image` (RGBA8, rows top to bottom) as a PNG file; false with `error` set when the
/// image is empty or malformed or the file cannot be written. A partly written file is
/// removed.
bool writePng(const std::filesystem::path& file, const Bitmap& image, std::string& error);

/// Reads a PNG file into RGBA8 (any bit depth and colour type is converted). Nullopt with
/// `error` set for a missing, unreadable or corrupt file or one beyond kMaxBitmapSide.
std::optional<Bitmap> readPng(const std::filesystem::path& file, std::string& error);

}  // namespace platform
