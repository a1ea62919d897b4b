/*
 * Takes over a decoded bitmap and refuses it at construction unless its sides and byte count
 * agree.
 */
#include "platform/assets/texture.h"

#include "platform/core/errors.h"

namespace platform {

Texture::Texture(std::string name, Bitmap bitmap)
    : Asset(std::move(name)), bitmap_(std::move(bitmap)) {
  // Both sides are widened before multiplying, so large ones do not overflow int. A 2x2 image
  // needs 16 bytes.
  const bool sized = bitmap_.width > 0 && bitmap_.height > 0 &&
                     bitmap_.pixels.size() == static_cast<std::size_t>(bitmap_.width) *
                                                  static_cast<std::size_t>(bitmap_.height) * 4;
  if (!sized)
    throw PlatformError("texture '" + this->name + "': " + std::to_string(bitmap_.pixels.size()) +
                        " bytes do not make a " + std::to_string(bitmap_.width) + "x" +
                        std::to_string(bitmap_.height) + " RGBA image");
}

}  // namespace platform
