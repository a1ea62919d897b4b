// Scrolling lists (range, clipping of clicks, reveal, wheel and stick) and modal panels (in
// front of their canvas, the later opened in front) as the Ui service sees them.

#include <gtest/gtest.h>

#include <memory>

#include "platform/scene/engine.h"
#include "platform/ui/ui.h"

using namespace platform;

namespace {

ScreenRect& rectOn(SceneObject& o, Vec2 size, Vec2 position = Vec2(0.0f)) {
  auto& r = o.addComponent<ScreenRect>();
  r.size = size;
  r.setPosition(position);
  return r;
}

// A 1920x1080 canvas with a list 1000 wide showing a strip of five 300-wide cards (3000 wide,
// cards at -1200, -600, 0, 600, 1200 on the strip), and a button outside the list.
struct ListScene {
  ListScene() {
    registerUiTypes(types);
    engine = std::make_unique<Engine>(types);
    engine->log().setSink({});
    ui = &installUi(*engine);
    canvas = &engine->createObject("Canvas");
    canvas->addComponent<Canvas>();
    rectOn(*canvas, Vec2(1920, 1080));
    view = &engine->createObject("View", canvas);
    rectOn(*view, Vec2(1000, 400));
    view->addComponent<Image>().color = Vec4(0.0f);
    strip = &engine->createObject("Strip", view);
    rectOn(*strip, Vec2(3000, 400), Vec2(1000, 0));  // its left end at the view's
    list = &view->addComponent<ScrollRect>();
    list->content = Ref<SceneObject>(strip);
    for (int k = 0; k < 5; ++k) {
      SceneObject& card = engine->createObject("Card" + std::to_string(k), strip);
      rectOn(card, Vec2(300, 300), Vec2(-1200.0f + 600.0f * k, 0));
      card.addComponent<Image>();
      cards[k] = &card.addComponent<Button>();
    }
  }
  float stripX() const { return strip->transform().localPosition().x; }

  TypeRegistry types;
  std::unique_ptr<Engine> engine;
  Ui* ui = nullptr;
  SceneObject* canvas = nullptr;
  SceneObject* view = nullptr;
  SceneObject* strip = nullptr;
  ScrollRect* list = nullptr;
  Button* cards[5] = {};
};

}  // namespace

TEST(ScrollRect, MovesWithinItsRangeAtEveryScreenSize) {
  ListScene s;
  // Range in reference pixels: the strip's centre from -1000 to 1000.
  struct Case {
    Vec2 delta;
    float expectedX;
  };
  const Case cases[] = {
      {{-300, 0}, 700}, {{-5000, 0}, -1000}, {{200, 0}, -800}, {{5000, 0}, 1000}, {{0, 300}, 1000}};
  for (const auto& [w, h] : {std::pair{1920, 1080}, {1280, 720}, {800, 600}}) {
    s.ui->setScreenSize(w, h);
    s.strip->transform().setLocalPosition(Vec3(1000, 0, 0));
    for (const Case& c : cases) {
      s.list->scrollBy(c.delta);
      EXPECT_NEAR(s.stripX(), c.expectedX, 0.01f) << w << "x" << h << " by " << c.delta.x;
      EXPECT_EQ(s.strip->transform().localPosition().y, 0.0f);  // a horizontal list
    }
  }
  // A position set from outside stays until the next scroll, which starts from it.
  s.ui->setScreenSize(1920, 1080);
  s.strip->transform().setLocalPosition(Vec3(-974, 0, 0));
  EXPECT_NEAR(s.stripX(), -974.0f, 0.01f);
  s.list->scrollBy(Vec2(-100, 0));
  EXPECT_NEAR(s.stripX(), -1000.0f, 0.01f);
}

