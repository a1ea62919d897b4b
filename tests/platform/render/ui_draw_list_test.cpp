/*
 * Builds draw lists from a small UI scene and checks the commands that come out: their order,
 * rectangles, colours, texture coordinates and text. Most tests make a fresh UiDrawScene, change a
 * component, the pointer or the screen size, call build() and pick out commands by the object they
 * came from. A list is a snapshot: a change shows in the next build, and pointers into a list that
 * is replaced must not be used again. Two area helpers measure triangles, so radial fills, sliced
 * sprites and clipping are checked without fixing how a shape is split.
 */
#include "platform/render/ui_draw_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/scene/engine.h"
#include "platform/ui/ui.h"

namespace platform {
namespace {

// Two canvases: the dialog canvas (order 10) comes first in scene order, the HUD (order 0)
// after it, so drawing order must come from the sorting order, not from scene order.
struct UiDrawScene {
  // Declared before the engine that is built on it, so that it is destroyed after the engine.
  TypeRegistry types;
  std::unique_ptr<Engine> engine;
  Ui* ui = nullptr;
  SceneObject* dialog = nullptr;
  SceneObject* panel = nullptr;
  SceneObject* hud = nullptr;
  SceneObject* bar = nullptr;
  Image* barImage = nullptr;
  SceneObject* go = nullptr;
  Button* goButton = nullptr;

  UiDrawScene() {
    registerUiTypes(types);
    engine = std::make_unique<Engine>(types);
    engine->log().setSink({});
    ui = &installUi(*engine);
    // At this size the UI scale is 1, so the sizes below are also screen pixels: the 400 wide bar
    // is 400 wide in the list.
    ui->setScreenSize(1920, 1080);
    dialog = &engine->createObject("Dialog");
    dialog->addComponent<Canvas>().sortingOrder = 10;
    panel = element("Panel", dialog, Vec2(600, 400), Vec4(0, 0, 1, 1));
    hud = &engine->createObject("HUD");
    hud->addComponent<Canvas>();
    bar = element("Bar", hud, Vec2(400, 40), Vec4(0, 1, 0, 1));
    barImage = bar->getComponent<Image>();
    go = element("Go", hud, Vec2(200, 100), Vec4(0.5f, 0.5f, 1, 1));
    go->transform().setLocalPosition(Vec3(0, -300, 0));
    goButton = &go->addComponent<Button>();
    SceneObject& label = engine->createObject("Label", go);
    // The markup makes two runs, one at size 20 and one at the text's own size.
    label.addComponent<Text>().text = "<size=20>Go</size> now";
  }

  SceneObject* element(const std::string& name, SceneObject* parent, Vec2 size, Vec4 color) {
    SceneObject& o = engine->createObject(name, parent);
    o.addComponent<ScreenRect>().size = size;
    o.addComponent<Image>().color = color;
    return &o;
  }

