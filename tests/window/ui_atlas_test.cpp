// The UI drawn from the shared atlas shows the pixels it showed when every sprite and every
// text piece was a texture of its own, in a few calls where it took dozens.

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>

#include <map>
#include <tuple>

#include "platform/assets/assets.h"
#include "platform/render/camera.h"
#include "platform/render/desktop/gl_program.h"
#include "platform/render/desktop/gl_ui_atlas.h"
#include "platform/render/desktop/text_cache.h"
#include "platform/render/ui_draw_list.h"
#include "platform/scene/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/freetype_font.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "window_fixture.h"

namespace {

using platform::UiDrawCommand;
using platform::UiRect;
using platform::Vec2;
using platform::Vec4;

const char* kVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
uniform vec2 uScreen;
out vec2 vUv;
void main() {
  vUv = aUv;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
})";
const char* kFs = R"(#version 330 core
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = uColor * texture(uTex, vUv); })";

// The UI drawn as it was before its images shared pages: each sprite from a texture of its
// own (trilinear and repeating, as uploadRgbaTexture makes it), each text piece from its own
// (linear, clamped to its edge), one call per quad. `batches` counts the calls the renderer
// of then made: one per run of quads with the same texture and clip.
class LoneTextureUi {
 public:
  explicit LoneTextureUi(platform::FreeTypeFont& font) : font_(font) {
    program_ = platform::linkProgram(kVs, kFs);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<void*>(8));
    glBindVertexArray(0);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    white_ =
        platform::uploadRgbaTexture(1, 1, white,
                                    {platform::TextureFilter::Nearest,
                                     platform::TextureFilter::Nearest, platform::MipmapMode::None});
  }
  ~LoneTextureUi() {
    for (auto& [k, t] : sprites_)
      glDeleteTextures(1, &t);
    for (auto& [k, t] : pieces_)
      glDeleteTextures(1, &t.texture);
    glDeleteTextures(1, &white_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
  }

  void draw(const platform::UiDrawList& list, int width, int height) {
    batches = 0;
    last_ = ~0u;
    lastClip_.reset();
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program_);
    glUniform2f(glGetUniformLocation(program_, "uScreen"), float(width), float(height));
    glBindVertexArray(vao_);
    glActiveTexture(GL_TEXTURE0);
    for (std::size_t i = 0; i < list.size(); ++i)
      command(list[i]);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
  }
  int batches = 0;

 private:
  struct Piece {
    GLuint texture = 0;
    int width = 0, height = 0;
  };

  void command(const UiDrawCommand& c) {
    if (c.clip) {
      glEnable(GL_SCISSOR_TEST);
      const int x0 = int(std::floor(c.clip->min.x)), y0 = int(std::floor(c.clip->min.y));
      glScissor(x0, y0, std::max(0, int(std::ceil(c.clip->max.x)) - x0),
                std::max(0, int(std::ceil(c.clip->max.y)) - y0));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    if (c.kind == UiDrawCommand::Kind::Quad) {
      points_.clear();
      platform::quadTriangles(c.quad, points_);
      drawTriangles(textureOf(c.quad.texture), c.clip, c.quad.color);
      return;
    }
    const platform::TextBlock block = platform::layoutText(c.text.runs, c.text.scale, c.text.color,
                                                           c.text.rect, c.text.anchor, font_);
    for (const platform::PlacedPiece& pp : block.pieces) {
      const Piece* p = piece(pp.text, pp.px, pp.style);
      if (!p) continue;
      const float y0 = pp.topLeft.y - float(pp.lineHeight);
      const UiRect r{Vec2(pp.topLeft.x, y0),
                     Vec2(pp.topLeft.x + float(p->width), y0 + float(p->height))};
      points_ = {{r.min, Vec2(0, 1)}, {Vec2(r.max.x, r.min.y), Vec2(1, 1)},
                 {r.max, Vec2(1, 0)}, {r.min, Vec2(0, 1)},
                 {r.max, Vec2(1, 0)}, {Vec2(r.min.x, r.max.y), Vec2(0, 0)}};
      drawTriangles(p->texture, c.clip, pp.color);
    }
  }

  void drawTriangles(GLuint texture, const std::optional<UiRect>& clip, Vec4 color) {
    if (points_.empty()) return;
    if (texture != last_ || clip != lastClip_) ++batches;
    last_ = texture;
    lastClip_ = clip;
    std::vector<float> v;
    for (const platform::UiPoint& p : points_)
      v.insert(v.end(), {p.position.x, p.position.y, p.uv.x, p.uv.y});
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STREAM_DRAW);
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform4f(glGetUniformLocation(program_, "uColor"), color.r, color.g, color.b, color.a);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(points_.size()));
  }

  GLuint textureOf(const platform::Texture* t) {
    if (!t) return white_;
    auto [it, added] = sprites_.try_emplace(t, 0);
    if (added)
      it->second = platform::uploadRgbaTexture(t->width(), t->height(), t->pixels().data());
    return it->second;
  }

  const Piece* piece(const std::string& text, int px, int style) {
    auto [it, added] = pieces_.try_emplace({text, px, style});
    if (!added) return it->second.texture ? &it->second : nullptr;
    const platform::GlyphBitmap b = font_.render(text, px, style);
    if (b.width <= 0 || b.height <= 0) return nullptr;
    std::vector<std::uint8_t> rgba(b.alpha.size() * 4, 255);
    for (std::size_t i = 0; i < b.alpha.size(); ++i)
      rgba[i * 4 + 3] = b.alpha[i];
    Piece& p = it->second;
    p.width = b.width;
    p.height = b.height;
    glGenTextures(1, &p.texture);
    glBindTexture(GL_TEXTURE_2D, p.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, b.width, b.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return &p;
  }

  platform::FreeTypeFont& font_;
  GLuint program_ = 0, vao_ = 0, vbo_ = 0, white_ = 0;
  std::map<const platform::Texture*, GLuint> sprites_;
  std::map<std::tuple<std::string, int, int>, Piece> pieces_;
  std::vector<platform::UiPoint> points_;
  GLuint last_ = 0;
  std::optional<UiRect> lastClip_;
};

