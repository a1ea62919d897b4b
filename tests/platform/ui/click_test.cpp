/*
 * Checks how the UI decides whether a click or a press reaches a button, and what runs when it
 * does. UiScene builds two canvases in code, and the tests change one property at a time before
 * sending pointer events through Ui. A click on a given button reports what stopped it, while a
 * click at a point reports what was found there. Delivery is observed twice, through a Counter
 * reached by a scene binding and through a listener added in code.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/scene/engine.h"
#include "platform/ui/ui.h"

using namespace platform;

namespace {

struct Counter : Component {
  int total = 0;
  void hit(int n) { total += n; }
  // The binding names its operation by string, so hit has to be registered under that name to be
  // found.
  static void describe(TypeInfo<Counter>& t) { t.op("hit", &Counter::hit); }
};

// A HUD canvas (order 0) with a backdrop and a fire button in the middle of the
// screen, and an overlay canvas (order 10) whose full-screen panel starts hidden.
struct UiScene {
  UiScene() {
    registerUiTypes(types);
    types.add<Counter>("Counter");
    engine = std::make_unique<Engine>(types);
    engine->log().setSink({});
    // The log has an empty sink, so lines are captured for the test that searches them.
    engine->log().setCapture(true);
    ui = &installUi(*engine);

    // The counter is a root object outside both canvases, so deactivating the HUD does not take
    // the binding's target with it.
    counter = &engine->createObject("Counter").addComponent<Counter>();
    hud = &engine->createObject("HUD");
    hudCanvas = &hud->addComponent<Canvas>();
    // Created before the fire button, the backdrop lies behind it.
    backdrop = &engine->createObject("Backdrop", hud);
    backdrop->addComponent<Image>();

    fire = &engine->createObject("Fire", hud);
    auto& rect = fire->addComponent<ScreenRect>();
    // Centred on (960, 540), the button spans x 860 to 1060 and y 490 to 590.
    rect.size = Vec2(200, 100);
    fireImage = &fire->addComponent<Image>();
    button = &fire->addComponent<Button>();
    OpBinding b;
    b.target = Ref<SceneObject>(&counter->sceneObject());
    b.component = "Counter";
    b.op = "hit";
    b.arg = Value(1);
    button->onClick.push_back(b);
    // The listener keeps a pointer to this UiScene, so the scene must stay where it was
    // constructed.
    button->addListener([this] { ++listenerCalls; });
    label = &engine->createObject("Label", fire);
    label->addComponent<Text>().text = "FIRE";
    // This image lies in front of the button's own, so a hit in the middle lands on the label and
    // has to be passed up to its parent.
    label->addComponent<Image>();

    overlay = &engine->createObject("Overlay");
    overlayCanvas = &overlay->addComponent<Canvas>();
    overlayCanvas->sortingOrder = 10;
    panel = &engine->createObject("Panel", overlay);
    auto& full = panel->addComponent<ScreenRect>();
    // Anchors at opposite corners with a size of zero stretch the panel over the whole screen.
    full.anchorMin = Vec2(0, 0);
    full.anchorMax = Vec2(1, 1);
    full.size = Vec2(0, 0);
    panelImage = &panel->addComponent<Image>();
    panel->setActive(false);
  }

  // The raw pointers below refer to objects created by the engine and must not be used after it.
  // The registry is declared first so that it outlives the engine.
  TypeRegistry types;
  std::unique_ptr<Engine> engine;
  Ui* ui = nullptr;
  Counter* counter = nullptr;
  SceneObject* hud = nullptr;
  Canvas* hudCanvas = nullptr;
  SceneObject* backdrop = nullptr;
  SceneObject* fire = nullptr;
  Image* fireImage = nullptr;
  Button* button = nullptr;
  SceneObject* label = nullptr;
  SceneObject* overlay = nullptr;
  Canvas* overlayCanvas = nullptr;
  SceneObject* panel = nullptr;
  Image* panelImage = nullptr;
  int listenerCalls = 0;
};

}  // namespace

TEST(UiClick, ReachesOnlyActiveEnabledInteractableTopmostButtons) {
  struct Case {
    const char* name;
    std::function<void(UiScene&)> setup;
    ClickOutcome outcome;
    const char* blocker;
  };
  // Each row starts from a button that can be clicked and changes what its name says. The blocker
  // is filled in for Covered alone. Moving the button by 1200 puts its centre at x 2160, past the
  // screen's 1920.
  const Case cases[] = {
      {"plain click", [](UiScene&) {}, ClickOutcome::Clicked, ""},
      {"object inactive", [](UiScene& s) { s.fire->setActive(false); }, ClickOutcome::Inactive, ""},
      {"parent inactive", [](UiScene& s) { s.hud->setActive(false); }, ClickOutcome::Inactive, ""},
      {"component disabled", [](UiScene& s) { s.button->setEnabled(false); },
       ClickOutcome::Disabled, ""},
      {"not interactable", [](UiScene& s) { s.button->interactable = false; },
       ClickOutcome::NotInteractable, ""},
      {"canvas disabled", [](UiScene& s) { s.hudCanvas->setEnabled(false); },
       ClickOutcome::NotOnCanvas, ""},
      {"moved off the screen",
       [](UiScene& s) { s.fire->getComponent<ScreenRect>()->setPosition(Vec2(1200, 0)); },
       ClickOutcome::OffScreen, ""},
      {"panel of a higher canvas covers it", [](UiScene& s) { s.panel->setActive(true); },
       ClickOutcome::Covered, "Overlay/Panel"},
      {"panel that lets clicks through",
       [](UiScene& s) {
         s.panel->setActive(true);
         s.panelImage->raycastTarget = false;
       },
       ClickOutcome::Clicked, ""},
      {"panel image disabled",
       [](UiScene& s) {
         s.panel->setActive(true);
         s.panelImage->setEnabled(false);
       },
       ClickOutcome::Clicked, ""},
      {"higher canvas disabled",
       [](UiScene& s) {
         s.panel->setActive(true);
         s.overlayCanvas->setEnabled(false);
       },
       ClickOutcome::Clicked, ""},
      {"panel beside the button's centre",
       [](UiScene& s) {
         s.panel->setActive(true);
         // The panel's right edge is now at 0.4 of 1920, which is 768, left of the button's edge
         // at 860.
         s.panel->getComponent<ScreenRect>()->anchorMax = Vec2(0.4f, 1.0f);
       },
       ClickOutcome::Clicked, ""},
      {"panel on a lower canvas",
       [](UiScene& s) {
         s.panel->setActive(true);
         s.overlayCanvas->sortingOrder = -1;
       },
       ClickOutcome::Clicked, ""},
      {"same sorting order, later in the scene",
       [](UiScene& s) {
         s.panel->setActive(true);
         // With equal sorting orders the canvas that comes later in the scene is in front.
         s.overlayCanvas->sortingOrder = 0;
       },
       ClickOutcome::Covered, "Overlay/Panel"},
      {"later sibling on the same canvas",
       [](UiScene& s) { s.engine->createObject("Popup", s.hud).addComponent<Image>(); },
       ClickOutcome::Covered, "HUD/Popup"},
      {"another button in front, without an image",
       [](UiScene& s) {
         s.panel->setActive(true);
         s.panelImage->raycastTarget = false;
         // The image no longer takes hits, so it is the button component itself that covers what
         // lies behind.
         s.panel->addComponent<Button>();
       },
       ClickOutcome::Covered, "Overlay/Panel"},
  };
  for (const Case& c : cases) {
    UiScene s;
    c.setup(s);
    const ClickResult r = s.ui->click(*s.button);
    EXPECT_EQ(r.outcome, c.outcome) << c.name << ": " << r.describe();
    EXPECT_EQ(r.blocker, c.blocker) << c.name;
    EXPECT_EQ(r.button.get(), s.button) << c.name;
    // The binding and the listener must agree: both run once for a delivered click and neither
    // runs for a refused one.
    const int expected = c.outcome == ClickOutcome::Clicked ? 1 : 0;
    EXPECT_EQ(s.counter->total, expected) << c.name;
    EXPECT_EQ(s.listenerCalls, expected) << c.name;
  }
}

TEST(UiClick, ClickAtHandsTheTopmostElementToItsButton) {
  UiScene s;
  struct Case {
    Vec2 point;
    ClickOutcome outcome;
    const char* blocker;
    int hits;  // clicks that reached the fire button so far
  };
  // The rows share one scene, so hits is a running total and their order matters.
  const Case cases[] = {
      {{960, 540}, ClickOutcome::Clicked, "", 1},   // the label's image is part of the button
      {{1055, 585}, ClickOutcome::Clicked, "", 2},  // near the corner, still inside
      {{10, 10}, ClickOutcome::NoButton, "HUD/Backdrop", 2},
      {{-1, 540}, ClickOutcome::OffScreen, "", 2},
      {{960, 1081}, ClickOutcome::OffScreen, "", 2},
  };
  for (const Case& c : cases) {
    const ClickResult r = s.ui->clickAt(c.point);
    EXPECT_EQ(r.outcome, c.outcome) << c.point.x << "," << c.point.y << ": " << r.describe();
    EXPECT_EQ(r.blocker, c.blocker);
    EXPECT_EQ(s.counter->total, c.hits);
  }
  EXPECT_EQ(s.ui->topmostAt({960, 540}), s.label);

  s.backdrop->setActive(false);
  // With the backdrop gone, the empty corner changes from NoButton, where an element was hit, to
  // NothingThere.
  EXPECT_EQ(s.ui->clickAt({10, 10}).outcome, ClickOutcome::NothingThere);
  // A greyed-out button still takes the click away from what is behind it.
  s.button->interactable = false;
  EXPECT_EQ(s.ui->clickAt({960, 540}).outcome, ClickOutcome::NotInteractable);
  s.button->interactable = true;
  s.panel->setActive(true);
  const ClickResult covered = s.ui->clickAt({960, 540});
  // The panel is hit first and has no button. The click is not passed on to the fire button behind
  // it, so the total stays at 2.
  EXPECT_EQ(covered.outcome, ClickOutcome::NoButton);
  EXPECT_EQ(covered.describe(), "no button at 'Overlay/Panel'");
  EXPECT_EQ(s.counter->total, 2);
}

TEST(UiClick, BindingsRunBeforeListenersAndHandlersMayChangeListeners) {
  UiScene s;
  std::string order;
  // Drops the listener added by UiScene so that the test starts with none; the binding to the
  // counter stays.
  s.button->removeAllListeners();
  EXPECT_EQ(s.button->listenerCount(), 0u);
  s.button->addListener([&] {
    order += "a";
    EXPECT_EQ(s.counter->total, 1);  // the scene's binding has run already
    // Changing the list from inside a handler does not affect the click in progress: b still runs
    // although it has just been removed, and c waits for the next click. This gives "ab" and then
    // "abc".
    s.button->removeAllListeners();
    s.button->addListener([&] { order += "c"; });
  });
  s.button->addListener([&] { order += "b"; });
  EXPECT_TRUE(s.ui->click(*s.button).reached());
  EXPECT_EQ(order, "ab");
  EXPECT_TRUE(s.ui->click(*s.button).reached());
  EXPECT_EQ(order, "abc");
  // Removing listeners leaves the scene's bindings.
  s.button->removeAllListeners();
  s.ui->click(*s.button);
  EXPECT_EQ(s.counter->total, 3);
  EXPECT_EQ(order, "abc");

  // A binding whose target has gone logs an error; the click still counts as delivered.
  s.button->onClick.push_back({});
  s.button->onClick.back().op = "hit";
  EXPECT_TRUE(s.ui->click(*s.button).reached());
  EXPECT_TRUE(s.engine->log().contains("Button binding to 'hit': target object is absent"));
  EXPECT_EQ(s.counter->total, 4);
}

TEST(UiClick, HeldButtonsGetPointerDownAndUp) {
  UiScene s;
  std::string events;
  s.button->addPointerDownListener([&] { events += "v"; });
  s.button->addPointerUpListener([&] { events += "^"; });
  // A release without an earlier press is refused and raises no event.
  EXPECT_EQ(s.ui->pointerUp(*s.button).outcome, ClickOutcome::NotPressed);
  EXPECT_TRUE(s.ui->pointerDown(*s.button).reached());
  EXPECT_TRUE(s.button->isPressed());
  // The release reaches the held button even if something now covers it.
  s.panel->setActive(true);
  EXPECT_TRUE(s.ui->pointerUp(*s.button).reached());
  EXPECT_FALSE(s.button->isPressed());
  EXPECT_EQ(events, "v^");
  // Unlike a release, a new press must reach the button, so the panel blocks it and no "v" is
  // added.
  EXPECT_EQ(s.ui->pointerDown(*s.button).outcome, ClickOutcome::Covered);
  s.panel->setActive(false);

  // A button taken away while held is released without an event.
  s.ui->pointerDown(*s.button);
  // Going inactive clears the pressed state, and becoming active again does not bring it back. The
  // last press therefore leaves a "v" without a matching "^".
  s.fire->setActive(false);
  s.fire->setActive(true);
  EXPECT_FALSE(s.button->isPressed());
  EXPECT_EQ(s.ui->pointerUp(*s.button).outcome, ClickOutcome::NotPressed);
  EXPECT_EQ(events, "v^v");
  // Pointer events are not clicks.
  EXPECT_EQ(s.counter->total, 0);
}

TEST(UiClick, CopiedButtonsKeepBindingsButNotListeners) {
  UiScene s;
  // The copy becomes the last child of the HUD, which places it in front of the original.
  SceneObject* copy = s.engine->instantiate(*s.fire, s.hud);
  ASSERT_NE(copy, nullptr);
  Button* b = copy->getComponent<Button>();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->listenerCount(), 0u);
  // The copy lies over the original now, so the original is covered by it.
  EXPECT_EQ(s.ui->click(*s.button).outcome, ClickOutcome::Covered);
  EXPECT_TRUE(s.ui->click(*b).reached());
  // The copied binding still points to the one counter, which is outside the copied object.
  EXPECT_EQ(s.counter->total, 1);
  EXPECT_EQ(s.listenerCalls, 0);
}