  // The pointer is in the same screen space as rectOf(), so the centre of an element's rectangle
  // hovers it.
  std::vector<UiDrawCommand> build(std::optional<Vec2> pointer = std::nullopt) {
    return buildUiDrawList(*engine, ui->metrics(), pointer);
  }
  // Gives the first command of the object, which may have several (a slider has three). The result
  // points into the list and is lost when the list is assigned again.
  static const UiDrawCommand* of(const std::vector<UiDrawCommand>& l, const SceneObject* o) {
    for (const auto& c : l)
      if (c.source == o) return &c;
    return nullptr;
  }
  static std::size_t indexOf(const std::vector<UiDrawCommand>& l, const SceneObject* o) {
    for (std::size_t i = 0; i < l.size(); ++i)
      if (l[i].source == o) return i;
    // An object that draws nothing sorts after everything, so an "is before" check fails when its
    // left side is missing but passes when its right side is.
    return l.size();
  }
};

TEST(UiDrawList, CanvasesDrawInSortingOrderAndHiddenOrDisabledThingsNotAtAll) {
  UiDrawScene s;
  auto list = s.build();
  // Needed before the comparisons below: a missing panel would have the index list.size() and let
  // them pass.
  ASSERT_NE(UiDrawScene::of(list, s.panel), nullptr);
  EXPECT_LT(UiDrawScene::indexOf(list, s.bar), UiDrawScene::indexOf(list, s.panel));
  EXPECT_LT(UiDrawScene::indexOf(list, s.go), UiDrawScene::indexOf(list, s.panel));

  s.panel->setActive(false);
  // Disabling the canvas takes out the whole HUD, the button's label included, which is why the
  // list ends up empty.
  s.hud->getComponent<Canvas>()->setEnabled(false);
  list = s.build();
  EXPECT_EQ(UiDrawScene::of(list, s.panel), nullptr);
  EXPECT_EQ(UiDrawScene::of(list, s.bar), nullptr);
  EXPECT_TRUE(list.empty());
}

// The texture is cut with the rectangle, not squeezed into it: at 0.5 the 400 wide bar is drawn
// 200 wide and its right edge has the texture coordinate 0.5.
TEST(UiDrawList, AnImageIsFilledFromTheLeftByItsFillAmount) {
  UiDrawScene s;
  const UiRect full = s.ui->rectOf(*s.bar);
  for (float fill : {1.0f, 0.5f, 0.0f}) {
    s.barImage->setFillAmount(fill);
    const auto list = s.build();
    const UiDrawCommand* c = UiDrawScene::of(list, s.bar);
    if (fill == 0.0f) {
      EXPECT_EQ(c, nullptr) << "an empty bar draws nothing";
      continue;
    }
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->quad.rect.min.x, full.min.x);
    EXPECT_FLOAT_EQ(c->quad.rect.size().x, full.size().x * fill);
    EXPECT_FLOAT_EQ(c->quad.rect.size().y, full.size().y);
    EXPECT_FLOAT_EQ(c->quad.uvBottomRight.x, fill);
  }
}

TEST(UiDrawList, AButtonTintsItsImageByState) {
  UiDrawScene s;
  const ButtonTints tints;
  const Vec2 centre = s.ui->rectOf(*s.go).centre();
  struct Case {
    const char* state;
    std::function<void()> arrange;
    std::optional<Vec2> pointer;
    Vec4 tint;
  };
  // The rows share one scene and run in this order. The press of the third row is never released,
  // so the last one also shows that the disabled tint wins over a held press and a hovering
  // pointer.
  const Case cases[] = {
      {"normal", [] {}, std::nullopt, tints.normal},
      {"highlighted", [] {}, centre, tints.highlighted},
      {"pressed", [&] { ASSERT_TRUE(s.ui->pointerDown(*s.goButton).reached()); }, centre,
       tints.pressed},
      {"disabled", [&] { s.goButton->interactable = false; }, centre, tints.disabled},
  };
  for (const Case& c : cases) {
    c.arrange();
    const auto list = s.build(c.pointer);
    const UiDrawCommand* cmd = UiDrawScene::of(list, s.go);
    ASSERT_NE(cmd, nullptr) << c.state;
    // The tint multiplies the image's own colour channel by channel; it does not replace it.
    EXPECT_EQ(cmd->quad.color, Vec4(0.5f, 0.5f, 1, 1) * c.tint) << c.state;
  }
}

// The screen is half as wide and high as in the other tests, so the scale is 0.5. The run keeps
// its written size of 20, and the scale is carried beside it for the whole text.
TEST(UiDrawList, TextKeepsItsRunsAndScalesWithTheScreen) {
  UiDrawScene s;
  s.ui->setScreenSize(960, 540);
  const auto list = s.build();
  const SceneObject* label = s.go->findChild("Label");
  const UiDrawCommand* t = UiDrawScene::of(list, label);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->kind, UiDrawCommand::Kind::Text);
  ASSERT_EQ(t->text.runs.size(), 2u);
  EXPECT_EQ(t->text.runs[0].size, 20);
  EXPECT_EQ(t->text.runs[1].text, " now");
  EXPECT_FLOAT_EQ(t->text.scale, 0.5f);
  // The label is drawn after its button's image.
  EXPECT_LT(UiDrawScene::indexOf(list, s.go), UiDrawScene::indexOf(list, label));
}

TEST(UiDrawList, SliderDrawsItsValue) {
  UiDrawScene s;
  SceneObject& o = s.engine->createObject("Volume", s.hud);
  o.addComponent<ScreenRect>().size = Vec2(300, 20);
  o.addComponent<Slider>().setValue(0.25f);
  const UiRect r = s.ui->rectOf(o);
  const auto list = s.build();
  std::vector<const UiDrawCommand*> parts;
  for (const auto& c : list)
    if (c.source == &o) parts.push_back(&c);
  ASSERT_EQ(parts.size(), 3u);  // track, fill, handle
  // The fill is the second part, over the track and under the handle: a quarter of 300 is 75
  // pixels.
  EXPECT_FLOAT_EQ(parts[1]->quad.rect.size().x, r.size().x * 0.25f);
}