struct Difference {
  int pixels = 0;  // pixels where a channel differs by more than 2
  int most = 0;    // the largest difference of a channel
};
Difference compare(const platform::Bitmap& a, const platform::Bitmap& b) {
  Difference d;
  for (std::size_t i = 0; i < a.pixels.size(); i += 4) {
    int m = 0;
    for (int c = 0; c < 3; ++c)
      m = std::max(m, std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c])));
    d.most = std::max(d.most, m);
    if (m > 2) ++d.pixels;
  }
  return d;
}

class UiAtlasView : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    std::string error;
    font_ = platform::FreeTypeFont::open(app::uiFontFile(), error);
    ASSERT_TRUE(font_) << error;
    lone_ = std::make_unique<LoneTextureUi>(*font_);
  }
  void TearDown() override {
    lone_.reset();
    WindowTest::TearDown();
  }

  // The UI alone (every camera off), drawn by the renderer and then with lone textures.
  std::pair<platform::Bitmap, platform::Bitmap> drawBothWays(int width = kWidth,
                                                             int height = kHeight) {
    std::vector<platform::Camera*> cameras;
    app.engine->findObjectsOfType(cameras);
    for (platform::Camera* c : cameras)
      c->setEnabled(false);
    renderer->drawFrame(width, height);
    platform::Bitmap atlas = renderer->readPixels(width, height);
    platform::UiDrawList list;
    list.build(*app.engine, app.engine->service<platform::Ui>()->metrics());
    if (const auto* o = app.engine->service<platform::UiOverlays>())
      list.addOverlays(*o, Vec2(float(width), float(height)));
    lone_->draw(list, width, height);
    return {std::move(atlas), renderer->readPixels(width, height)};
  }

  std::unique_ptr<platform::FreeTypeFont> font_;
  std::unique_ptr<LoneTextureUi> lone_;
};

