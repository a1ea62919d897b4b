#pragma once

#include "platform/assets/texture_sampling.h"

namespace platform {

/// Compiles and links a GLSL program from vertex and fragment source; returns its GL name.
/// Throws PlatformError with the driver's log when either does not compile or link.
unsigned linkProgram(const char* vertexSource, const char* fragmentSource);

/// Uploads `width` by `height` RGBA pixels (rows top to bottom, tightly packed) as a repeating
/// texture sampled as `sampling` asks (mipmaps are made only when it uses them); returns its
/// GL name.
unsigned uploadRgbaTexture(int width, int height, const unsigned char* pixels,
                           const TextureSampling& sampling = {});

/// The GL minification and magnification filters of `sampling`.
int glMinFilter(const TextureSampling& sampling);
int glMagFilter(const TextureSampling& sampling);

}  // namespace platform