// The area the triangles of an object's quads cover on the screen.
float coveredArea(const std::vector<UiDrawCommand>& list, const SceneObject* o) {
  float area = 0.0f;
  for (const auto& c : list) {
    if (c.source != o || c.kind != UiDrawCommand::Kind::Quad) continue;
    std::vector<UiPoint> t;
    quadTriangles(c.quad, t);
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
      const Vec2 a = t[i + 1].position - t[i].position, b = t[i + 2].position - t[i].position;
      // Half the cross product of two edges is the triangle's area. The absolute value makes the
      // winding irrelevant, but triangles that overlap are counted twice.
      area += std::abs(a.x * b.y - a.y * b.x) * 0.5f;
    }
  }
  return area;
}

TEST(UiDrawList, FillMethodsShowThePartTheirAmountSays) {
  UiDrawScene s;
  const UiRect full = s.ui->rectOf(*s.bar);  // 400 x 40 at the centre
  struct Case {
    FillMethod method;
    int origin;
    float fill;
    UiRect shown;  // the rectangle drawn (for the straight fills)
  };
  const Vec2 c = full.centre();
  // Origin 0 fills from the left or the bottom, origin 1 from the right or the top. A quarter of
  // the 400 wide bar is 100 pixels, so from the right it spans max.x - 100 to max.x.
  const Case cases[] = {
      {FillMethod::Horizontal, 0, 0.25f, {full.min, {full.min.x + 100, full.max.y}}},
      {FillMethod::Horizontal, 1, 0.25f, {{full.max.x - 100, full.min.y}, full.max}},
      {FillMethod::Vertical, 0, 0.5f, {full.min, {full.max.x, c.y}}},
      {FillMethod::Vertical, 1, 0.5f, {{full.min.x, c.y}, full.max}},
  };
  for (const Case& k : cases) {
    s.barImage->fillMethod = k.method;
    s.barImage->fillOrigin = k.origin;
    s.barImage->setFillAmount(k.fill);
    const auto list = s.build();
    const UiDrawCommand* cmd = UiDrawScene::of(list, s.bar);
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->quad.rect.min, k.shown.min) << static_cast<int>(k.method) << k.origin;
    EXPECT_EQ(cmd->quad.rect.max, k.shown.max) << static_cast<int>(k.method) << k.origin;
  }
  // Radial: the area grows with the amount, a quarter from the top clockwise is the top
  // right quarter of the rectangle.
  s.barImage->fillMethod = FillMethod::Radial360;
  // For the radial fill, origin 2 is the top.
  s.barImage->fillOrigin = 2;
  s.barImage->fillClockwise = true;
  const float whole = full.size().x * full.size().y;
  for (float fill : {0.1f, 0.25f, 0.5f, 0.8f, 1.0f}) {
    s.barImage->setFillAmount(fill);
    const auto list = s.build();
    const float area = coveredArea(list, s.bar);
    // By symmetry a sweep of a quarter, a half or a whole turn covers that same share of the
    // rectangle: 0.25 of 16000 is 4000. Other wedges of a 400 x 40 rectangle need not, so 0.1 and
    // 0.8 are not compared.
    if (fill == 0.25f || fill == 0.5f || fill == 1.0f) {
      EXPECT_NEAR(area, whole * fill, 1.0f);
    }
    if (fill == 0.25f) {
      std::vector<UiPoint> t;
      quadTriangles(UiDrawScene::of(list, s.bar)->quad, t);
      // The area alone would be the same for any quarter, so the points must also lie right of the
      // centre and above it.
      for (const UiPoint& p : t) {
        EXPECT_GE(p.position.x, c.x - 0.01f);
        EXPECT_GE(p.position.y, c.y - 0.01f);
      }
    }
  }
  s.barImage->fillClockwise = false;
  s.barImage->setFillAmount(0.25f);
  const auto list = s.build();
  std::vector<UiPoint> t;
  quadTriangles(UiDrawScene::of(list, s.bar)->quad, t);
  for (const UiPoint& p : t)
    EXPECT_LE(p.position.x, c.x + 0.01f) << "anticlockwise from the top is the top left";
}

