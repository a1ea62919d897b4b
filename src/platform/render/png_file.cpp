/*
 * Writes and reads RGBA bitmaps as PNG files through libpng, with failures returned as a message
 * in `error`. Both directions point a table of row pointers into one tightly packed pixel buffer,
 * so libpng works on the bitmap's memory directly. Errors inside libpng come back by longjmp to
 * the setjmp in the calling function, which then frees the libpng structs on the same path as
 * success.
 */
#include "platform/render/png_file.h"

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

#include <png.h>

namespace platform {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// libpng reports errors through longjmp; the message is kept for the caller.
void onPngError(png_structp png, png_const_charp message) {
  // The error pointer is the caller's `pngError` string, given when the struct was created.
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  if (error) *error = message ? message : "libpng error";
  // libpng requires its error handler not to return.
  png_longjmp(png, 1);
}
void onPngWarning(png_structp, png_const_charp) {}

}  // namespace

bool writePng(const std::filesystem::path& file, const Bitmap& image, std::string& error) {
  // Four bytes a pixel, so a 2x3 image must hold exactly 24; the row pointers below rely on it.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() !=
          static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
    error = "not an RGBA image of its stated size";
    return false;
  }
  File f(std::fopen(file.c_str(), "wb"));
  if (!f) {
    error = "cannot be written";
    return false;
  }
  std::string pngError;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &pngError, onPngError, onPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = png && info;
  // Built before setjmp, so an error jump skips no destructor.
  std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y)
    rows[static_cast<std::size_t>(y)] =
        const_cast<png_bytep>(image.pixels.data() + static_cast<std::size_t>(y) *
                                                        static_cast<std::size_t>(image.width) * 4);
  if (ok && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, f.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
  } else {
    ok = false;
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  // Flushing pushes buffered bytes out while the stream can still report a failure, such as a full
  // disk.
  const bool flushed = std::fflush(f.get()) == 0 && !std::ferror(f.get());
  f.reset();
  if (!ok || !flushed) {
    error = ok ? "cannot be written" : (pngError.empty() ? "cannot be encoded" : pngError);
    // The partial file is removed after closing; a failed removal is ignored so `error` keeps the
    // first cause.
    std::error_code ec;
    std::filesystem::remove(file, ec);
    return false;
  }
  return true;
}

std::optional<Bitmap> readPng(const std::filesystem::path& file, std::string& error) {
  File f(std::fopen(file.c_str(), "rb"));
  if (!f) {
    error = "cannot be read";
    return std::nullopt;
  }
  unsigned char sig[8] = {};
  if (std::fread(sig, 1, 8, f.get()) != 8 || png_sig_cmp(sig, 0, 8) != 0) {
    error = "is not a PNG file";
    return std::nullopt;
  }
  std::string pngError;
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, &pngError, onPngError, onPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, nullptr);
    error = "out of memory";
    return std::nullopt;
  }
  Bitmap out;
  std::vector<png_bytep> rows;
  bool ok = false;
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, f.get());
    // The signature check already consumed 8 bytes, so libpng must not expect them again.
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    // Checked before the pixel buffer is allocated, with the product in 64 bits; a refusal leaves
    // `ok` false.
    if (w == 0 || h == 0 || w > static_cast<png_uint_32>(kMaxBitmapSide) ||
        h > static_cast<png_uint_32>(kMaxBitmapSide) ||
        static_cast<std::int64_t>(w) * h > kMaxBitmapPixels) {
      pngError = "size " + std::to_string(w) + "x" + std::to_string(h) + " is out of range";
    } else {
      // These conversions bring each colour type to 8-bit RGBA: 1-bit grey widens to 8 bits,
      // becomes RGB, then gains alpha 255. Existing alpha is kept.
      png_set_expand(png);
      png_set_strip_16(png);
      png_set_gray_to_rgb(png);
      png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
      // Must follow the conversions, so that the rows libpng writes have the four-byte pixels the
      // buffer is sized for.
      png_read_update_info(png, info);
      out.width = static_cast<int>(w);
      out.height = static_cast<int>(h);
      out.pixels.resize(static_cast<std::size_t>(w) * h * 4);
      rows.resize(h);
      for (png_uint_32 y = 0; y < h; ++y)
        rows[y] = out.pixels.data() + static_cast<std::size_t>(y) * w * 4;
      png_read_image(png, rows.data());
      png_read_end(png, nullptr);
      // Reached only when no call above jumped out, so a truncated image is never returned.
      ok = true;
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) {
    error = pngError.empty() ? "is corrupt" : pngError;
    return std::nullopt;
  }
  return out;
}

}  // namespace platform
