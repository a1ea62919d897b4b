// Textures in the window are sampled as their file's sampler asks: a nearest-filtered
// checker stays two clean shades up close, a linear one blends between its texels.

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

// A 2 x 2 checker of black and white, as PNG bytes.
std::vector<std::uint8_t> checkerPng() {
  platform::Bitmap b;
  b.width = 2;
  b.height = 2;
  for (int i = 0; i < 4; ++i) {
    const std::uint8_t v = ((i & 1) ^ (i >> 1)) ? 255 : 0;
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

// A checkered box whose texture is sampled with `filter` (glTF's 9728 nearest, 9729 linear)
// both ways, without mipmaps.
GlbMaker checkerBox(int filter) {
  GlbMaker g;
  const int texture = g.pngTexture(checkerPng());
  g.doc["samplers"] = {{{"magFilter", filter}, {"minFilter", filter}}};
  g.doc["textures"][texture]["sampler"] = 0;
  const int mesh = g.boxMesh(1.0f, g.material({1, 1, 1, 1}, texture));
  g.scene({g.node({{"name", "box"}, {"mesh", mesh}})});
  return g;
}

class TextureSampling : public WindowTest {
 protected:
  // The shades of red in the middle of the screen, filled by the box's front face seen
  // square on from close by.
  std::set<int> shadesOf(int filter, const std::string& shot) {
    platform::Engine& e = *app.engine;
    platform::SceneObject& cam = e.createObject("Main Camera");
    cam.tag = "MainCamera";
    cam.addComponent<platform::Camera>();
    cam.transform().setPosition(Vec3(0, 0, -1.2f));
    cam.transform().lookAt(Vec3(0, 0, 0));
    e.createObject("Sun").addComponent<platform::Light>();
    std::string error;
    auto model = platform::loadGlb("checker.glb", checkerBox(filter).build(), error);
    EXPECT_TRUE(model) << error;
    if (!model) return {};
    e.addAsset(std::move(model));
    e.createObject("Box").addComponent<platform::ModelRenderer>().model = "checker.glb";
    const platform::Bitmap shown = draw();
    keep(shown, shot);
    std::set<int> shades;
    for (int y = kHeight / 2 - 150; y < kHeight / 2 + 150; y += 3)
      for (int x = kWidth / 2 - 150; x < kWidth / 2 + 150; x += 3)
        shades.insert(pixelAt(shown, x, y).r / 8);
    return shades;
  }
};

TEST_F(TextureSampling, NearestKeepsTheTexelsApart) {
  const auto shades = shadesOf(9728, "texture_nearest");
  EXPECT_LE(shades.size(), 3u) << "two texel shades (and an edge at most)";
}

TEST_F(TextureSampling, LinearBlendsBetweenTheTexels) {
  const auto shades = shadesOf(9729, "texture_linear");
  EXPECT_GE(shades.size(), 8u) << "a gradient between the texels";
}

}  // namespace
