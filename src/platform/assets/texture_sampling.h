#pragma once

namespace platform {

/// How a texel is picked or blended from its neighbours.
enum class TextureFilter { Nearest, Linear };
/// Whether a texture has smaller copies for minified draws, and how it blends between them.
enum class MipmapMode { None, Nearest, Linear };

/// How a texture is sampled: filters up close (`magnify`) and far away (`minify`), and its
/// mipmaps. The default blends everywhere (trilinear); a texture of crisp pixels (window grids,
/// lane markings) asks for nearest.
struct TextureSampling {
  TextureFilter magnify = TextureFilter::Linear;
  TextureFilter minify = TextureFilter::Linear;
  MipmapMode mipmaps = MipmapMode::Linear;

  bool operator==(const TextureSampling&) const = default;
};

}  // namespace platform
