/*
 * Turns GLSL source into linked programs, and pixels with sampling settings into textures. A
 * failed compile or link throws PlatformError with the driver's log, after the failed object is
 * deleted. Names returned belong to the caller, who deletes them.
 */
#include "platform/render/desktop/gl_program.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <string>

#include "platform/core/errors.h"

namespace platform {

namespace {

// Returns a shader the caller must delete. The log is cut to fit 1024 bytes, and is read before
// the shader goes.
GLuint compile(GLenum kind, const char* src) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    glDeleteShader(s);
    throw PlatformError(std::string("a shader does not compile: ") + log);
  }
  return s;
}

}  // namespace

unsigned linkProgram(const char* vs, const char* fs) {
  GLuint v = compile(GL_VERTEX_SHADER, vs);
  GLuint f = compile(GL_FRAGMENT_SHADER, fs);
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Attached shaders are only marked for deletion here; GL frees them with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    glDeleteProgram(p);
    throw PlatformError(std::string("a shader program does not link: ") + log);
  }
  return p;
}

// Joins two choices in one GL value: the filter within a level and the one between levels. Nearest
// with MipmapMode::Linear gives GL_NEAREST_MIPMAP_LINEAR.
int glMinFilter(const TextureSampling& s) {
  const bool nearest = s.minify == TextureFilter::Nearest;
  switch (s.mipmaps) {
    case MipmapMode::None:
      return nearest ? GL_NEAREST : GL_LINEAR;
    case MipmapMode::Nearest:
      return nearest ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_NEAREST;
    case MipmapMode::Linear:
      break;
  }
  return nearest ? GL_NEAREST_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_LINEAR;
}

int glMagFilter(const TextureSampling& s) {
  return s.magnify == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
}

unsigned uploadRgbaTexture(int width, int height, const unsigned char* pixels,
                           const TextureSampling& sampling) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  // Unpack alignment is context-wide, so it returns to GL's default of 4.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // A mipmapping filter needs the full chain, or the texture is incomplete.
  if (sampling.mipmaps != MipmapMode::None) glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, glMinFilter(sampling));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, glMagFilter(sampling));
  return id;
}

}  // namespace platform
