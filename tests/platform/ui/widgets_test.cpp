/*
 * Checks images, sliders, screen rects, rich text and the image flash through the values they
 * report, with nothing drawn. Widgets are written by two routes, their C++ members and the field
 * descriptions that take a Value, and the tests hold both to the same limits. All but the
 * rich-text test use a fixture that gives each test its own type registry, engine and Ui.
 * Positions come back in screen pixels, scaled from a 1920x1080 reference, so the screen size set
 * last decides the expected numbers. Within a test later checks build on the state left by earlier
 * ones, so their order matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "platform/scene/engine.h"
#include "platform/ui/ui.h"

using namespace platform;

namespace {
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The types are registered before the engine is built on them, and the registry is declared before
// the engine so that it is destroyed after it.
struct WidgetsTest : ::testing::Test {
  WidgetsTest() {
    registerUiTypes(types);
    engine = std::make_unique<Engine>(types);
    engine->log().setSink({});
    // With the sink emptied, captured messages are what the screen-size test searches for its
    // refusal.
    engine->log().setCapture(true);
    ui = &installUi(*engine);
  }
  // Looks up a field description by type and field name. A missing type or field fails the test
  // but does not stop it, so an empty static description is returned to keep the reference valid.
  const FieldDesc& field(const char* type, const char* name) {
    const TypeDesc* d = types.find(type);
    EXPECT_NE(d, nullptr) << type;
    const FieldDesc* f = d ? d->findField(name) : nullptr;
    EXPECT_NE(f, nullptr) << type << "." << name;
    static FieldDesc none;
    return f ? *f : none;
  }
  TypeRegistry types;
  std::unique_ptr<Engine> engine;
  Ui* ui = nullptr;
};
}  // namespace

TEST_F(WidgetsTest, FillAmountIsLimitedFromCodeAndFromSceneFields) {
  Image& img = engine->createObject("healthBar").addComponent<Image>();
  const FieldDesc& fill = field("Image", "fillAmount");
  struct Case {
    float in;
    float out;
  };
  const Case cases[] = {{0.25f, 0.25f}, {-3.0f, 0.0f}, {1.5f, 1.0f}, {1.0f, 1.0f},
                        {0.0f, 0.0f},   {kNaN, 0.0f},  {kInf, 1.0f}, {-kInf, 0.0f}};
  for (const Case& c : cases) {
    // Starting from 0.5 each time proves that the write itself gave the result: 1.0 straight after
    // 1.5 would otherwise pass even if it were ignored.
    img.setFillAmount(0.5f);
    img.setFillAmount(c.in);
    EXPECT_EQ(img.fillAmount(), c.out) << "code " << c.in;
    img.setFillAmount(0.5f);
    EXPECT_TRUE(fill.set(&img, Value(c.in)));
    EXPECT_EQ(img.fillAmount(), c.out) << "field " << c.in;
  }
  EXPECT_TRUE(fill.set(&img, Value(2)));  // ints widen, then clamp
  EXPECT_EQ(img.fillAmount(), 1.0f);
  // A value of the wrong kind is refused, and the fill keeps what it had.
  EXPECT_FALSE(fill.set(&img, Value("full")));
  EXPECT_EQ(img.fillAmount(), 1.0f);
  EXPECT_EQ(*fill.get(&img).as<float>(), 1.0f);
  EXPECT_EQ(types.find("Image")->primaryField, "fillAmount");
  EXPECT_EQ(types.find("Text")->primaryField, "text");
}

TEST_F(WidgetsTest, ColoursAreRgbaListsLimitedToUnitRange) {
  Image& img = engine->createObject("turn").addComponent<Image>();
  const FieldDesc& color = field("Image", "color");
  EXPECT_TRUE(color.isArray);
  // Three numbers leave alpha at 1; a fourth sets it.
  EXPECT_TRUE(color.set(&img, Value(ValueList{1, 0.5f, 0})));
  EXPECT_EQ(img.color, Vec4(1, 0.5f, 0, 1));
  EXPECT_TRUE(color.set(&img, Value(ValueList{2, -1, 0.25f, 0.5f})));
  EXPECT_EQ(img.color, Vec4(1, 0, 0.25f, 0.5f));
  // Too few numbers, too many, a string among them and a bare number are each refused whole, so
  // the colour set before must survive.
  for (const Value& bad : {Value(ValueList{1, 1}), Value(ValueList{1, 1, 1, 1, 1}),
                           Value(ValueList{1, "x", 1}), Value(1.0f)})
    EXPECT_FALSE(color.set(&img, bad)) << bad.describe();
  EXPECT_EQ(img.color, Vec4(1, 0, 0.25f, 0.5f));
  const ValueList back = *color.get(&img).as<ValueList>();
  ASSERT_EQ(back.size(), 4u);
  EXPECT_EQ(*back[3].as<float>(), 0.5f);
}

TEST_F(WidgetsTest, SliderValueStaysInRangeAndListenersHearChanges) {
  Slider& s = engine->createObject("loadingSlider").addComponent<Slider>();
  std::vector<float> heard;
  // The listener is added before the first change, so the list holds the full sequence of
  // notifications.
  s.addListener([&](float v) { heard.push_back(v); });
  struct Case {
    float set;
    float value;
  };
  const Case cases[] = {{0.4f, 0.4f}, {1.3f, 1.0f}, {1.0f, 1.0f}, {-0.2f, 0.0f}, {kNaN, 0.0f}};
  for (const Case& c : cases) {
    s.setValue(c.set);
    EXPECT_EQ(s.value(), c.value) << c.set;
  }
  // Only real changes are heard: 1.0 again and NaN are not.
  EXPECT_EQ(heard, (std::vector<float>{0.4f, 1.0f, 0.0f}));

  const FieldDesc& value = field("Slider", "value");
  const FieldDesc& maxValue = field("Slider", "maxValue");
  EXPECT_TRUE(maxValue.set(&s, Value(10)));
  EXPECT_TRUE(value.set(&s, Value(12.5f)));
  EXPECT_EQ(s.value(), 10.0f);
  // The normalized value is the place within the range: 10 in 0 to 10 gives 1.
  EXPECT_FLOAT_EQ(s.normalizedValue(), 1.0f);
  // Shrinking the range pulls the value in.
  s.setMaxValue(4.0f);
  EXPECT_EQ(s.value(), 4.0f);
  // Bounds given the wrong way round still bound the value, in either order.
  s.setMinValue(6.0f);
  // The minimum is now 6 and the maximum 4, so the allowed span is 4 to 6: the value 4 stays, and
  // 7 is cut to 6.
  EXPECT_EQ(s.value(), 4.0f);
  s.setValue(7.0f);
  EXPECT_EQ(s.value(), 6.0f);
  // An infinite bound is ignored and the old minimum of 6 stays.
  s.setMinValue(kInf);
  EXPECT_EQ(s.minValue(), 6.0f);
  s.setMinValue(0.0f);
  // The range is 0 to 4 again, so half of it is 2.
  s.setNormalizedValue(0.5f);
  EXPECT_EQ(s.value(), 2.0f);
  s.setValueWithoutNotify(3.0f);
  EXPECT_EQ(heard.back(), 2.0f);
  EXPECT_EQ(s.value(), 3.0f);
}

TEST_F(WidgetsTest, ScreenRectsPlaceElementsInTheirParentsAtTheScreenScale) {
  SceneObject& canvas = engine->createObject("Canvas");
  canvas.addComponent<Canvas>();
  SceneObject& corner = engine->createObject("Corner", &canvas);
  auto& r = corner.addComponent<ScreenRect>();
  // The anchor is the parent's upper right corner and the position is measured from there to the
  // pivot, here the centre. At 1920x1080 the centre is at (1820, 1030), which with half the size
  // of 200x100 gives 1720..1920 by 980..1080.
  r.setAnchor(Vec2(1, 1));
  r.size = Vec2(200, 100);
  r.setPosition(Vec2(-100, -50));
  SceneObject& inner = engine->createObject("Inner", &corner);
  auto& ir = inner.addComponent<ScreenRect>();
  ir.setAnchor(Vec2(0, 0));
  ir.pivot = Vec2(0, 0);
  ir.size = Vec2(20, 10);
  SceneObject& fill = engine->createObject("Fill", &inner);

  struct Case {
    Vec2 screen;
    Vec2 cornerMin, cornerMax;
  };
  const Case cases[] = {
      {{1920, 1080}, {1720, 980}, {1920, 1080}},
      {{960, 540}, {860, 490}, {960, 540}},  // half size: everything halves
  };
  for (const Case& c : cases) {
    ui->setScreenSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
    const UiRect cr = r.screenRect();
    EXPECT_EQ(cr.min, c.cornerMin);
    EXPECT_EQ(cr.max, c.cornerMax);
    // Both screens have the reference's shape, so the width alone gives the scale.
    const float k = c.screen.x / 1920.0f;
    EXPECT_EQ(ir.screenRect().min, c.cornerMin);
    EXPECT_EQ(ir.screenRect().size(), Vec2(20, 10) * k);
    // An element without a rect of its own fills its parent.
    EXPECT_EQ(ui->rectOf(fill).min, ir.screenRect().min);
    EXPECT_EQ(ui->rectOf(fill).max, ir.screenRect().max);
    EXPECT_EQ(ui->rectOf(canvas).max, c.screen);
  }
  // The screen is still 960x540 from the last case, so the corner covers 860..960 by 490..540.
  EXPECT_TRUE(r.contains({900, 500}));
  EXPECT_FALSE(r.contains({850, 500}));

  // The local scale scales about the pivot.
  corner.transform().setLocalScale(Vec3(2, 2, 1));
  // The pivot stays at (910, 515) while the 100x50 pixels double to 200x100, so the rect reaches
  // past the screen's edge.
  EXPECT_EQ(r.screenRect().min, Vec2(810, 465));
  EXPECT_EQ(r.screenRect().max, Vec2(1010, 565));
  // The parent's doubling carries down and cancels the half-size screen.
  EXPECT_EQ(ir.screenRect().size(), Vec2(20, 10));

  // A screen of another shape fits the whole reference resolution: wider adds room at the
  // sides, narrower (4:3) above and below.
  ui->setScreenSize(2560, 1080);
  EXPECT_FLOAT_EQ(ui->metrics().scaleFactor(), 1.0f);
  ui->setScreenSize(800, 600);
  EXPECT_FLOAT_EQ(ui->metrics().scaleFactor(), 800.0f / 1920.0f);
  ui->setScreenSize(2560, 1080);
  ui->setMatch(0.5f);  // or blends width and height scaling
  // The blend is geometric: width scaling 1.333 and height scaling 1 give about 1.155, where a
  // plain average would give 1.167.
  EXPECT_NEAR(ui->metrics().scaleFactor(), std::sqrt(2560.0f / 1920.0f), 1e-5);
  ui->setMatch(1.0f);
  EXPECT_FLOAT_EQ(ui->metrics().scaleFactor(), 1.0f);
  // A size with a zero side is refused and logged, and the previous screen stays in force.
  ui->setScreenSize(0, 100);
  EXPECT_EQ(ui->screenWidth(), 2560);
  EXPECT_TRUE(engine->log().contains("Screen size 0x100 is not a size"));

  // Scene files write anchors as vectors; "anchor" sets both.
  const FieldDesc& anchor = field("ScreenRect", "anchor");
  // The third number of the vector is dropped.
  EXPECT_TRUE(anchor.set(&r, Value(Vec3(0, 1, 0))));
  EXPECT_EQ(r.anchorMin, Vec2(0, 1));
  EXPECT_EQ(r.anchorMax, Vec2(0, 1));
  EXPECT_TRUE(field("ScreenRect", "size").set(&r, Value(ValueList{30, 40})));
  EXPECT_EQ(r.size, Vec2(30, 40));
  EXPECT_FALSE(field("ScreenRect", "pivot").set(&r, Value(Vec3(kNaN, 0, 0))));
}

TEST(RichText, SplitsIntoRunsOfOneStyle) {
  struct Run {
    std::string text;
    int size;
  };
  struct Case {
    const char* text;
    std::vector<Run> runs;
  };
  // The base size is 20. A closing tag returns to the enclosing size, an unclosed one lasts to the
  // end of the text, and a tag that cannot be read, or has an excessive size, stays in the text as
  // written.
  const Case cases[] = {
      {"<size=35>42%</size>", {{"42%", 35}}},
      {"Level <size=50>3</size> of 10", {{"Level ", 20}, {"3", 50}, {" of 10", 20}}},
      {"<size=40>a<size=10>b</size>c</size>d", {{"a", 40}, {"b", 10}, {"c", 40}, {"d", 20}}},
      {"<size=30px>open", {{"open", 30}}},
      {"stray </size> and <size=x>bad</size>", {{"stray </size> and <size=x>bad</size>", 20}}},
      {"a < b <size=12>c", {{"a < b ", 20}, {"c", 12}}},
      {"<unknown>tag", {{"<unknown>tag", 20}}},
      {"<size=99999999>huge", {{"<size=99999999>huge", 20}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    const auto runs = parseRichText(c.text, 20);
    // Stops here on a wrong count, since the loop below indexes both lists by it.
    ASSERT_EQ(runs.size(), c.runs.size()) << c.text;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].text, c.runs[i].text) << c.text;
      EXPECT_EQ(runs[i].size, c.runs[i].size) << c.text;
    }
  }

  const auto styled = parseRichText("<b>bold <color=#FF000080>red</color></b> <i>it</i>", 14);
  // The space between the bold and italic parts is a run of its own, which makes four.
  ASSERT_EQ(styled.size(), 4u);
  EXPECT_TRUE(styled[0].bold);
  EXPECT_FALSE(styled[0].hasColor);
  EXPECT_TRUE(styled[1].bold && styled[1].hasColor);
  // The last two hex digits are alpha: 80 is 128 of 255.
  EXPECT_NEAR(styled[1].color.a, 128.0f / 255.0f, 1e-6);
  EXPECT_EQ(styled[2].text, " ");
  EXPECT_TRUE(styled[3].italic);

  EXPECT_EQ(stripRichText("<size=35>42%</size>"), "42%");
  TypeRegistry types;
  registerUiTypes(types);
  Engine e(types);
  Text& label = e.createObject("label").addComponent<Text>();
  label.text = "<size=35>7%</size>";
  EXPECT_EQ(label.plainText(), "7%");
  EXPECT_EQ(label.runs().at(0).size, 35);
  // With rich text off the same string is read literally, so the tags become part of the label.
  label.richText = false;
  EXPECT_EQ(label.plainText(), "<size=35>7%</size>");
  EXPECT_EQ(label.runs().at(0).text, label.text);
}

TEST_F(WidgetsTest, DraggableSlidersFollowThePointerAndTheStick) {
  ui->setScreenSize(960, 540);
  SceneObject& canvas = engine->createObject("Canvas");
  canvas.addComponent<Canvas>();
  SceneObject& o = engine->createObject("Volume", &canvas);
  o.addComponent<ScreenRect>().size = Vec2(400, 40);  // 200 screen pixels wide, at 380..580
  Slider& s = o.addComponent<Slider>();
  s.setMaxValue(10.0f);
  std::vector<float> heard;
  s.addListener([&](float v) { heard.push_back(v); });

  EXPECT_EQ(ui->sliderAt(Vec2(480, 270)), nullptr) << "a shown-only bar takes no pointer";
  EXPECT_FALSE(ui->dragSlider(s, Vec2(430, 270)));
  EXPECT_EQ(s.value(), 0.0f);
  s.draggable = true;
  EXPECT_EQ(ui->sliderAt(Vec2(480, 270)), &s);
  struct Case {
    float x;
    float value;
  };
  // The share of the width becomes the share of the range: x 430 is 50 of 200 pixels along, so 2.5
  // of 10. Points past either end give the end's value, and the second 10 is no change, so it is
  // not heard.
  for (const Case& c : {Case{430, 2.5f}, Case{580, 10.0f}, Case{900, 10.0f}, Case{0, 0.0f}}) {
    EXPECT_TRUE(ui->dragSlider(s, Vec2(c.x, 270)));
    EXPECT_FLOAT_EQ(s.value(), c.value) << c.x;
  }
  EXPECT_EQ(heard, (std::vector<float>{2.5f, 10.0f, 0.0f}));

  // A full stick for one second moves it axisSpeed of the range; past 1 counts as 1.
  s.axisSpeed = 0.5f;
  s.moveByAxis(1.0f, 1.0f);
  EXPECT_FLOAT_EQ(s.value(), 5.0f);
  // Counted as -1: half a second at half the range per second takes 2.5 off 5.
  s.moveByAxis(-3.0f, 0.5f);
  EXPECT_FLOAT_EQ(s.value(), 2.5f);
  // A stick reading that is not a number leaves the value alone.
  s.moveByAxis(kNaN, 1.0f);
  EXPECT_FLOAT_EQ(s.value(), 2.5f);

  // An inactive slider refuses the drag even though it is draggable.
  o.setActive(false);
  EXPECT_FALSE(ui->dragSlider(s, Vec2(430, 270)));
}

TEST_F(WidgetsTest, AnImageFlashesWhileItsFillIsLowAndGetsItsColourBack) {
  SceneObject& bar = engine->createObject("HealthBar");
  Image& img = bar.addComponent<Image>();
  img.color = Vec4(0.2f, 0.8f, 0.2f, 1.0f);
  ImageFlash& flash = bar.addComponent<ImageFlash>();
  flash.rate = 2.0f;  // a flash every half second
  flash.flashColor = Vec4(1.0f, 0.0f, 0.0f, 1.0f);
  // A fill of 0.3 is still above the level where flashing starts, and 0.2 below is under it.
  img.setFillAmount(0.3f);
  engine->step(0.1f);
  EXPECT_FALSE(flash.flashing());
  EXPECT_EQ(img.color, Vec4(0.2f, 0.8f, 0.2f, 1.0f));
  img.setFillAmount(0.2f);
  engine->step(0.1f);
  ASSERT_TRUE(flash.flashing());
  EXPECT_NEAR(img.color.r, 0.2f, 1e-4f) << "a flash starts in the image's own colour";
  engine->step(0.25f);  // half a flash on: the other end of the swing
  EXPECT_NEAR(img.color.r, 1.0f, 1e-3f);
  EXPECT_NEAR(img.color.g, 0.0f, 1e-3f);
  // Leaves the colour partway through a swing, so the last check shows that the original colour is
  // put back exactly, not merely passed through.
  engine->step(0.1f);
  img.setFillAmount(0.9f);
  engine->step(0.1f);
  EXPECT_FALSE(flash.flashing());
  EXPECT_EQ(img.color, Vec4(0.2f, 0.8f, 0.2f, 1.0f));
}
