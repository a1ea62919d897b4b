#include "platform/render/ui_draw_list.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/scene/engine.h"
#include "platform/ui/ui.h"

namespace platform {
namespace {

// Two canvases: the dialog canvas (order 10) comes first in scene order, the HUD (order 0)
// after it, so drawing order must come from the sorting order, not from scene order.
struct UiDrawScene {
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
    label.addComponent<Text>().text = "<size=20>Go</size> now";
  }

  SceneObject* element(const std::string& name, SceneObject* parent, Vec2 size, Vec4 color) {
    SceneObject& o = engine->createObject(name, parent);
    o.addComponent<ScreenRect>().size = size;
    o.addComponent<Image>().color = color;
    return &o;
  }

  std::vector<UiDrawCommand> build(std::optional<Vec2> pointer = std::nullopt) {
    return buildUiDrawList(*engine, ui->metrics(), pointer);
  }
  static const UiDrawCommand* of(const std::vector<UiDrawCommand>& l, const SceneObject* o) {
    for (const auto& c : l)
      if (c.source == o) return &c;
    return nullptr;
  }
  static std::size_t indexOf(const std::vector<UiDrawCommand>& l, const SceneObject* o) {
    for (std::size_t i = 0; i < l.size(); ++i)
      if (l[i].source == o) return i;
    return l.size();
  }
};

TEST(UiDrawList, CanvasesDrawInSortingOrderAndHiddenOrDisabledThingsNotAtAll) {
  UiDrawScene s;
  auto list = s.build();
  ASSERT_NE(UiDrawScene::of(list, s.panel), nullptr);
  EXPECT_LT(UiDrawScene::indexOf(list, s.bar), UiDrawScene::indexOf(list, s.panel));
  EXPECT_LT(UiDrawScene::indexOf(list, s.go), UiDrawScene::indexOf(list, s.panel));

  s.panel->setActive(false);
  s.hud->getComponent<Canvas>()->setEnabled(false);
  list = s.build();
  EXPECT_EQ(UiDrawScene::of(list, s.panel), nullptr);
  EXPECT_EQ(UiDrawScene::of(list, s.bar), nullptr);
  EXPECT_TRUE(list.empty());
}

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
    EXPECT_EQ(cmd->quad.color, Vec4(0.5f, 0.5f, 1, 1) * c.tint) << c.state;
  }
}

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
  EXPECT_FLOAT_EQ(parts[1]->quad.rect.size().x, r.size().x * 0.25f);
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
  const std::size_t uiCount = out.size();
  overlays.drawOverlays(out, Vec2(1920, 1080));
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  ASSERT_EQ(out.size(), uiCount + 2);
  EXPECT_EQ(out[uiCount].quad.rect.max, Vec2(1920, 90));
  EXPECT_EQ(out[uiCount + 1].kind, UiDrawCommand::Kind::Text);
  EXPECT_FLOAT_EQ(
      out[uiCount + 1].text.scale * static_cast<float>(out[uiCount + 1].text.runs[0].size), 32.0f);

  overlays.remove(first);
  overlays.remove(12345);  // unknown: ignored
  calls.clear();
  out.clear();
  overlays.drawOverlays(out, Vec2(1920, 1080));
  EXPECT_EQ(calls, (std::vector<int>{2}));
  EXPECT_EQ(&installUiOverlays(*s.engine), &overlays);
}

}  // namespace
}  // namespace platform
