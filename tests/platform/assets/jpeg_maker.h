#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#include <turbojpeg.h>

namespace testing_jpeg {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
};

/// A small JPEG made on the spot: the top half of the image in `top`, the
/// bottom half in `bottom`, so row order can be checked after decoding.
inline std::vector<std::uint8_t> makeJpeg(int width, int height, Rgb top = {255, 0, 0},
                                          Rgb bottom = {0, 0, 255}) {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Rgb c = y < height / 2 ? top : bottom;
      std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
    }
  tjhandle h = tjInitCompress();
  if (!h) throw std::runtime_error("tjInitCompress failed");
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  const int rc =
      tjCompress2(h, rgb.data(), width, 0, height, TJPF_RGB, &buf, &size, TJSAMP_444, 100, 0);
  std::vector<std::uint8_t> out;
  if (rc == 0) out.assign(buf, buf + size);
  tjFree(buf);
  tjDestroy(h);
  if (rc != 0) throw std::runtime_error("tjCompress2 failed");
  return out;
}

}  // namespace testing_jpeg