TEST(UiDrawList, ASlicedSpriteKeepsItsCornersAndTurnsWithItsObject) {
  UiDrawScene s;
  Bitmap b;
  b.width = b.height = 64;
  b.pixels.assign(64 * 64 * 4, 255);
  Texture tex("panel", std::move(b));
  std::string error;
  auto sprite = Sprite::fromTexture("panel", tex, {0, 0, 64, 64}, Vec2(0.5f), 100.0f, error);
  ASSERT_TRUE(sprite) << error;
  ASSERT_TRUE(sprite->setBorder(Vec4(16, 8, 16, 8)));
  // 40 + 40 is more than the 64 pixels of width. A refused border leaves the earlier one in place,
  // as the corner sizes checked below still come from 16 and 8.
  EXPECT_FALSE(sprite->setBorder(Vec4(40, 0, 40, 0))) << "borders wider than the sprite";
  EXPECT_FALSE(sprite->setBorder(Vec4(-1, 0, 0, 0)));
  s.panel->getComponent<Image>()->sprite = Ref<Sprite>(sprite.get());
  s.ui->setScreenSize(960, 540);  // half scale: the 16 px corner is 8 screen pixels
  const UiRect r = s.ui->rectOf(*s.panel);
  auto list = s.build();
  std::vector<const UiDrawCommand*> parts;
  for (const auto& c : list)
    if (c.source == s.panel) parts.push_back(&c);
  // Three columns by three rows, listed from the top row down and from left to right, so index 6
  // starts the bottom row.
  ASSERT_EQ(parts.size(), 9u);
  // Bottom-left corner: first column, last row.
  const DrawQuad& corner = parts[6]->quad;
  EXPECT_EQ(corner.rect.min, r.min);
  EXPECT_EQ(corner.rect.size(), Vec2(8, 4));
  // Texture coordinates run downwards and ignore the screen scale: the bottom border of 8 pixels
  // starts at (64 - 8) / 64, and the left border of 16 ends at 16 / 64.
  EXPECT_FLOAT_EQ(corner.uvTopLeft.y, 56.0f / 64.0f);
  EXPECT_FLOAT_EQ(corner.uvBottomRight.x, 16.0f / 64.0f);
  // The nine parts add up to the full 300 x 200 rectangle, so the stretched middle pieces fill
  // what the corners leave.
  EXPECT_NEAR(coveredArea(list, s.panel), r.size().x * r.size().y, 0.5f);

  // A quarter turn about the centre: the bottom-left corner goes to the bottom right.
  s.panel->transform().setLocalEulerAngles(Vec3(0, 0, 90));
  // The old commands go away here, so the pointers in parts have to be collected again and corner
  // must not be read any more.
  list = s.build();
  parts.clear();
  for (const auto& c : list)
    if (c.source == s.panel) parts.push_back(&c);
  ASSERT_EQ(parts.size(), 9u);
  std::vector<UiPoint> t;
  quadTriangles(parts[6]->quad, t);
  const Vec2 turned = t[0].position;  // the rectangle's bottom-left point
  const Vec2 c = r.centre();
  // At half scale the corner is (-150, -100) from the centre. A quarter turn anticlockwise maps
  // (x, y) to (-y, x), which gives (100, -150).
  EXPECT_NEAR(turned.x, c.x + (c.y - r.min.y), 0.01f);
  EXPECT_NEAR(turned.y, c.y - (c.x - r.min.x), 0.01f);
  EXPECT_EQ(s.ui->rectOf(*s.panel).min, r.min) << "clicks keep the unturned rectangle";
}

