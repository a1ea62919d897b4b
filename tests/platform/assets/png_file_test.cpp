/*
 * Writes small bitmaps to PNG files and reads them back, then checks the errors for bad pixels, an
 * unwritable path, a file of another kind and a missing file. The files go to the system's
 * temporary folder, and each test removes its own.
 */
#include "platform/assets/png_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace platform {
namespace {

// The process id keeps test runs that go on at the same time from sharing a file.
std::filesystem::path scratch(const std::string& name) {
  return std::filesystem::temp_directory_path() /
         ("robocity-png-" + std::to_string(::getpid()) + "-" + name);
}

TEST(PngFile, WhatIsWrittenReadsBackPixelForPixel) {
  Bitmap b;
  b.width = 3;
  b.height = 2;
  // The channels differ from each other, so a swap would show: pixel 3 is 120, 252, 7, 128.
  for (int i = 0; i < 6; ++i)
    b.pixels.insert(b.pixels.end(), {std::uint8_t(i * 40), std::uint8_t(255 - i), 7,
                                     std::uint8_t(i % 2 ? 128 : 255)});
  const auto file = scratch("round.png");
  std::string error;
  ASSERT_TRUE(writePng(file, b, error)) << error;
  auto back = readPng(file, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->width, 3);
  EXPECT_EQ(back->height, 2);
  EXPECT_EQ(back->pixels, b.pixels);
  std::filesystem::remove(file);
}

TEST(PngFile, BadInputIsAClearErrorAndLeavesNoFile) {
  std::string error;
  Bitmap wrong;
  wrong.width = 2;
  wrong.height = 2;
  // A 2x2 bitmap needs 16 bytes, so writing must fail before a file appears.
  wrong.pixels.resize(3);
  const auto file = scratch("bad.png");
  EXPECT_FALSE(writePng(file, wrong, error));
  EXPECT_FALSE(std::filesystem::exists(file));
  Bitmap ok;
  ok.width = ok.height = 1;
  ok.pixels = {1, 2, 3, 4};
  EXPECT_FALSE(writePng(scratch("no-such-dir") / "x.png", ok, error));
  EXPECT_EQ(error, "cannot be written");
  std::ofstream(file) << "not a png";
  EXPECT_FALSE(readPng(file, error));
  EXPECT_EQ(error, "is not a PNG file");
  std::filesystem::remove(file);
  // The file is gone now, so this is the missing file case.
  EXPECT_FALSE(readPng(file, error));
}

}  // namespace
}  // namespace platform