// Icons minified and magnified, turned, filled in part, nine-sliced and tinted, labels of
// several sizes and styles, and plain panels: every way the UI samples an image.
TEST_F(UiAtlasView, EveryWayOfSamplingAnImageShowsAsFromItsOwnTexture) {
  platform::Engine& e = *app.engine;
  platform::Assets& assets = *e.service<platform::Assets>();
  platform::SceneObject& canvas = e.createObject("Canvas");
  canvas.addComponent<platform::Canvas>();
  std::vector<std::unique_ptr<platform::Sprite>> sprites;
  auto icon = [&](const char* name) {
    std::string error;
    platform::Texture* t = assets.loadTexture(std::string("ui/icons/") + name + ".png", error);
    EXPECT_NE(t, nullptr) << error;
    sprites.push_back(platform::Sprite::wholeTexture(name, *t, Vec2(0.5f), 100.0f));
    return sprites.back().get();
  };
  auto add = [&](Vec2 at, Vec2 size) -> platform::SceneObject& {
    platform::SceneObject& o = e.createObject("Element", &canvas);
    auto& r = o.addComponent<platform::ScreenRect>();
    r.size = size;
    r.setPosition(at);
    return o;
  };
  const char* names[] = {"coin", "star", "lock", "settings", "rocket", "gem", "car"};
  const float sides[] = {12, 24, 47, 64, 100, 128, 233};
  for (int i = 0; i < 7; ++i) {
    auto& img = add(Vec2(-560 + 150 * i, 250), Vec2(sides[i])).addComponent<platform::Image>();
    img.sprite = platform::Ref<platform::Sprite>(icon(names[i]));
  }
  {
    platform::SceneObject& o = add(Vec2(-500, 20), Vec2(150));
    o.transform().setLocalEulerAngles(platform::Vec3(0, 0, 33));
    o.addComponent<platform::Image>().sprite = platform::Ref<platform::Sprite>(icon("plane"));
  }
  {
    auto& img = add(Vec2(-300, 20), Vec2(140)).addComponent<platform::Image>();
    img.sprite = platform::Ref<platform::Sprite>(icon("spin"));
    img.fillMethod = platform::FillMethod::Radial360;
    img.setFillAmount(0.62f);
    img.color = Vec4(1.0f, 0.6f, 0.3f, 0.8f);
  }
  {
    auto& img = add(Vec2(-120, 20), Vec2(150, 90)).addComponent<platform::Image>();
    img.sprite = platform::Ref<platform::Sprite>(icon("home"));
    img.fillMethod = platform::FillMethod::Horizontal;
    img.setFillAmount(0.55f);
  }
  {
    std::string error;
    platform::Texture* t = assets.loadTexture("ui/icons/close.png", error);
    ASSERT_NE(t, nullptr) << error;
    sprites.push_back(
        platform::Sprite::fromTexture("sliced", *t, {0, 0, 128, 128}, Vec2(0.5f), 100.0f, error));
    ASSERT_TRUE(sprites.back()->setBorder(Vec4(40, 40, 40, 40)));
    add(Vec2(120, 20), Vec2(300, 110)).addComponent<platform::Image>().sprite =
        platform::Ref<platform::Sprite>(sprites.back().get());
  }
  add(Vec2(420, 20), Vec2(200, 120)).addComponent<platform::Image>().color =
      Vec4(0.2f, 0.5f, 0.9f, 0.6f);
  struct Label {
    const char* text;
    int size;
    Vec4 color;
  };
  const Label labels[] = {{"Mission 3", 18, Vec4(1)},
                          {"<b>Chapter</b> 2 <i>open</i>", 36, Vec4(1, 0.9f, 0.3f, 1)},
                          {"00:42", 72, Vec4(0.3f, 1, 0.5f, 0.9f)},
                          {"Wheel of prizes", 27, Vec4(1)}};
  for (int i = 0; i < 4; ++i) {
    platform::SceneObject& o = add(Vec2(-450 + 300 * i, -220), Vec2(290, 160));
    o.addComponent<platform::Image>().color = Vec4(0.1f, 0.1f, 0.15f, 0.7f);
    auto& t = o.addComponent<platform::Text>();
    t.text = labels[i].text;
    t.fontSize = labels[i].size;
    t.color = labels[i].color;
  }
  const auto [atlas, lone] = drawBothWays();
  keep(atlas, "ui_atlas_fixture");
  keep(lone, "ui_atlas_fixture_lone");
  const Difference d = compare(atlas, lone);
  EXPECT_LE(d.most, 2) << d.pixels << " pixels differ by more than 2";
  EXPECT_EQ(d.pixels, 0);
  // One call where each change of texture cost one.
  EXPECT_EQ(renderer->stats().uiDrawCalls, 1);
  EXPECT_GE(lone_->batches, 20);
}

