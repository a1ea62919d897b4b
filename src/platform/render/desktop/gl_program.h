#pragma once

namespace platform {

/// Compiles and links a GLSL program from vertex and fragment source; returns its GL name.
/// Throws PlatformError with the driver's log when either does not compile or link.
unsigned linkProgram(const char* vertexSource, const char* fragmentSource);

/// Uploads `width` by `height` RGBA pixels (rows top to bottom, tightly packed) as a
/// mipmapped, linearly filtered, repeating texture; returns its GL name.
unsigned uploadRgbaTexture(int width, int height, const unsigned char* pixels);

}  // namespace platform
