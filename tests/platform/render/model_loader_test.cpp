/*
 * Feeds GLB files made in memory to the loader and checks the model or the error that comes back.
 * Most tests start from texturedRig(), a small valid file, and either inspect what it loads as or
 * change one thing in it before building the bytes. The last test reads the shipped model files
 * from disk instead. Accepted files are checked for node order, remapped indices, mirrored axes
 * and texture sampling; refused ones must give no model and an error text.
 */
#include "platform/render/model_loader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <glm/geometric.hpp>

#include "glb_maker.h"
#include "platform/assets/png_file.h"

namespace platform {
namespace {

std::vector<std::uint8_t> pngOf(int w, int h) {
  Bitmap b;
  b.width = w;
  b.height = h;
  for (int i = 0; i < w * h; ++i)
    b.pixels.insert(b.pixels.end(), {std::uint8_t(i * 60), 200, 10, 255});
  // writePng writes to a path, so the bytes take a detour through a temporary file. The process id
  // keeps tests running side by side from sharing it.
  const auto file = std::filesystem::temp_directory_path() /
                    ("robocity-glb-" + std::to_string(::getpid()) + ".png");
  std::string error;
  // An ASSERT would not compile here, since it returns without a value.
  EXPECT_TRUE(writePng(file, b, error)) << error;
  std::ifstream in(file, std::ios::binary);
  // The extra parentheses keep this from being read as a function declaration.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  std::filesystem::remove(file);
  return bytes;
}

// A textured box at "body" with a child "wheel" and a clip that moves the wheel.
GlbMaker texturedRig() {
  GlbMaker g;
  // The calls run from the inside out: the texture's index goes into the material and the
  // material's into the mesh.
  const int mesh = g.boxMesh(1.0f, g.material({1, 0.5f, 0.25f, 1}, g.pngTexture(pngOf(4, 2))));
  // The wheel comes first because the body names it by index. In the file it is therefore node 0
  // and the body node 1, the reverse of the loaded order.
  const int wheel = g.node({{"name", "wheel"}, {"mesh", mesh}, {"translation", {1, 2, 3}}});
  const int body = g.node({{"name", "body"}, {"mesh", mesh}, {"children", {wheel}}});
  g.scene({body});
  // Two keys: (1, 2, 3) at time 0 and (1, 4, 3) at time 1.
  g.animation("walk", wheel, "translation", "LINEAR", {0, 1}, {1, 2, 3, 1, 4, 3});
  return g;
}

std::unique_ptr<Model> load(const std::vector<std::uint8_t>& bytes, std::string& error) {
  return loadGlb("models/test.glb", bytes, error);
}

TEST(ModelLoader, AGoodFileGivesItsNodesMaterialsTextureAndClips) {
  std::string error;
  auto m = load(texturedRig().build(), error);
  ASSERT_TRUE(m) << error;
  EXPECT_EQ(m->name, "models/test.glb");
  ASSERT_EQ(m->nodes.size(), 2u);
  EXPECT_EQ(m->nodes[0].name, "body");
  EXPECT_EQ(m->nodes[1].name, "wheel");
  EXPECT_EQ(m->nodes[1].parent, 0) << "parents come before their children";
  // Half the side of the 1 m box, not its half diagonal of about 0.87.
  EXPECT_FLOAT_EQ(m->nodes[1].radius, 0.5f);
  EXPECT_EQ(m->triangleCount(), 24u) << "two nodes share one mesh of 12 triangles";
  // The shared mesh is stored once, though its triangles count for each node that uses it.
  EXPECT_EQ(m->primitives.size(), 1u);
  ASSERT_EQ(m->materials.size(), 1u);
  EXPECT_EQ(m->materials[0].baseColor, Vec4(1, 0.5f, 0.25f, 1));
  ASSERT_EQ(m->images.size(), 1u);
  EXPECT_EQ(m->images[0].width, 4);
  EXPECT_EQ(m->images[0].height, 2);
  EXPECT_EQ(m->materials[0].baseColorTexture, 0);
  const AnimationClip* walk = m->clip("walk");
  ASSERT_TRUE(walk);
  EXPECT_FLOAT_EQ(walk->duration, 1.0f);
  ASSERT_EQ(walk->channels.size(), 1u);
  // The file's channel names node 0; the index has to follow the wheel to its new place.
  EXPECT_EQ(walk->channels[0].node, 1);
}

// A texture's sampler reaches its material: filters up close and far, and the mipmap choice.
TEST(ModelLoader, ATexturesSamplerGivesItsFiltersAndMipmaps) {
  using F = TextureFilter;
  using M = MipmapMode;
  struct Case {
    int mag, min;  // -1: left out
    TextureSampling expected;
  };
  // The expected values are magnification, minification and mipmaps. The file's min code sets the
  // last two together: 9986 is nearest within a level and linear between levels, while 9728 and
  // 9729 use no mipmaps. A filter left out counts as linear, and a missing min also as linear
  // between mipmaps.
  const Case cases[] = {
      {-1, -1, {F::Linear, F::Linear, M::Linear}},
      {9728, 9728, {F::Nearest, F::Nearest, M::None}},
      {9729, 9729, {F::Linear, F::Linear, M::None}},
      {9728, 9984, {F::Nearest, F::Nearest, M::Nearest}},
      {9729, 9985, {F::Linear, F::Linear, M::Nearest}},
      {9728, 9986, {F::Nearest, F::Nearest, M::Linear}},
      {-1, 9987, {F::Linear, F::Linear, M::Linear}},
      {9728, -1, {F::Nearest, F::Linear, M::Linear}},
  };
  for (const Case& c : cases) {
    GlbMaker g = texturedRig();
    // Made an object outright, so the case with both filters left out writes {} and not null.
    nlohmann::json sampler = nlohmann::json::object();
    if (c.mag >= 0) sampler["magFilter"] = c.mag;
    if (c.min >= 0) sampler["minFilter"] = c.min;
    g.doc["samplers"] = nlohmann::json::array({sampler});
    g.doc["textures"][0]["sampler"] = 0;
    std::string error;
    auto m = load(g.build(), error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->materials[0].baseColorSampling, c.expected) << c.mag << " " << c.min;
  }
  std::string error;
  auto plain = load(texturedRig().build(), error);
  ASSERT_TRUE(plain) << error;
  EXPECT_EQ(plain->materials[0].baseColorSampling, TextureSampling{}) << "no sampler: trilinear";
}

TEST(ModelLoader, TheFilesRightHandedAxesBecomeTheEnginesWithFacesStillOutward) {
  std::string error;
  auto m = load(texturedRig().build(), error);
  ASSERT_TRUE(m) << error;
  // glTF's right side is -x; the engine's is +x: x is mirrored, in poses and keys too.
  EXPECT_EQ(m->nodes[1].rest.translation, Vec3(-1, 2, 3));
  EXPECT_EQ(Vec3(m->clip("walk")->channels[0].values[1]), Vec3(-1, 4, 3));
  const MeshData& mesh = m->primitives[0].mesh;
  // Mirroring one axis reverses every triangle's winding, so the loader has to swap the index
  // order as well; without that this check fails.
  for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
    const MeshVertex& a = mesh.vertices[mesh.indices[t]];
    const MeshVertex& b = mesh.vertices[mesh.indices[t + 1]];
    const MeshVertex& c = mesh.vertices[mesh.indices[t + 2]];
    EXPECT_GT(glm::dot(glm::cross(b.position - a.position, c.position - a.position), a.normal),
              0.0f)
        << "triangle " << t / 3 << " is wound against its normal";
    // Holds because the box is centred on its origin: each corner lies 0.5 along its face's
    // normal.
    EXPECT_GT(glm::dot(a.position, a.normal), 0.0f) << "normals point outward";
  }
}

TEST(ModelLoader, WhatIsOutsideTheFileOrBrokenIsRefusedWithAReason) {
  struct Case {
    const char* what;
    // Changes the valid rig in place before it is built, so each case differs from a good file in
    // one respect.
    std::function<void(GlbMaker&)> spoil;
    const char* expected;  // part of the error
  };
  const std::vector<Case> cases = {
      {"an external buffer",
       [](GlbMaker& g) {
         g.doc["buffers"] = {{{"byteLength", 4}, {"uri", "../../etc/passwd"}}};
       },
       ""},
      {"a buffer at a data address",
       [](GlbMaker& g) {
         // The first buffer still describes the binary chunk correctly, so the refusal comes from
         // the second, even though its data address needs no other file.
         g.doc["buffers"] = {
             {{"byteLength", g.bin.size()}},
             {{"byteLength", 3}, {"uri", "data:application/octet-stream;base64,AAAA"}}};
       },
       "outside the model"},
      {"an external image",
       [](GlbMaker& g) {
         // Replaces the whole entry, so no bufferView remains to fall back on.
         g.doc["images"][0] = {{"uri", "/etc/hostname"}};
       },
       "image 0"},
      {"an image that is not a PNG",
       [](GlbMaker& g) {
         // The junk goes in as a new view at the end, leaving the offsets of the others as they
         // were.
         const std::vector<std::uint8_t> junk(64, 0x42);
         g.doc["images"][0]["bufferView"] = g.view(junk.data(), junk.size());
       },
       "not a PNG"},
      {"a texture too large",
       [](GlbMaker& g) {
         // One pixel over the limit in width and only one high, which keeps the image small in
         // bytes.
         const auto big = pngOf(kMaxModelTextureSide + 1, 1);
         g.doc["images"][0]["bufferView"] = g.view(big.data(), big.size());
       },
       "out of range"},
      {"an image view past its buffer",
       [](GlbMaker& g) {
         // The view is found through the image, so this does not depend on the order in which
         // views were added. A length of 1048576 runs far beyond the rig's buffer.
         g.doc["bufferViews"][g.doc["images"][0]["bufferView"].get<int>()]["byteLength"] = 1 << 20;
       },
       "outside"},
      {"an index past the vertices",
       [](GlbMaker& g) {
         // The box has 24 vertices, so 23 is the last valid index.
         const std::vector<std::uint16_t> idx = {0, 1, 99};
         g.doc["meshes"][0]["primitives"][0]["indices"] =
             g.accessor(g.view(idx.data(), 6), 5123, 3, "SCALAR");
       },
       "index past"},
      {"an accessor past its view", [](GlbMaker& g) { g.doc["accessors"][0]["count"] = 25; },
       "runs past"},
      {"a node of its own hierarchy",
       [](GlbMaker& g) {
         // Node 0 is the wheel, already a child of the body. Listing nodes 1 and 0 makes it the
         // parent of its own parent and of itself, so it has two parents.
         g.doc["nodes"][0]["children"] = {1, 0};
       },
       "more than one parent"},
      {"cubic spline keys",
       [](GlbMaker& g) { g.doc["animations"][0]["samplers"][0]["interpolation"] = "CUBICSPLINE"; },
       "CUBICSPLINE"},
      {"a texture of a missing sampler", [](GlbMaker& g) { g.doc["textures"][0]["sampler"] = 3; },
       "missing sampler"},
      {"an unknown filter",
       [](GlbMaker& g) {
         // The magnification filter is a valid one, so the error can only be about the other.
         g.doc["samplers"] = nlohmann::json::array({{{"magFilter", 9728}, {"minFilter", 1234}}});
         g.doc["textures"][0]["sampler"] = 0;
       },
       "unknown minification filter"},
      {"a skin",
       [](GlbMaker& g) {
         // No node uses the skin; its presence in the file is enough for a refusal.
         g.doc["skins"] = {{{"joints", {0}}}};
       },
       "skins"},
  };
  for (const Case& c : cases) {
    // A fresh rig each time, so the damage of one case does not reach the next.
    GlbMaker g = texturedRig();
    c.spoil(g);
    std::string error;
    EXPECT_FALSE(load(g.build(), error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
  }
}

TEST(ModelLoader, TruncatedOversizedAndForeignBytesAreRefused) {
  const auto good = texturedRig().build();
  std::string error;
  // Cuts at nothing, just after the 12-byte header, at byte 40, half way and one byte short of the
  // end.
  for (std::size_t n :
       {std::size_t{0}, std::size_t{12}, std::size_t{40}, good.size() / 2, good.size() - 1}) {
    EXPECT_FALSE(load({good.begin(), good.begin() + static_cast<long>(n)}, error)) << n;
    EXPECT_FALSE(error.empty());
  }
  // One byte over the limit, with a good model at the front, so it is the size that must be
  // refused and not the contents.
  std::vector<std::uint8_t> huge(kMaxModelFileBytes + 1, 0);
  std::copy(good.begin(), good.end(), huge.begin());
  EXPECT_FALSE(load(huge, error));
  EXPECT_NE(error.find("larger than"), std::string::npos) << error;
  // Acceptable as glTF in text form, but without the binary header it is not a GLB file.
  const std::string text = R"({"asset": {"version": "2.0"}})";
  EXPECT_FALSE(load({text.begin(), text.end()}, error));
  EXPECT_EQ(error, "not a binary glTF model");
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// Every model the game ships loads, with its triangles inside the look's budget.
TEST(ModelLoader, EveryShippedModelLoads) {
  const char* source = std::getenv("ROBOCITY_SOURCE_DIR");
  // Must stop the test here: a path cannot be built from a null pointer.
  ASSERT_NE(source, nullptr);
  const auto dir = std::filesystem::path(source) / "assets" / "models";
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".glb") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    std::string error;
    auto m = loadGlb(entry.path().filename().string(), bytes, error);
    // Stops at the first model that fails, since the checks below use the pointer.
    ASSERT_TRUE(m) << entry.path() << ": " << error;
    EXPECT_GT(m->triangleCount(), 0u) << entry.path();
    EXPECT_LE(m->triangleCount(), 5000u) << entry.path();
    ++count;
  }
  // Without this a folder with no models would pass, as the loop would check nothing.
  EXPECT_GT(count, 0);
}

}  // namespace
}  // namespace platform