// The shipped screens (their 3D views off): the same pixels, in one call where each took
// dozens. Clipping lists (the missions, the mini-map) end no call: their quads are cut on the
// CPU where a scissor test cut them.
TEST_F(UiAtlasView, TheMenusAndTheHudShowAsFromTheirOwnTexturesInOneCall) {
  struct Screen {
    const char* scene;
    const char* press;  // a button pressed after loading, if any
    int width, height;
  };
  const Screen screens[] = {{"MainMenu3", nullptr, 1280, 720},
                            {"MainMenu3", nullptr, 960, 540},
                            {"LevelSelection", nullptr, 1280, 720},
                            {"Mission1", "Canvas/ModeSelection/Missions", 1280, 720},
                            {"SpinWheel", nullptr, 1280, 720},
                            {"The City 1", "Canvas/StoryPanel/PlayButton", 1280, 720},
                            {"The City 1", "Canvas/StoryPanel/PlayButton", 960, 540}};
  platform::Ui& ui = *app.engine->service<platform::Ui>();
  for (const Screen& s : screens) {
    SCOPED_TRACE(std::string(s.scene) + " at " + std::to_string(s.width));
    ui.setScreenSize(s.width, s.height);
    ASSERT_TRUE(app.engine->scenes().loadSceneNow(s.scene));
    app.frames(60);
    if (s.press) {
      platform::SceneObject* b = app.engine->find(s.press);
      ASSERT_NE(b, nullptr);
      ASSERT_TRUE(ui.click(*b->getComponent<platform::Button>()).reached());
      app.frames(60);
    }
    const auto [atlas, lone] = drawBothWays(s.width, s.height);
    keep(atlas, std::string("ui_atlas_") + s.scene + "_" + std::to_string(s.width));
    keep(lone, std::string("ui_lone_") + s.scene + "_" + std::to_string(s.width));
    const Difference d = compare(atlas, lone);
    EXPECT_LE(d.most, 2) << d.pixels << " pixels differ by more than 2";
    EXPECT_EQ(renderer->stats().uiDrawCalls, 1);
    EXPECT_GE(lone_->batches, 20);
  }
}

// The texels of page `page`'s level `level`, rows from the top.
std::vector<std::uint8_t> pageTexels(const platform::GlUiAtlas& atlas, int page, int level) {
  const int side = atlas.pageSize() >> level;
  std::vector<std::uint8_t> texels(static_cast<std::size_t>(side) * side * 4);
  glBindTexture(GL_TEXTURE_2D, atlas.pageTexture(page));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  return texels;
}

// Which page a slot lies on; -1 for a texture of its own.
int pageOf(const platform::GlUiAtlas& atlas, const platform::AtlasSlot& s) {
  for (int p = 0; p < atlas.pages(); ++p)
    if (atlas.pageTexture(p) == s.texture) return p;
  return -1;
}

// A piece's coverage: a pattern of its own, never flat.
std::vector<std::uint8_t> pattern(int seed, int width, int height) {
  std::vector<std::uint8_t> a(static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < a.size(); ++i)
    a[i] = static_cast<std::uint8_t>((i * 7 + static_cast<std::size_t>(seed) * 31) % 251 + 1);
  return a;
}

// The texel at (x, y) of the image in `slot` (x and y may reach one texel out, into its
// padding), from the page's texels.
const std::uint8_t* texelOf(const platform::GlUiAtlas& atlas, const std::vector<std::uint8_t>& t,
                            const platform::AtlasSlot& s, int x, int y, int level = 0) {
  const int side = atlas.pageSize() >> level;
  const int x0 = static_cast<int>(std::lround(s.uv0.x * float(side)));
  const int y0 = static_cast<int>(std::lround(s.uv0.y * float(side)));
  return t.data() + (static_cast<std::size_t>(y0 + y) * side + x0 + x) * 4;
}

