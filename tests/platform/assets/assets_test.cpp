/*
 * Checks how files in the data folder are requested and turned into sprites. Each test starts from
 * a small folder tree holding good, damaged and out-of-reach files, then installs the asset
 * service on an engine. Requests are made in one step and complete in a later one, either polled
 * directly or awaited by a component's sequence. Sprites are built from requested JPEG bytes or
 * from JSON descriptions, and bad input must give an error text and leave no asset behind.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/assets/assets.h"
#include "platform/assets/data_tree.h"
#include "platform/assets/jpeg_maker.h"
#include "platform/assets/png_file.h"
#include "platform/scene/engine.h"

using namespace platform;
using testing_jpeg::makeJpeg;

namespace {

// Loads one address the way a screen does when it first runs: request, wait,
// then keep the result.
struct Loader : Component {
  Assets* assets = nullptr;
  std::string address;
  // Shared with the sequence that waits on it, and kept afterwards so that the test can read the
  // text or error.
  std::shared_ptr<FileRequest> request;
  int framesWaited = 0;
  bool finished = false;

  void onFirstRun() override { startSequence(load()); }
  void onFrame() override {
    // Counts the frames that begin their onFrame before the sequence has finished.
    if (!finished) ++framesWaited;
  }
  // Runs up to co_await, which suspends it until the request is done, and then continues in a
  // later frame. A failed request also completes, so finished says nothing about success.
  Sequence load() {
    request = assets->request(address);
    co_await waitFor(request);
    finished = true;
  }
};

class AssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.log().setSink({});
    engine.log().setCapture(true);
    tree.write("data/greeting.txt", std::string("hello"));
    tree.write("data/ui/panel.jpg", makeJpeg(40, 20));
    // Exists but cannot be decoded, which separates a decoding error from a missing file.
    tree.write("data/ui/not-an-image.jpg", std::string("plain text"));
    // A valid image next to the data folder. Refusing it can therefore only be due to its
    // location, not to a missing or damaged file.
    tree.write("outside/hidden.jpg", makeJpeg(8, 8));
    // A 3 x 2 PNG whose top-left pixel is half-transparent orange; a copy cut short.
    Bitmap icon{3, 2, std::vector<std::uint8_t>(3 * 2 * 4, 0)};
    // Pixels are four bytes each in red, green, blue, alpha order. Blue at index 2 stays 0, and
    // the remaining pixels stay fully transparent.
    icon.pixels[0] = 255;
    icon.pixels[1] = 140;
    icon.pixels[3] = 128;
    std::string error;
    std::filesystem::create_directories(tree.data() / "ui");
    if (!writePng(tree.data() / "ui/icon.png", icon, error)) ADD_FAILURE() << error;
    std::ifstream in(tree.data() / "ui/icon.png", std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), {});
    // Half the file still includes the PNG signature, so it is recognised as PNG and fails only
    // while being decoded.
    tree.write("data/ui/cut.png", whole.substr(0, whole.size() / 2));
  }
  testing_data::DataTree tree;
  // Must come before the engine, which is constructed from it and destroyed first.
  TypeRegistry types;
  Engine engine{types};
};

}  // namespace

TEST_F(AssetsTest, LogsAMissingDataFolder) {
  // Installing on a missing folder is reported in the log and does not raise.
  installAssets(engine, tree.root() / "no-such-folder");
  EXPECT_TRUE(engine.log().contains("is not a folder"));
}

TEST_F(AssetsTest, RequestsFinishOnALaterFrameNeverInTheCall) {
  Assets& assets = installAssets(engine, tree.data());
  // The data path is a plain folder path here and needs the file prefix. In package mode it is
  // already a full address and is used without one.
  const std::string ok = "file:///" + assets.dataPath() + "/greeting.txt";
  const std::string missing = "file:///" + assets.dataPath() + "/missing.txt";
  const std::string refused = "http://example.com/greeting.txt";
  auto a = assets.request(ok);
  auto b = assets.request(missing);
  auto c = assets.request(refused);
  // Even the refused scheme, which could be rejected at once, stays pending. An empty error means
  // success only once isDone is true.
  for (auto* r : {a.get(), b.get(), c.get()}) {
    EXPECT_FALSE(r->isDone());
    EXPECT_TRUE(r->error().empty());
  }
  EXPECT_EQ(assets.pendingRequests(), 3u);
  engine.step(1.0 / 60);
  EXPECT_EQ(assets.pendingRequests(), 0u);
  ASSERT_TRUE(a->isDone());
  EXPECT_TRUE(a->error().empty()) << a->error();
  EXPECT_EQ(a->text(), "hello");
  // Five bytes for "hello": the content arrives with nothing added.
  EXPECT_EQ(a->bytes().size(), 5u);
  ASSERT_TRUE(b->isDone());
  EXPECT_NE(b->error().find("no file"), std::string::npos) << b->error();
  EXPECT_TRUE(b->text().empty());
  ASSERT_TRUE(c->isDone());
  EXPECT_NE(c->error().find("unsupported scheme"), std::string::npos) << c->error();
}

TEST_F(AssetsTest, SequenceAwaitsARequest) {
  Assets& assets = installAssets(engine, tree.data());
  engine.step(1.0 / 60);
  struct Case {
    std::string address;
    const char* text;  // null: expect an error
  };
  const Case cases[] = {
      {"file:///" + assets.dataPath() + "/greeting.txt", "hello"},
      {"file:///" + assets.dataPath() + "/nothing-here.txt", nullptr},
  };
  // A failed request must wake the waiting sequence just as a successful one does; otherwise the
  // second loader would never finish.
  for (const Case& c : cases) {
    auto& loader = engine.createObject("loader").addComponent<Loader>();
    loader.assets = &assets;
    loader.address = c.address;
    engine.step(1.0 / 60);  // the request is made in this frame
    ASSERT_TRUE(loader.request);
    EXPECT_FALSE(loader.finished) << "a request never finishes in the frame it was made";
    engine.step(1.0 / 60);
    ASSERT_TRUE(loader.finished) << c.address;
    // onFrame counts the frame that made the request and also the next one, where it runs before
    // the sequence resumes and sets finished.
    EXPECT_EQ(loader.framesWaited, 2);
    if (c.text) {
      EXPECT_EQ(loader.request->text(), c.text);
      EXPECT_TRUE(loader.request->error().empty());
    } else {
      EXPECT_FALSE(loader.request->error().empty());
    }
  }
}

TEST_F(AssetsTest, PackageModeAddressesTheSameFolder) {
  tree.write("data/game1/UserContent.txt", std::string("sealed text"));
  Assets& assets = installAssets(engine, tree.data());
  // From here dataPath gives a fixed address instead of the real folder, but requests still read
  // the same files.
  assets.setPackaged(true);
  EXPECT_EQ(assets.dataPath(), kPackageDataAddress);
  const std::string gameId = "game1/";
  auto inSubFolder = assets.request(assets.dataPath() + "/" + gameId + "UserContent.txt");
  // The target exists, so without the check on ".." this would succeed and return the image's
  // bytes.
  auto escaping = assets.request(assets.dataPath() + "/../outside/hidden.jpg");
  engine.step(1.0 / 60);
  ASSERT_TRUE(inSubFolder->isDone());
  EXPECT_EQ(inSubFolder->text(), "sealed text") << inSubFolder->error();
  ASSERT_TRUE(escaping->isDone());
  EXPECT_NE(escaping->error().find("outside the data folder"), std::string::npos);
  EXPECT_TRUE(escaping->text().empty());
}

TEST_F(AssetsTest, SpriteFromRequestedJpegCoversTheTexture) {
  Assets& assets = installAssets(engine, tree.data());
  auto req = assets.request("file:///" + assets.dataPath() + "/ui/panel.jpg");
  engine.step(1.0 / 60);
  ASSERT_TRUE(req->error().empty()) << req->error();
  std::string error;
  // The arguments after the bytes are the pivot, here the centre, and the pixels per unit: 40
  // pixels at 128 per unit give a width of 0.3125 units.
  Sprite* sprite = assets.spriteFromJpeg("splash", req->bytes(), {0.5f, 0.5f}, 128.0f, error);
  ASSERT_TRUE(sprite) << error;
  ASSERT_TRUE(sprite->texture());
  EXPECT_EQ(sprite->texture()->width(), 40);
  EXPECT_EQ(sprite->rect().width, 40);
  EXPECT_EQ(sprite->rect().height, 20);
  EXPECT_FLOAT_EQ(sprite->size().x, 40.0f / 128.0f);
  EXPECT_EQ(engine.findAsset("splash", AssetKind::Sprite), sprite);

  const std::string text = "not a picture";
  // The bytes are handed over directly, without a request, so only the decoding can fail.
  EXPECT_FALSE(assets.spriteFromJpeg(
      "broken", {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, {0.5f, 0.5f},
      128.0f, error));
  EXPECT_FALSE(error.empty());
  // A failed decode must not leave a half-made texture registered under the name.
  EXPECT_FALSE(engine.findAsset("broken", AssetKind::Texture));
}

TEST_F(AssetsTest, SpriteFactoryBuildsFromSceneDescriptions) {
  installAssets(engine, tree.data());
  std::string error;
  // The cast relies on having asked for the Sprite kind. On failure the result is null and the
  // error text says why. With only a texture given, the sprite covers the whole image, pivots at
  // its centre and uses 100 pixels per unit.
  auto* whole = static_cast<Sprite*>(engine.loadAsset(
      AssetKind::Sprite, "whole", nlohmann::json{{"texture", "ui/panel.jpg"}}, error));
  ASSERT_TRUE(whole) << error;
  EXPECT_EQ(whole->rect().width, 40);
  EXPECT_EQ(whole->rect().height, 20);
  EXPECT_EQ(whole->pivot(), Vec2(0.5f, 0.5f));
  EXPECT_FLOAT_EQ(whole->pixelsPerUnit(), 100.0f);

  // The rect is x, y, width, height. It ends at 10 + 20 = 30 across and 5 + 15 = 20 down, exactly
  // on the edge of the 40 x 20 image, which is still allowed.
  auto* part = static_cast<Sprite*>(engine.loadAsset(
      AssetKind::Sprite, "part",
      nlohmann::json::parse(
          R"({"texture": "ui/panel.jpg", "rect": [10, 5, 20, 15], "pivot": [0, 1], "pixelsPerUnit": 50})"),
      error));
  ASSERT_TRUE(part) << error;
  EXPECT_EQ(part->rect().x, 10);
  EXPECT_EQ(part->rect().height, 15);
  EXPECT_EQ(part->pivot(), Vec2(0.0f, 1.0f));
  EXPECT_EQ(part->texture(), whole->texture()) << "the texture is decoded once";

  // PNG files are told from JPEG by their signature and keep their alpha.
  auto* icon = static_cast<Sprite*>(engine.loadAsset(
      AssetKind::Sprite, "icon", nlohmann::json{{"texture", "ui/icon.png"}}, error));
  ASSERT_TRUE(icon) << error;
  ASSERT_EQ(icon->texture()->width(), 3);
  EXPECT_EQ(icon->texture()->height(), 2);
  // Green and alpha of the first pixel as the fixture wrote them. An alpha of 128 with green still
  // at 140 shows that the colour was not multiplied by the alpha.
  EXPECT_EQ(icon->texture()->pixels()[1], 140);
  EXPECT_EQ(icon->texture()->pixels()[3], 128);

  auto* plain = static_cast<Sprite*>(engine.loadAsset(
      AssetKind::Sprite, "panel", nlohmann::json::parse(R"({"color": [0, 0.5, 1]})"), error));
  ASSERT_TRUE(plain) << error;
  EXPECT_FALSE(plain->hasTexture());
  // Three colour components are enough; the missing alpha becomes 1.
  EXPECT_EQ(plain->color(), Vec4(0.0f, 0.5f, 1.0f, 1.0f));
}

TEST_F(AssetsTest, SpriteFactoryRefusesBadDescriptions) {
  installAssets(engine, tree.data());
  struct Case {
    const char* json;
    const char* inError;
  };
  // Each description has one fault, paired with a fragment its message must contain. Unknown keys
  // such as "size" are refused instead of ignored, and a colour cannot be combined with a texture
  // or border. Rects are checked against the 40 x 20 image: one starting at 30 with width 20 would
  // end at 50 and leaves it.
  const Case cases[] = {
      {R"("ui/panel.jpg")", "object"},
      {R"({})", "'texture' or 'color'"},
      {R"({"texture": "ui/panel.jpg", "size": 3})", "'size'"},
      {R"({"texture": "ui/missing.jpg"})", "no file"},
      {R"({"texture": "ui/not-an-image.jpg"})", "JPEG"},
      {R"({"texture": "ui/cut.png"})", "ui/cut.png"},
      {R"({"texture": "../outside/hidden.jpg"})", "outside the data folder"},
      {R"({"texture": 7})", "'texture'"},
      {R"({"texture": "ui/panel.jpg", "rect": [30, 0, 20, 20]})", "leaves"},
      {R"({"texture": "ui/panel.jpg", "rect": [0, 0, 0, 20]})", "empty"},
      {R"({"texture": "ui/panel.jpg", "rect": [0, 0, 2.5, 20]})", "whole pixels"},
      {R"({"texture": "ui/panel.jpg", "rect": [-1, 0, 2, 2]})", "whole pixels"},
      {R"({"texture": "ui/panel.jpg", "pivot": [0.5]})", "'pivot'"},
      {R"({"texture": "ui/panel.jpg", "pixelsPerUnit": 0})", "'pixelsPerUnit'"},
      {R"({"color": [1, 0, 0, 2]})", "0..1"},
      {R"({"color": "red"})", "'color'"},
      {R"({"color": [1, 0, 0], "texture": "ui/panel.jpg"})", "only 'color'"},
      {R"({"color": [1, 0, 0], "border": [1, 1, 1, 1]})", "only 'color'"},
      {R"({"texture": "ui/panel.jpg", "border": [1, 1, 1]})", "'border'"},
      {R"({"texture": "ui/panel.jpg", "border": [-1, 0, 0, 0]})", "'border'"},
      {R"({"texture": "ui/panel.jpg", "border": [0, 0, 9999, 0]})", "within the rect"},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string error;
    // A new name for each case, so that no result can come from an earlier one and the lookup
    // below shows whether this case left a sprite behind.
    const std::string name = "bad" + std::to_string(n++);
    EXPECT_FALSE(engine.loadAsset(AssetKind::Sprite, name, nlohmann::json::parse(c.json), error))
        << c.json;
    EXPECT_NE(error.find(c.inError), std::string::npos) << c.json << " -> " << error;
    EXPECT_FALSE(engine.findAsset(name, AssetKind::Sprite));
  }
}
