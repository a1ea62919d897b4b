#pragma once

namespace platform {

/// Compiles and links a GLSL program from vertex and fragment source; returns its GL name.
/// Throws PlatformError with the driver's log when either does not compile or link.
unsigned linkProgram(const char* vertexSource, const char* fragmentSource);

}  // namespace platform