TEST_F(UiAtlasView, AFullPageIsPackedAgainThenAnotherOpensAndEveryPieceKeepsItsTexels) {
  platform::GlUiAtlas atlas(256);
  ASSERT_EQ(atlas.pageSize(), 256);
  constexpr int kW = 60, kH = 30;  // 4 to a shelf of 32 rows, 8 shelves: 32 to a page
  std::vector<std::pair<platform::GlUiAtlas::Id, int>> live;  // id, seed
  int seed = 0;
  auto addPiece = [&] {
    const std::vector<std::uint8_t> a = pattern(++seed, kW, kH);
    const platform::GlUiAtlas::Id id = atlas.addCoverage(kW, kH, a.data());
    ASSERT_NE(id, 0u);
    live.emplace_back(id, seed);
  };
  for (int i = 0; i < 30; ++i)
    addPiece();
  EXPECT_EQ(atlas.pages(), 1);
  const unsigned before = atlas.pageTexture(0);
  // Every other piece let go: their room comes back when the page is packed again.
  for (std::size_t i = 0; i < live.size(); i += 2)
    atlas.release(live[i].first);
  std::erase_if(live, [&](const auto& e) { return (e.second - 1) % 2 == 0; });
  for (int i = 0; i < 10; ++i)
    addPiece();
  EXPECT_EQ(atlas.repacks(), 1);
  EXPECT_EQ(atlas.pages(), 1) << "packed again, the page had room for 25 pieces";
  EXPECT_NE(atlas.pageTexture(0), before) << "a new texture: quads queued with the old draw on";
  EXPECT_TRUE(glIsTexture(before));
  for (int i = 0; i < 20; ++i)
    addPiece();
  EXPECT_EQ(atlas.pages(), 2);
  atlas.endFrame();
  EXPECT_FALSE(glIsTexture(before)) << "the old texture goes at the frame's end";
  std::vector<std::vector<std::uint8_t>> pages;
  for (int p = 0; p < atlas.pages(); ++p)
    pages.push_back(pageTexels(atlas, p, 0));
  for (const auto& [id, s] : live) {
    SCOPED_TRACE(s);
    const platform::AtlasSlot slot = atlas.slot(id);
    const int p = pageOf(atlas, slot);
    ASSERT_GE(p, 0);
    EXPECT_NEAR((slot.uv1.x - slot.uv0.x) * 256.0f, float(kW), 1e-3f);
    const std::vector<std::uint8_t> a = pattern(s, kW, kH);
    const auto& t = pages[static_cast<std::size_t>(p)];
    for (int y = -1; y <= kH; ++y)
      for (int x = -1; x <= kW; ++x) {
        // The padding repeats the edge, as a texture clamped to its edge samples.
        const int cx = std::clamp(x, 0, kW - 1), cy = std::clamp(y, 0, kH - 1);
        const std::uint8_t* texel = texelOf(atlas, t, slot, x, y);
        ASSERT_EQ(texel[3], a[static_cast<std::size_t>(cy) * kW + cx]) << x << "," << y;
        ASSERT_EQ(texel[0], 255);
      }
  }
  // A piece wider than a page is a texture of its own.
  const std::vector<std::uint8_t> wide = pattern(99, 300, 20);
  const platform::AtlasSlot own = atlas.slot(atlas.addCoverage(300, 20, wide.data()));
  EXPECT_EQ(pageOf(atlas, own), -1);
  EXPECT_TRUE(glIsTexture(own.texture));
  EXPECT_EQ(own.uv1, Vec2(1.0f));
}

