/*
 * Checks that JPEG data decodes to RGBA pixels in the right order, that damaged or oversized data
 * is refused with a message, and that a texture accepts just a bitmap whose pixels fit its size.
 * The images are made in memory, and most bad inputs are copies of a good one, cut short or given
 * another size in the frame header.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/assets/bitmap.h"
#include "platform/assets/jpeg_maker.h"
#include "platform/assets/texture.h"
#include "platform/core/errors.h"

using namespace platform;
using testing_jpeg::makeJpeg;

namespace {

// JPEG is lossy, so colours come back close but not equal: for 250, values from 242 up pass.
bool near(std::uint8_t a, int b) {
  return std::abs(static_cast<int>(a) - b) <= 8;
}

// Offset of the baseline frame header (SOF0) in a JPEG we made.
std::size_t frameHeader(const std::vector<std::uint8_t>& jpeg) {
  // Comparing i + 1 with the size keeps the second read in range and skips the loop for empty
  // data.
  for (std::size_t i = 0; i + 1 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) return i;
  // Marks the test as failed but lets it run on, so the caller still gets an offset.
  ADD_FAILURE() << "no frame header";
  return 0;
}

// Height comes before width in the header, each as two bytes with the high one first: 65000 is
// stored as FD E8. Both values must fit in 16 bits.
void setDeclaredSize(std::vector<std::uint8_t>& jpeg, int width, int height) {
  const std::size_t sof = frameHeader(jpeg);
  jpeg[sof + 5] = static_cast<std::uint8_t>(height >> 8);
  jpeg[sof + 6] = static_cast<std::uint8_t>(height & 0xFF);
  jpeg[sof + 7] = static_cast<std::uint8_t>(width >> 8);
  jpeg[sof + 8] = static_cast<std::uint8_t>(width & 0xFF);
}

}  // namespace

TEST(DecodeJpeg, DecodesFullSizeRgbaTopRowFirst) {
  const auto jpeg = makeJpeg(10, 6, {250, 10, 10}, {10, 10, 250});
  std::string error;
  auto image = decodeJpeg(jpeg, error);
  ASSERT_TRUE(image) << error;
  EXPECT_EQ(image->width, 10);
  EXPECT_EQ(image->height, 6);
  ASSERT_EQ(image->pixels.size(), 10u * 6u * 4u);
  const std::uint8_t* first = &image->pixels[0];
  const std::uint8_t* last = &image->pixels[image->pixels.size() - 4];
  // A flipped image would swap these two colours, and so would red and blue in the wrong order.
  EXPECT_TRUE(near(first[0], 250) && near(first[1], 10) && near(first[2], 10));
  EXPECT_TRUE(near(last[0], 10) && near(last[1], 10) && near(last[2], 250));
  EXPECT_EQ(first[3], 255);
  EXPECT_EQ(last[3], 255);
}

TEST(DecodeJpeg, BadDataFailsWithAMessage) {
  const auto good = makeJpeg(32, 32);
  const std::string notJpeg = "this is a text file, not an image";
  auto truncated = good;
  truncated.resize(good.size() - 20);  // inside the scan data, before the end marker
  auto headerOnly = good;
  // Keeps the marker and the length field after it, so the data ends before the size.
  headerOnly.resize(frameHeader(good) + 4);
  auto zeroHigh = good;
  setDeclaredSize(zeroHigh, 32, 0);
  auto huge = good;
  // At four bytes a pixel this size would take 16.9 billion bytes, though the file itself stays
  // small.
  setDeclaredSize(huge, 65000, 65000);
  auto wide = good;
  // A height of 1 keeps the pixel count low, so it is the limit on one side that is tested.
  setDeclaredSize(wide, kMaxBitmapSide + 1, 1);

  struct Case {
    const char* name;
    std::vector<std::uint8_t> data;
    const char* inError;
  };
  const Case cases[] = {
      {"empty", {}, "empty"},
      {"not a JPEG", {notJpeg.begin(), notJpeg.end()}, "Not a JPEG file"},
      {"truncated in the scan", truncated, "cannot decode"},
      {"truncated in the header", headerOnly, "not a readable JPEG"},
      {"zero height", zeroHigh, "JPEG"},
      {"absurd size", huge, "unusable size 65000x65000"},
      {"wider than the limit", wide, "unusable size"},
  };
  for (const Case& c : cases) {
    std::string error;
    auto image = decodeJpeg(c.data, error);
    EXPECT_FALSE(image) << c.name;
    EXPECT_NE(error.find(c.inError), std::string::npos) << c.name << ": " << error;
  }
}

TEST(TextureAsset, RefusesPixelsThatDoNotMatchTheSize) {
  // One byte short: 63 where a 4x4 image needs 64.
  Bitmap bad{4, 4, std::vector<std::uint8_t>(4 * 4 * 4 - 1)};
  EXPECT_THROW(Texture("bad", std::move(bad)), PlatformError);
  // The byte count does match here, 0 for 0x0, so the zero size itself must be refused.
  Bitmap empty{0, 0, {}};
  EXPECT_THROW(Texture("empty", std::move(empty)), PlatformError);
  Texture ok("ok", Bitmap{2, 3, std::vector<std::uint8_t>(2 * 3 * 4)});
  EXPECT_EQ(ok.width(), 2);
  EXPECT_EQ(ok.height(), 3);
  EXPECT_EQ(ok.assetKind(), AssetKind::Texture);
}