TEST(UiDrawList, PressedButtonsShrinkOrSwapTheirSprite) {
  UiDrawScene s;
  const UiRect r = s.ui->rectOf(*s.go);
  const SceneObject* label = s.go->findChild("Label");
  s.goButton->transition = Button::Transition::Scale;
  s.goButton->pressedScale = 0.9f;
  // The press is held until pointerUp below, so both transitions are seen in the pressed state
  // without passing a pointer to build().
  ASSERT_TRUE(s.ui->pointerDown(*s.goButton).reached());
  auto list = s.build();
  const UiDrawCommand* img = UiDrawScene::of(list, s.go);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->quad.color, Vec4(0.5f, 0.5f, 1, 1)) << "no tint on top of the scale";
  // 200 shrinks to 180 about the centre, which stays where it was.
  EXPECT_NEAR(img->quad.rect.size().x, r.size().x * 0.9f, 1e-3);
  EXPECT_NEAR(img->quad.rect.centre().x, r.centre().x, 1e-3);
  const UiDrawCommand* text = UiDrawScene::of(list, label);
  EXPECT_NEAR(text->text.scale, 0.9f, 1e-5) << "the label shrinks with its button";

  auto pressedSprite = Sprite::plainColor("down", Vec4(1, 0, 0, 1));
  s.goButton->transition = Button::Transition::SpriteSwap;
  s.goButton->pressedSprite = Ref<Sprite>(pressedSprite.get());
  list = s.build();
  // The red of the swapped sprite times the image colour: (1, 0, 0, 1) * (0.5, 0.5, 1, 1). The
  // size is back to full because the scale belongs to the other transition.
  EXPECT_EQ(UiDrawScene::of(list, s.go)->quad.color, Vec4(0.5f, 0, 0, 1));
  EXPECT_EQ(UiDrawScene::of(list, s.go)->quad.rect.size(), r.size());
  s.ui->pointerUp(*s.goButton);
  list = s.build();
  EXPECT_EQ(UiDrawScene::of(list, s.go)->quad.color, Vec4(0.5f, 0.5f, 1, 1));
}

TEST(UiDrawList, BestFitLabelsDrawAtTheirFittedSizeWithTheUiFont) {
  UiDrawScene s;
  // A font with predictable sizes: a character is half as wide as the size is high. Eight of them
  // at 50 are exactly 200 wide, and at 51 they are 204, too wide for the button.
  struct Mono : FontMetrics {
    int width(std::string_view t, int px, int) override {
      return static_cast<int>(t.size()) * px / 2;
    }
    int lineHeight(int px, int) override { return px; }
  };
  SceneObject* label = s.go->findChild("Label");
  Text* t = label->getComponent<Text>();
  t->text = "Play now";  // 8 characters in the 200 x 100 button: fits at 50
  t->bestFit = true;
  t->minSize = 10;
  t->maxSize = 80;
  t->alignment = TextAnchor::LowerRight;
  auto list = s.build();
  EXPECT_FLOAT_EQ(UiDrawScene::of(list, label)->text.scale, 1.0f) << "no font: its own size";
  s.ui->setFont(std::make_shared<Mono>());
  list = s.build();
  const UiDrawCommand* c = UiDrawScene::of(list, label);
  // The fitted size is reached through the scale, not by changing the run: 14 * (50 / 14) = 50.
  EXPECT_FLOAT_EQ(c->text.scale, 50.0f / 14.0f);
  EXPECT_EQ(c->text.anchor, TextAnchor::LowerRight);
  EXPECT_EQ(s.ui->drawnFontSize(*t, s.ui->rectOf(*label)), 50);
}

TEST(UiOverlays, CallbacksDrawOverTheUiInOrderUntilRemoved) {
  UiDrawScene s;
  UiOverlays& overlays = installUiOverlays(*s.engine);
  std::vector<int> calls;
  const auto first = overlays.add([&](OverlayPainter& p) {
    calls.push_back(1);
    p.rect({{0, 0}, {p.screenSize().x, 90}}, Vec4(0, 0, 0, 1));
  });
  overlays.add([&](OverlayPainter& p) {
    calls.push_back(2);
    p.text({{0, 0}, {200, 90}}, "Advert", 32, Vec4(1));
  });
  std::vector<UiDrawCommand> out = s.build();
  // drawOverlays() appends to the list it is given, so the overlay commands start at this index.
  const std::size_t uiCount = out.size();
  overlays.drawOverlays(out, Vec2(1920, 1080));
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  ASSERT_EQ(out.size(), uiCount + 2);
  EXPECT_EQ(out[uiCount].quad.rect.max, Vec2(1920, 90));
  EXPECT_EQ(out[uiCount + 1].kind, UiDrawCommand::Kind::Text);
  // How a size is split between run and scale is left open; their product has to be the 32 asked
  // for.
  EXPECT_FLOAT_EQ(
      out[uiCount + 1].text.scale * static_cast<float>(out[uiCount + 1].text.runs[0].size), 32.0f);

  overlays.remove(first);
  overlays.remove(12345);  // unknown: ignored
  calls.clear();
  out.clear();
  overlays.drawOverlays(out, Vec2(1920, 1080));
  EXPECT_EQ(calls, (std::vector<int>{2}));
  // Installing a second time returns the overlays already there, so callbacks added earlier are
  // kept.
  EXPECT_EQ(&installUiOverlays(*s.engine), &overlays);
}