// A sprite keeps its own texels, wrapped round into its border as its repeating texture
// sampled them, and its mipmaps: each level's texel the mean of the four under it.
TEST_F(UiAtlasView, ASpriteKeepsItsTexelsWrappedRoundItsBorderAtEveryMipLevel) {
  platform::Bitmap b;
  b.width = 64;
  b.height = 32;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x)
      b.pixels.insert(b.pixels.end(), {std::uint8_t(x * 4), std::uint8_t(y * 8),
                                       std::uint8_t((x * y) % 256), std::uint8_t(255 - x)});
  const platform::Texture texture("pattern", b);
  platform::GlUiAtlas atlas(512);
  const platform::AtlasSlot slot = atlas.sprite(texture);
  ASSERT_EQ(pageOf(atlas, slot), 0);
  EXPECT_EQ(atlas.sprite(texture).uv0, slot.uv0) << "placed once";
  std::vector<std::uint8_t> level = b.pixels;
  for (int k = 0; k <= platform::GlUiAtlas::kMipLevels; ++k) {
    SCOPED_TRACE(k);
    const int w = b.width >> k, h = b.height >> k, border = platform::GlUiAtlas::kSpriteBorder >> k;
    const std::vector<std::uint8_t> t = pageTexels(atlas, 0, k);
    for (int y = -border; y < h + border; ++y)
      for (int x = -border; x < w + border; ++x) {
        const std::uint8_t* want =
            level.data() + (static_cast<std::size_t>((y + h) % h) * w + (x + w) % w) * 4;
        const std::uint8_t* got = texelOf(atlas, t, slot, x, y, k);
        ASSERT_TRUE(std::equal(want, want + 4, got)) << x << "," << y;
      }
    std::vector<std::uint8_t> next;
    for (int y = 0; y < h / 2; ++y)
      for (int x = 0; x < w / 2; ++x)
        for (int c = 0; c < 4; ++c) {
          int sum = 2;
          for (int d = 0; d < 4; ++d)
            sum += level[(static_cast<std::size_t>(2 * y + d / 2) * w + 2 * x + d % 2) * 4 + c];
          next.push_back(std::uint8_t(sum / 4));
        }
    level = std::move(next);
  }
  // Sides that are not multiples of the border: a texture of its own, as before.
  platform::Bitmap odd;
  odd.width = 50;
  odd.height = 32;
  odd.pixels.assign(50 * 32 * 4, 200);
  const platform::Texture oddTexture("odd", odd);
  EXPECT_EQ(pageOf(atlas, atlas.sprite(oddTexture)), -1);
}

// A label placed once and drawn again from its kept placement after its piece moved (its
// page packed again) is drawn from where the piece lies now, not from the old texture.
TEST_F(UiAtlasView, ALabelKeptFromTheFrameBeforeFollowsItsPieceWhenThePageIsPackedAgain) {
  platform::GlUiAtlas atlas(256);
  platform::TextCache cache(app::uiFontFile(), app.engine->log(), atlas);
  ASSERT_TRUE(cache.usable());
  // Three wide fillers fill the first shelf, so the label's piece lies on the second.
  std::vector<platform::GlUiAtlas::Id> fillers;
  const std::vector<std::uint8_t> a = pattern(1, 80, 40);
  for (int i = 0; i < 3; ++i)
    fillers.push_back(atlas.addCoverage(80, 40, a.data()));
  platform::DrawText label;
  label.rect = UiRect{Vec2(0, 0), Vec2(400, 100)};
  label.runs = platform::parseRichText("Quick play", 30);
  std::vector<platform::PlacedText> placed;
  cache.layout(label, placed);
  ASSERT_EQ(placed.size(), 1u);
  const Vec2 first = placed[0].uv0;
  cache.endFrame();
  atlas.endFrame();
  // The fillers go and the page fills up: packed again, the piece moves up.
  for (platform::GlUiAtlas::Id id : fillers)
    atlas.release(id);
  for (int i = 0; i < 30 && atlas.repacks() == 0; ++i)
    atlas.addCoverage(80, 40, a.data());
  ASSERT_EQ(atlas.repacks(), 1);
  placed.clear();
  cache.layout(label, placed);
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_NE(placed[0].uv0, first);
  ASSERT_EQ(pageOf(atlas, {placed[0].texture, placed[0].uv0, placed[0].uv1}), 0)
      << "drawn from the page as it is now";
  // And the texels there are the label's.
  const platform::TextBlock block =
      platform::layoutText(label.runs, label.scale, label.color, label.rect, label.anchor, *font_);
  ASSERT_EQ(block.pieces.size(), 1u);
  const platform::GlyphBitmap glyphs =
      font_->render(block.pieces[0].text, block.pieces[0].px, block.pieces[0].style);
  const std::vector<std::uint8_t> t = pageTexels(atlas, 0, 0);
  const platform::AtlasSlot slot{placed[0].texture, placed[0].uv0, placed[0].uv1};
  for (int y = 0; y < glyphs.height; ++y)
    for (int x = 0; x < glyphs.width; ++x)
      ASSERT_EQ(texelOf(atlas, t, slot, x, y)[3],
                glyphs.alpha[static_cast<std::size_t>(y) * glyphs.width + x])
          << x << "," << y;
}

}  // namespace
