/*
 * Turns JPEG bytes into an RGBA8 Bitmap through TurboJPEG. The header is read first and its
 * declared size checked, so the pixel buffer is allocated only for dimensions within the limits.
 * Each failing step puts its reason in `error` and returns nullopt.
 */
#include "platform/assets/bitmap.h"

#include <memory>

#include <turbojpeg.h>

namespace platform {

namespace {

// Lets DecoderHandle free the decoder on every return path once it has been created.
struct HandleCloser {
  void operator()(void* h) const { tjDestroy(h); }
};
using DecoderHandle = std::unique_ptr<void, HandleCloser>;

std::string tjMessage(tjhandle h) {
  const char* text = tjGetErrorStr2(h);
  return text ? text : "unknown decoder error";
}

}  // namespace

std::optional<Bitmap> decodeJpeg(std::span<const std::uint8_t> jpeg, std::string& error) {
  if (jpeg.empty()) {
    error = "not a JPEG image: the data is empty";
    return std::nullopt;
  }
  DecoderHandle handle(tjInitDecompress());
  if (!handle) {
    // No decoder instance exists here, so null asks for the library's global error text.
    error = "cannot start the JPEG decoder: " + tjMessage(nullptr);
    return std::nullopt;
  }
  int width = 0, height = 0, subsampling = 0, colorspace = 0;
  if (tjDecompressHeader3(handle.get(), jpeg.data(), static_cast<unsigned long>(jpeg.size()),
                          &width, &height, &subsampling, &colorspace) != 0) {
    error = "not a readable JPEG image: " + tjMessage(handle.get());
    return std::nullopt;
  }
  // Both limits matter: 16384x4096 is exactly 2^26 pixels and passes, while 16384x16384 passes the
  // side checks but is refused for its pixel count.
  if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide ||
      std::int64_t{width} * height > kMaxBitmapPixels) {
    error = "JPEG image declares an unusable size " + std::to_string(width) + "x" +
            std::to_string(height);
    return std::nullopt;
  }
  Bitmap image;
  image.width = width;
  image.height = height;
  const int pitch = width * 4;
  image.pixels.resize(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height));
  // Asking for exactly the declared size keeps the decoder from scaling, so it
  // fills the whole buffer. A warning (truncated data) also counts as failure:
  // the rest of the image would be filler.
  if (tjDecompress2(handle.get(), jpeg.data(), static_cast<unsigned long>(jpeg.size()),
                    image.pixels.data(), width, pitch, height, TJPF_RGBA, TJFLAG_LIMITSCANS) != 0) {
    // Progressive images with an excessive number of scans also end here, because of
    // TJFLAG_LIMITSCANS.
    error = "cannot decode JPEG image: " + tjMessage(handle.get());
    return std::nullopt;
  }
  return image;
}

}  // namespace platform