TEST(ScrollRect, CardsOutsideTheViewTakeNoClicksUntilScrolledIn) {
  ListScene s;
  // At the start cards 0 and 1 show (card 1 from 100 to 400 of the view's 500 half width).
  EXPECT_TRUE(s.ui->click(*s.cards[0]).reached());
  EXPECT_EQ(s.ui->click(*s.cards[3]).outcome, ClickOutcome::ScrolledAway);
  // Card 1 reaches past the view's right edge (1210 .. 1510 against 460 .. 1460): on its part
  // outside the view nothing of the list takes a click.
  const Vec2 beyond(1490.0f, 540.0f);
  ASSERT_TRUE(s.ui->rectOf(s.cards[1]->sceneObject()).contains(beyond));
  EXPECT_EQ(s.ui->topmostAt(beyond), nullptr);
  EXPECT_EQ(s.ui->clickAt(beyond).outcome, ClickOutcome::NothingThere);
  EXPECT_TRUE(s.ui->clickAt(Vec2(1400.0f, 540.0f)).reached());
  // Half in view: pressed on its shown part.
  s.list->scrollBy(Vec2(-450, 0));  // card 2 at 150 .. 450 of the view
  EXPECT_TRUE(s.ui->click(*s.cards[2]).reached());
  // Reveal scrolls the least that shows the whole card, within the range.
  EXPECT_TRUE(s.list->canReveal(s.cards[4]->sceneObject()));
  s.list->reveal(s.cards[4]->sceneObject());
  EXPECT_NEAR(s.stripX(), -850.0f, 0.01f);  // card 4's right edge at the view's
  EXPECT_TRUE(s.ui->click(*s.cards[4]).reached());
  EXPECT_EQ(s.ui->click(*s.cards[0]).outcome, ClickOutcome::ScrolledAway);
  // A card beyond the strip's end can never be shown.
  s.cards[4]->sceneObject().getComponent<ScreenRect>()->setPosition(Vec2(1700, 0));
  EXPECT_FALSE(s.list->canReveal(s.cards[4]->sceneObject()));
  // The list under a point: from a card or the view's own background.
  EXPECT_EQ(s.ui->scrollAt(s.ui->rectOf(*s.view).centre()), s.list);
  EXPECT_EQ(s.ui->scrollAt(Vec2(5, 5)), nullptr);
}

TEST(ScrollRect, TheWheelMovesItTheWayThePlayerExpects) {
  ListScene s;
  s.list->wheelStep = 100;
  // Towards the player shows what follows (the strip moves left), away goes back.
  s.list->wheel(-2);
  EXPECT_NEAR(s.stripX(), 800.0f, 0.01f);
  s.list->wheel(1);
  EXPECT_NEAR(s.stripX(), 900.0f, 0.01f);
  s.list->wheel(-100);  // limited: to the end, not past it
  EXPECT_NEAR(s.stripX(), -1000.0f, 0.01f);
  s.list->ScrollToStart();
  EXPECT_NEAR(s.stripX(), 1000.0f, 0.01f);
}

TEST(ModalPanel, AnOpenPanelIsInFrontOfItsCanvasAndTheLaterOpenedInFrontOfIt) {
  ListScene s;
  // Two panels placed before the cards in scene order, both over card 0.
  auto panel = [&](const char* name) {
    SceneObject& p = s.engine->createObject(name, s.canvas);
    rectOn(p, Vec2(900, 500));
    p.addComponent<ModalPanel>();
    SceneObject& close = s.engine->createObject("Close", &p);
    rectOn(close, Vec2(100, 100));
    close.addComponent<Button>();
    p.setActive(false);
    return &p;
  };
  SceneObject* settings = panel("Settings");
  SceneObject* video = panel("Video");
  // The list goes last among the canvas's children: in front of the panels in scene order.
  s.view->setParent(nullptr, false);
  s.view->setParent(s.canvas, false);
  ASSERT_EQ(s.canvas->children().back().get(), s.view);
  Button* card = s.cards[0];
  ASSERT_TRUE(s.ui->click(*card).reached());
  video->setActive(true);
  settings->setActive(true);
  // Card 0 lies under both panels now.
  EXPECT_EQ(s.ui->click(*card).outcome, ClickOutcome::Covered);
  Button* settingsClose = settings->findChild("Close")->getComponent<Button>();
  Button* videoClose = video->findChild("Close")->getComponent<Button>();
  // Settings opened last: its close button is on top of the video panel's.
  EXPECT_TRUE(s.ui->click(*settingsClose).reached());
  EXPECT_EQ(s.ui->click(*videoClose).outcome, ClickOutcome::Covered);
  settings->setActive(false);
  EXPECT_TRUE(s.ui->click(*videoClose).reached());
  // Opened again, the video panel is in front of a panel opened before it.
  settings->setActive(true);
  video->setActive(false);
  video->setActive(true);
  EXPECT_TRUE(s.ui->click(*videoClose).reached());
}
