#include "platform/assets/png_file.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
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
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  if (error) *error = message ? message : "libpng error";
  png_longjmp(png, 1);
}
void onPngWarning(png_structp, png_const_charp) {}

// The libpng calls run in these functions of their own, each with its setjmp first: nothing
// they hold changes between the setjmp and a longjmp back to it, so the error path reads no
// clobbered local. False when libpng reported an error.
bool encodeRows(png_structp png, png_infop info, std::FILE* f, const Bitmap& image,
                png_bytep* rows) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 3);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

bool decodeHeader(png_structp png, png_infop info, png_uint_32* width, png_uint_32* height) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_sig_bytes(png, 8);
  // Bounds libpng's own buffers for ancillary chunks (text, profiles) as well.
  png_set_chunk_malloc_max(png, 8u << 20);
  png_read_info(png, info);
  *width = png_get_image_width(png, info);
  *height = png_get_image_height(png, info);
  return true;
}

// Asks for 8-bit RGBA rows and gives the bytes a row then takes.
bool decodeFormat(png_structp png, png_infop info, png_size_t* rowBytes) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  // Interlaced images need the passes combined, or rows would come out incomplete.
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  *rowBytes = png_get_rowbytes(png, info);
  return true;
}

// Reads the image into `rows` (one pointer per row of the output).
bool decodeRows(png_structp png, png_bytep* rows) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  return true;
}

}  // namespace

bool writePng(const std::filesystem::path& file, const Bitmap& image, std::string& error) {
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
  std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y)
    rows[static_cast<std::size_t>(y)] =
        const_cast<png_bytep>(image.pixels.data() + static_cast<std::size_t>(y) *
                                                        static_cast<std::size_t>(image.width) * 4);
  const bool ok = png && info && encodeRows(png, info, f.get(), image, rows.data());
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  const bool flushed = std::fflush(f.get()) == 0 && !std::ferror(f.get());
  f.reset();
  if (!ok || !flushed) {
    error = ok ? "cannot be written" : (pngError.empty() ? "cannot be encoded" : pngError);
    std::error_code ec;
    std::filesystem::remove(file, ec);
    return false;
  }
  return true;
}

std::optional<Bitmap> decodePng(std::span<const std::uint8_t> bytes, int maxSide,
                                std::string& error) {
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
    error = "is not a PNG image";
    return std::nullopt;
  }
  const int side = std::clamp(maxSide, 1, kMaxBitmapSide);
  std::string pngError;
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, &pngError, onPngError, onPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, nullptr);
    error = "out of memory";
    return std::nullopt;
  }
  // libpng pulls the bytes through this reader; running past the end is an error (a
  // truncated image), never a read outside the span.
  struct Reader {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
  } reader{bytes, 8};
  png_set_read_fn(png, &reader, [](png_structp p, png_bytep out, png_size_t n) {
    auto* r = static_cast<Reader*>(png_get_io_ptr(p));
    if (n > r->bytes.size() - r->at) png_error(p, "the image data ends early");
    std::memcpy(out, r->bytes.data() + r->at, n);
    r->at += n;
  });
  Bitmap out;
  std::vector<png_bytep> rows;
  bool ok = false;
  png_uint_32 w = 0, h = 0;
  png_size_t rowBytes = 0;
  if (decodeHeader(png, info, &w, &h)) {
    if (w == 0 || h == 0 || w > static_cast<png_uint_32>(side) ||
        h > static_cast<png_uint_32>(side) || static_cast<std::int64_t>(w) * h > kMaxBitmapPixels) {
      pngError = "size " + std::to_string(w) + "x" + std::to_string(h) +
                 " is out of range (at most " + std::to_string(side) + " a side)";
    } else if (!decodeFormat(png, info, &rowBytes)) {
      // pngError holds libpng's reason.
    } else if (rowBytes != static_cast<png_size_t>(w) * 4) {
      pngError = "has a pixel format that cannot be read";
    } else {
      out.width = static_cast<int>(w);
      out.height = static_cast<int>(h);
      out.pixels.resize(static_cast<std::size_t>(w) * h * 4);
      rows.resize(h);
      for (png_uint_32 y = 0; y < h; ++y)
        rows[y] = out.pixels.data() + static_cast<std::size_t>(y) * w * 4;
      ok = decodeRows(png, rows.data());
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) {
    error = pngError.empty() ? "is corrupt" : pngError;
    return std::nullopt;
  }
  return out;
}

std::optional<Bitmap> readPng(const std::filesystem::path& file, std::string& error) {
  File f(std::fopen(file.c_str(), "rb"));
  if (!f) {
    error = "cannot be read";
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[1 << 16];
  for (;;) {
    const std::size_t n = std::fread(chunk, 1, sizeof chunk, f.get());
    bytes.insert(bytes.end(), chunk, chunk + n);
    if (n < sizeof chunk) break;
    if (bytes.size() > (std::size_t{256} << 20)) {
      error = "is too large";
      return std::nullopt;
    }
  }
  if (std::ferror(f.get())) {
    error = "cannot be read";
    return std::nullopt;
  }
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
    error = "is not a PNG file";
    return std::nullopt;
  }
  return decodePng(bytes, kMaxBitmapSide, error);
}

}  // namespace platform
