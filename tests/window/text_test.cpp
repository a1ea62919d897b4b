// Labels drawn in the window stand where the headless layout (the UI service's font) puts
// them, so a check that text fits, run without a window, holds on the screen.

#include <algorithm>

#include "platform/render/camera.h"
#include "platform/scene/engine.h"
#include "platform/ui/text_layout.h"
#include "window_fixture.h"

namespace {

using platform::TextAnchor;
using platform::Vec2;
using platform::Vec3;
using platform::Vec4;

// Bounds of the bright pixels, all four inclusive. The starting values are an empty box turned
// inside out: the first pixel found replaces every one of them, and a right of -1 afterwards means
// that nothing was found.
struct Ink {
  int left = 1 << 30, right = -1, bottom = 1 << 30, top = -1;
};

// The bright pixels inside a screen rectangle (origin bottom-left).
Ink inkIn(const platform::Bitmap& b, const platform::UiRect& r) {
  Ink ink;
  // The rectangle is clamped to the bitmap, so one that reaches past the window is scanned only
  // where there are pixels. Its max edges are exclusive.
  for (int y = std::max(0, static_cast<int>(r.min.y)); y < std::min(b.height, int(r.max.y)); ++y)
    for (int x = std::max(0, static_cast<int>(r.min.x)); x < std::min(b.width, int(r.max.x)); ++x)
      if (pixelAt(b, x, y).r > 128) {
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
        ink.bottom = std::min(ink.bottom, y);
        ink.top = std::max(ink.top, y);
      }
  return ink;
}

TEST_F(WindowTest, LabelsStandWhereTheHeadlessLayoutPutsThem) {
  platform::Engine& e = *app.engine;
  platform::Ui& ui = *e.service<platform::Ui>();
  ASSERT_NE(ui.font(), nullptr) << "the app measures with the window's font";
  // inkIn tells text from background by brightness alone, so the labels are white on black.
  e.createObject("Main Camera").addComponent<platform::Camera>().backgroundColor = Vec4(0, 0, 0, 1);
  platform::SceneObject& canvas = e.createObject("Canvas");
  canvas.addComponent<platform::Canvas>();
  struct Case {
    const char* text;
    TextAnchor anchor;
    Vec2 position;
    bool bestFit;
  };
  // The upper rectangles are 600 wide but stand 500 apart, so neighbours overlap by 100, and inkIn
  // would count a neighbour's ink found there. The outer labels are anchored to their far sides to
  // stay clear of it. The best-fit pair, which may grow across its rectangles, stands 1000 apart.
  const Case cases[] = {
      {"Quick play", TextAnchor::UpperLeft, Vec2(-500, 300), false},
      {"<b>Chapter</b> 2", TextAnchor::MiddleCenter, Vec2(0, 300), false},
      {"00:42", TextAnchor::LowerRight, Vec2(500, 300), false},
      {"Wheel of prizes every day", TextAnchor::MiddleLeft, Vec2(-500, -100), true},
      {"Hits 3 / 10", TextAnchor::MiddleRight, Vec2(500, -100), true},
  };
  std::vector<platform::Text*> labels;
  for (const Case& c : cases) {
    platform::SceneObject& o = e.createObject(c.text, &canvas);
    auto& r = o.addComponent<platform::ScreenRect>();
    r.size = Vec2(600, 160);
    r.setPosition(c.position);
    auto& t = o.addComponent<platform::Text>();
    t.text = c.text;
    t.fontSize = 44;
    t.color = Vec4(1);
    t.alignment = c.anchor;
    t.bestFit = c.bestFit;
    t.maxSize = 120;
    labels.push_back(&t);
  }
  const platform::Bitmap shot = draw();
  keep(shot, "text_layout");
  // labels was filled in the order of cases, so index i names the same label in both.
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const platform::Text& t = *labels[i];
    const platform::UiRect r = ui.rectOf(t.sceneObject());
    // With best fit the drawn size differs from fontSize, so the layout below has to be measured
    // at this size to be comparable with the picture.
    const int size = ui.drawnFontSize(t, r);
    if (cases[i].bestFit) {
      EXPECT_GT(size, t.fontSize) << t.text;
    }
    const platform::TextBlock block =
        platform::layoutText(platform::parseRichText(t.text, size), ui.metrics().scaleFactor(),
                             t.color, r, t.alignment, *ui.font());
    ASSERT_FALSE(block.pieces.empty());
    ASSERT_TRUE(block.fits) << t.text;
    // The label's measured box is the union of its pieces, since rich text such as the bold
    // "Chapter" may be split into several. y grows upwards, so the top is the largest y and the
    // bottom lies the block's height below it.
    float left = 1e9f, right = -1e9f, top = -1e9f;
    for (const auto& p : block.pieces) {
      left = std::min(left, p.topLeft.x);
      right = std::max(right, p.topLeft.x + static_cast<float>(p.width));
      top = std::max(top, p.topLeft.y);
    }
    const float bottom = top - block.size.y;
    const Ink ink = inkIn(shot, r);
    ASSERT_GE(ink.right, 0) << t.text << ": nothing drawn";
    // The ink starts within a glyph's side bearing of the measured start and ends within it
    // of the measured end; it stays inside the measured lines.
    const float slack = static_cast<float>(size) * ui.metrics().scaleFactor() * 0.2f + 1.0f;
    // At size 44 and a scale factor of 1 the slack is 44 * 0.2 + 1 = 9.8 pixels.
    EXPECT_NEAR(static_cast<float>(ink.left), left, slack) << t.text;
    // ink.right is the last bright pixel itself while the measured end is an edge, hence the + 1;
    // the same holds for the top below.
    EXPECT_NEAR(static_cast<float>(ink.right + 1), right, slack) << t.text;
    EXPECT_LE(static_cast<float>(ink.top + 1), top + 1.0f) << t.text;
    EXPECT_GE(static_cast<float>(ink.bottom), bottom - 1.0f) << t.text;
  }
}

}  // namespace

