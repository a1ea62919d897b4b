#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/render/model.h"

namespace platform {

/// Limits on a model file: it is outside input, and each limit is checked before the memory
/// it governs is taken.
inline constexpr std::uintmax_t kMaxModelFileBytes = std::uintmax_t{16} << 20;
inline constexpr std::size_t kMaxModelNodes = 1024;
inline constexpr std::size_t kMaxModelTriangles = 200'000;
inline constexpr std::size_t kMaxModelVertices = 400'000;
/// Elements of one accessor (vertices, indices or keys).
inline constexpr std::size_t kMaxAccessorElements = std::size_t{1} << 20;
inline constexpr std::size_t kMaxModelImages = 64;
inline constexpr int kMaxModelTextureSide = 2048;
inline constexpr std::size_t kMaxAnimationKeys = std::size_t{1} << 20;

/// Reads a binary glTF 2.0 model (.glb) held in memory. Everything must be inside the file:
/// a buffer or image that names a URI (a file or a data address) is refused, and images must
/// be PNG (decoded by our own bounded reader). Triangles only; no skins or morph targets;
/// LINEAR and STEP keys. glTF's right-handed axes (+y up, +z forward, right is -x) become the
/// engine's left-handed ones by mirroring x, so a model's right side is its object's right.
/// Nodes of the default scene only (the first scene when none is named). Null with `error`
/// set (one line, naming what is wrong) for anything else.
std::unique_ptr<Model> loadGlb(std::string name, std::span<const std::uint8_t> bytes,
                               std::string& error);

}  // namespace platform