// The same sum as coveredArea(), for triangles that have already been made and perhaps clipped.
float trianglesArea(const std::vector<UiPoint>& t) {
  float area = 0.0f;
  for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
    const Vec2 a = t[i + 1].position - t[i].position, b = t[i + 2].position - t[i].position;
    area += std::abs(a.x * b.y - a.y * b.x) * 0.5f;
  }
  return area;
}

// A clipped quad keeps the part inside the clip's whole pixels, each point's texture
// coordinate where the quad had it; a quad wholly inside is kept as it is, one outside goes.
TEST(UiDrawList, ClippedTrianglesKeepThePartInsideTheClipsWholePixelsAndTheirTextureCoordinates) {
  const UiRect clip{Vec2(40.3f, 5.7f), Vec2(90.2f, 50.5f)};  // whole pixels: 40..91, 5..51
  DrawQuad q;
  q.rect = UiRect{Vec2(10, 10), Vec2(110, 60)};
  q.uvTopLeft = Vec2(0.2f, 0.1f);
  q.uvBottomRight = Vec2(0.6f, 0.9f);
  // Where the quad has a point's texture coordinate (affine over its rectangle, turned).
  auto uvAt = [&](const Affine2& t, Vec2 p) {
    // Undoes the transform by solving p = origin + x * local.x + y * local.y for local.
    const float det = t.x.x * t.y.y - t.y.x * t.x.y;
    const Vec2 d = p - t.origin;
    const Vec2 local((d.x * t.y.y - d.y * t.y.x) / det, (t.x.x * d.y - t.x.y * d.x) / det);
    const float fx = (local.x - q.rect.min.x) / q.rect.size().x;
    // Measured from the top edge, because texture coordinates run down while screen y runs up.
    // Unturned, the point (40, 51) has fx 0.3 and fy 0.18, so its coordinate is (0.32, 0.244).
    const float fy = (q.rect.max.y - local.y) / q.rect.size().y;
    return q.uvTopLeft + (q.uvBottomRight - q.uvTopLeft) * Vec2(fx, fy);
  };
  for (const float degrees : {0.0f, 30.0f}) {
    SCOPED_TRACE(degrees);
    q.transform = Affine2::rotation(glm::radians(degrees), q.rect.centre());
    std::vector<UiPoint> whole, cut;
    quadTriangles(q, whole);
    clipTriangles(whole, clip, cut);
    ASSERT_FALSE(cut.empty());
    // Cutting a triangle can leave a shape with more corners, which must come out split into whole
    // triangles again.
    EXPECT_EQ(cut.size() % 3, 0u);
    for (const UiPoint& p : cut) {
      EXPECT_GE(p.position.x, 40.0f);
      EXPECT_LE(p.position.x, 91.0f);
      EXPECT_GE(p.position.y, 5.0f);
      EXPECT_LE(p.position.y, 51.0f);
      const Vec2 want = uvAt(q.transform, p.position);
      EXPECT_NEAR(p.uv.x, want.x, 1e-4f);
      EXPECT_NEAR(p.uv.y, want.y, 1e-4f);
    }
    if (degrees == 0.0f) {
      // The quad starts at y = 10, above the clip's lower edge of 5, so the part left is 40..91 by
      // 10..51.
      EXPECT_NEAR(trianglesArea(cut), 51.0f * 41.0f, 1e-2f);
    }
  }
  std::vector<UiPoint> inside, outside, kept, none;
  // Drops the 30 degree turn left over from the loop, which was about the old rectangle's centre.
  q.transform = {};
  q.rect = UiRect{Vec2(50, 20), Vec2(60, 30)};
  quadTriangles(q, inside);
  clipTriangles(inside, clip, kept);
  EXPECT_NEAR(trianglesArea(kept), 100.0f, 1e-3f);
  q.rect = UiRect{Vec2(200, 20), Vec2(260, 30)};
  quadTriangles(q, outside);
  clipTriangles(outside, clip, none);
  EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace platform