namespace {

// The renderer keeps a label's runs, fitted size and placement from frame to frame: each
// change of what it shows must reach the next frame.
TEST_F(WindowTest, AKeptLabelFollowsEveryChangeOnTheNextFrame) {
  platform::Engine& e = *app.engine;
  e.createObject("Main Camera").addComponent<platform::Camera>().backgroundColor = Vec4(0, 0, 0, 1);
  platform::SceneObject& canvas = e.createObject("Canvas");
  canvas.addComponent<platform::Canvas>();
  platform::SceneObject& o = e.createObject("Label", &canvas);
  auto& rect = o.addComponent<platform::ScreenRect>();
  rect.size = Vec2(1200, 400);
  auto& t = o.addComponent<platform::Text>();
  t.text = "00:42";
  t.fontSize = 40;
  t.color = Vec4(1);
  t.maxSize = 160;
  // The whole window is scanned, so a label that moves or grows is not cut off by its old
  // rectangle.
  const platform::UiRect all{Vec2(0), Vec2(kWidth, kHeight)};
  const auto width = [](const Ink& i) { return i.right - i.left; };
  const auto height = [](const Ink& i) { return i.top - i.bottom; };
  draw();
  // Taken from the second frame, when the renderer can already be using what it kept from the
  // first.
  const Ink before = inkIn(draw(), all);
  ASSERT_GT(width(before), 20);

  t.text = "00:42:42:42";
  Ink after = inkIn(draw(), all);
  EXPECT_GT(width(after), width(before) * 3 / 2) << "a longer text";
  // The first text comes back together with the doubled size, so the heights compared belong to
  // the same glyphs.
  t.text = "00:42";
  t.fontSize = 80;
  after = inkIn(draw(), all);
  EXPECT_GT(height(after), height(before) * 3 / 2) << "a larger size";
  t.fontSize = 40;
  draw();  // each change below comes alone
  // Moving by 150 units must raise the ink by more than 60 pixels, which holds for any scale
  // factor clearly above 0.4.
  rect.setPosition(Vec2(0, 150));
  after = inkIn(draw(), all);
  EXPECT_GT(after.bottom, before.bottom + 60) << "moved up";
  rect.setPosition(Vec2(0, 0));
  draw();
  t.bestFit = true;
  after = inkIn(draw(), all);
  EXPECT_GT(height(after), height(before) * 3 / 2) << "fitted to its rectangle";
  rect.size = Vec2(1200, 60);
  // The larger fitted ink is saved before `after` is overwritten, as the next check compares the
  // two fits.
  const Ink fitted = after;
  after = inkIn(draw(), all);
  EXPECT_LT(height(after), height(fitted) * 2 / 3) << "fitted to its smaller rectangle";
  // Best fit is switched off in a frame of its own, so that the colour is the only change in the
  // last one.
  t.bestFit = false;
  draw();
  t.color = Vec4(0, 0, 0, 1);
  after = inkIn(draw(), all);
  EXPECT_EQ(after.right, -1) << "black on black";
}

}  // namespace
