// Textures in the window are sampled as their file's sampler asks: a nearest-filtered
// checker stays two clean shades up close and far away, a linear one blends between its
// texels, and a mipmapped one far away blends them into grey.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "../platform/render/glb_maker.h"
#include "platform/assets/png_file.h"
#include "platform/render/camera.h"
#include "platform/render/model_loader.h"
#include "platform/render/model_renderer.h"
#include "platform/scene/engine.h"
#include "window_fixture.h"

namespace {

using platform::Vec3;
using platform::Vec4;

// A `side` x `side` checker of black and white texels, as PNG bytes.
std::vector<std::uint8_t> checkerPng(int side) {
  platform::Bitmap b;
  b.width = side;
  b.height = side;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const std::uint8_t v = ((x ^ y) & 1) ? 255 : 0;
      b.pixels.insert(b.pixels.end(), {v, v, v, 255});
    }
  const auto file = std::filesystem::temp_directory_path() /
                    ("robocity-checker-" + std::to_string(::getpid()) + ".png");
  std::string error;
  EXPECT_TRUE(platform::writePng(file, b, error)) << error;
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  std::filesystem::remove(file);
  return bytes;
}

// A box checkered by `side` texels a side, sampled with glTF's filters `mag` and `min`
// (9728 nearest, 9729 linear, 9987 linear between linear mipmaps).
GlbMaker checkerBox(int side, int mag, int min) {
  GlbMaker g;
  const int texture = g.pngTexture(checkerPng(side));
  g.doc["samplers"] = nlohmann::json::array({{{"magFilter", mag}, {"minFilter", min}}});
  g.doc["textures"][texture]["sampler"] = 0;
  const int mesh = g.boxMesh(1.0f, g.material({1, 1, 1, 1}, texture));
  g.scene({g.node({{"name", "box"}, {"mesh", mesh}})});
  return g;
}

class TextureSampling : public WindowTest {
 protected:
  struct Look {
    std::set<int> shades;  // of red, in steps of 8
    double midTones = 0;   // share of pixels neither near black nor near white
  };
  // The box's front face seen square on from `distance` (it fills the middle of the screen
  // from 1.2 m; from 12 m each pixel covers several texels of a 256-texel checker).
  Look look(int side, int mag, int min, float distance, const std::string& shot) {
    platform::Engine& e = *app.engine;
    platform::SceneObject& cam = e.createObject("Main Camera");
    cam.tag = "MainCamera";
    cam.addComponent<platform::Camera>();
    cam.transform().setPosition(Vec3(0, 0, -distance));
    cam.transform().lookAt(Vec3(0, 0, 0));
    e.createObject("Sun").addComponent<platform::Light>();
    std::string error;
    auto model = platform::loadGlb("checker.glb", checkerBox(side, mag, min).build(), error);
    EXPECT_TRUE(model) << error;
    if (!model) return {};
    e.addAsset(std::move(model));
    e.createObject("Box").addComponent<platform::ModelRenderer>().model = "checker.glb";
    const platform::Bitmap shown = draw();
    keep(shown, shot);
    // The middle half of the face's width and height.
    const int half = distance < 2.0f ? 150 : 12;
    Look l;
    int mid = 0, total = 0;
    for (int y = kHeight / 2 - half; y < kHeight / 2 + half; ++y)
      for (int x = kWidth / 2 - half; x < kWidth / 2 + half; ++x, ++total) {
        const int r = pixelAt(shown, x, y).r;
        l.shades.insert(r / 8);
        if (r > 40 && r < 215) ++mid;
      }
    l.midTones = static_cast<double>(mid) / total;
    return l;
  }
};

TEST_F(TextureSampling, NearestKeepsTheTexelsApartUpClose) {
  const Look l = look(2, 9728, 9728, 1.2f, "texture_nearest");
  EXPECT_LE(l.shades.size(), 3u) << "two texel shades (and an edge at most)";
}

TEST_F(TextureSampling, LinearBlendsBetweenTheTexelsUpClose) {
  const Look l = look(2, 9729, 9729, 1.2f, "texture_linear");
  EXPECT_GE(l.shades.size(), 8u) << "a gradient between the texels";
}

TEST_F(TextureSampling, FarAwayNearestWithoutMipmapsPicksOneTexelAPixel) {
  const Look l = look(256, 9728, 9728, 12.0f, "texture_far_nearest");
  EXPECT_LT(l.midTones, 0.05) << "every pixel black or white";
}

TEST_F(TextureSampling, FarAwayMipmapsAverageTheTexels) {
  const Look l = look(256, 9728, 9987, 12.0f, "texture_far_mipmapped");
  EXPECT_GT(l.midTones, 0.9) << "the texels averaged into grey";
}

}  // namespace
