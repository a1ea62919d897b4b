/*
 * Finds which UI element owns a screen point and passes clicks, presses and slider drags on to it.
 * A click or press first gets a point, from pressPoint or from the caller; reach then runs its
 * checks there and asks topmostAt what lies on top, and the button is notified only when the
 * outcome is Clicked. Releases and drags of a slider already held skip the topmost test.
 * Rectangles, clips and the screen bounds all come from the shared metrics_, so a new screen size
 * or match affects hit testing at once.
 */
#include "platform/ui/ui.h"

#include <cmath>
#include <cstdint>

#include "platform/scene/engine.h"

namespace platform {

// The switch has no default case, which lets compilers warn when a new outcome lacks a name; "?"
// is left for a value outside the enum.
std::string_view clickOutcomeName(ClickOutcome outcome) {
  switch (outcome) {
    case ClickOutcome::Clicked:
      return "clicked";
    case ClickOutcome::Inactive:
      return "inactive";
    case ClickOutcome::Disabled:
      return "disabled";
    case ClickOutcome::NotInteractable:
      return "not interactable";
    case ClickOutcome::NotOnCanvas:
      return "not on a canvas";
    case ClickOutcome::OffScreen:
      return "off screen";
    case ClickOutcome::Covered:
      return "covered";
    case ClickOutcome::NothingThere:
      return "nothing there";
    case ClickOutcome::NoButton:
      return "no button";
    case ClickOutcome::NotPressed:
      return "not pressed";
    case ClickOutcome::ScrolledAway:
      return "scrolled out of its list's view";
  }
  return "?";
}

// The blocker's path is added only when there is one: "covered by 'HUD/Panel'", "no button at
// 'HUD/Panel'", or plain "covered" when nothing was found on top.
std::string ClickResult::describe() const {
  std::string s(clickOutcomeName(outcome));
  if (!blocker.empty()) s += (outcome == ClickOutcome::Covered ? " by '" : " at '") + blocker + "'";
  return s;
}

void Ui::setScreenSize(int width, int height) {
  if (width < 1 || height < 1) {
    engine_.log().error("Screen size " + std::to_string(width) + "x" + std::to_string(height) +
                        " is not a size; keeping " + std::to_string(screenWidth()) + "x" +
                        std::to_string(screenHeight()));
    return;
  }
  metrics_.screenSize = Vec2(static_cast<float>(width), static_cast<float>(height));
}

void Ui::setReferenceResolution(int width, int height) {
  if (width < 1 || height < 1) {
    engine_.log().error("Reference resolution " + std::to_string(width) + "x" +
                        std::to_string(height) + " is not a size");
    return;
  }
  metrics_.referenceResolution = Vec2(static_cast<float>(width), static_cast<float>(height));
}

namespace {
// The canvas an element is drawn on: the nearest above it, if enabled.
const Canvas* canvasOf(const SceneObject& o) {
  // A disabled nearest canvas gives null even if an enabled one sits farther up, so disabling a
  // nested canvas takes its elements out of hit testing.
  const Canvas* c = o.getComponentInParent<Canvas>();
  return c && c->enabled() ? c : nullptr;
}

// Looks at the object's own components only, so a plain text label lets the point through to what
// is behind it. A button counts even when it is not interactable: it still blocks what it covers.
bool takesClicks(const SceneObject& o) {
  for (const Image* i : o.getComponents<Image>())
    if (i->enabled() && i->raycastTarget) return true;
  for (const Button* b : o.getComponents<Button>())
    if (b->enabled()) return true;
  if (const Slider* s = o.getComponent<Slider>(); s && s->enabled() && s->draggable) return true;
  if (const ModalPanel* m = o.getComponent<ModalPanel>(); m && m->enabled()) return true;
  return false;
}
}  // namespace

SceneObject* Ui::topmostAt(Vec2 point) const {
  SceneObject* best = nullptr;
  int bestOrder = 0;
  std::uint64_t bestRank = 0;
  // Scene order is drawing order within one sorting order and one modal rank, so
  // among equals the last one visited is on top.
  engine_.forEachObject([&](SceneObject& o) {
    // Each path returns true, because an object visited later may still win.
    if (!takesClicks(o)) return true;
    const Canvas* canvas = canvasOf(o);
    if (!canvas || !rectOf(o).contains(point)) return true;
    if (const auto clip = clipRectOf(o, metrics_); clip && !clip->contains(point)) return true;
    const std::uint64_t rank = modalRankOf(o);
    // Sorting order decides first, then modal rank, then the later visit. With (order, rank)
    // visited as (0,0), (0,2), (0,0), (1,0), the second beats the first, the third loses to it,
    // and the fourth wins despite its lower rank.
    if (!best || canvas->sortingOrder > bestOrder ||
        (canvas->sortingOrder == bestOrder && rank >= bestRank)) {
      best = &o;
      bestOrder = canvas->sortingOrder;
      bestRank = rank;
    }
    return true;
  });
  return best;
}

// The first failed check names the outcome, so their order decides what is reported when several
// fail. The button is stored before the checks, so a failed result still tells which one was
// meant.
ClickResult Ui::reach(Button& button, Vec2 point) const {
  ClickResult r;
  r.button = Ref<Button>(&button);
  if (!button.attached() || !button.sceneObject().activeInHierarchy() ||
      !button.sceneObject().inScene()) {
    r.outcome = ClickOutcome::Inactive;
    return r;
  }
  if (!button.enabled()) {
    r.outcome = ClickOutcome::Disabled;
    return r;
  }
  if (!button.interactable) {
    r.outcome = ClickOutcome::NotInteractable;
    return r;
  }
  if (!canvasOf(button.sceneObject())) {
    r.outcome = ClickOutcome::NotOnCanvas;
    return r;
  }
  // Must come before the topmost test: topmostAt skips clipped elements, so a button scrolled out
  // of view would otherwise be reported as Covered.
  if (const auto clip = clipRectOf(button.sceneObject(), metrics_);
      clip && !clip->contains(point)) {
    r.outcome = ClickOutcome::ScrolledAway;
    return r;
  }
  if (!UiRect{Vec2(0.0f), metrics_.screenSize}.contains(point)) {
    r.outcome = ClickOutcome::OffScreen;
    return r;
  }
  SceneObject* top = topmostAt(point);
  // Whatever is on top hands the event to the nearest button above it, so the
  // button's own image and label do not cover it.
  if (!top || top->getComponentInParent<Button>() != &button) {
    r.outcome = ClickOutcome::Covered;
    r.blocker = top ? top->path() : std::string();
    return r;
  }
  r.outcome = ClickOutcome::Clicked;
  return r;
}

// An unattached button gets the origin, which does no harm since reach rejects it as Inactive
// before using the point.
Vec2 Ui::pressPoint(const Button& button) const {
  if (!button.attached()) return Vec2(0.0f);
  UiRect r = rectOf(button.sceneObject());
  // A card half scrolled out of its list's view is pressed on the part that shows.
  if (const auto clip = clipRectOf(button.sceneObject(), metrics_)) {
    const UiRect shown = intersect(r, *clip);
    // A button spanning y 0 to 100 in a view spanning 60 to 300 is pressed at y 80, not at its
    // hidden centre 50. If no part shows, the full rectangle stays and reach judges its centre.
    if (shown.min.x < shown.max.x && shown.min.y < shown.max.y) r = shown;
  }
  return r.centre();
}

ClickResult Ui::click(Button& button) {
  const Vec2 centre = pressPoint(button);
  ClickResult r = reach(button, centre);
  // The result is complete before the click is delivered, so it describes the state before any
  // listener ran.
  if (r.reached()) button.deliverClick();
  return r;
}

ClickResult Ui::clickAt(Vec2 point) {
  ClickResult r;
  if (!UiRect{Vec2(0.0f), metrics_.screenSize}.contains(point)) {
    r.outcome = ClickOutcome::OffScreen;
    return r;
  }
  SceneObject* top = topmostAt(point);
  if (!top) {
    r.outcome = ClickOutcome::NothingThere;
    return r;
  }
  Button* button = top->getComponentInParent<Button>();
  if (!button) {
    r.outcome = ClickOutcome::NoButton;
    r.blocker = top->path();
    return r;
  }
  // Being on top is not enough, as topmostAt ignores whether the button is interactable and may
  // have found an image inside a disabled one. The full check also fills in the button of the
  // result.
  r = reach(*button, point);
  if (r.reached()) button->deliverClick();
  return r;
}

ClickResult Ui::pointerDown(Button& button) {
  const Vec2 centre = pressPoint(button);
  ClickResult r = reach(button, centre);
  if (r.reached()) button.deliverPointerDown();
  return r;
}

// Only isPressed is checked. Going through reach would withhold the release from a button that was
// covered, moved or disabled while held.
ClickResult Ui::pointerUp(Button& button) {
  ClickResult r;
  r.button = Ref<Button>(&button);
  if (!button.isPressed()) {
    r.outcome = ClickOutcome::NotPressed;
    return r;
  }
  r.outcome = ClickOutcome::Clicked;
  button.deliverPointerUp();
  return r;
}

ScrollRect* Ui::scrollAt(Vec2 point) const {
  SceneObject* top = topmostAt(point);
  // A list that is disabled or does not contain the point is passed over, so an outer list can
  // still take the scroll.
  for (SceneObject* p = top; p; p = p->parent())
    if (ScrollRect* s = p->getComponent<ScrollRect>();
        s && s->enabled() && rectOf(*p).contains(point))
      return s;
  return nullptr;
}

Slider* Ui::sliderAt(Vec2 point) const {
  SceneObject* top = topmostAt(point);
  if (!top) return nullptr;
  // Only the nearest slider is considered; if it cannot be dragged, the search does not go on to
  // one farther up.
  Slider* s = top->getComponentInParent<Slider>();
  if (!s || !s->enabled() || !s->draggable || !canvasOf(s->sceneObject())) return nullptr;
  return s;
}

bool Ui::dragSlider(Slider& slider, Vec2 point) {
  if (!slider.attached() || !slider.draggable || !slider.enabled() ||
      !slider.sceneObject().activeInHierarchy() || !canvasOf(slider.sceneObject()))
    return false;
  const UiRect r = rectOf(slider.sceneObject());
  const float w = r.size().x;
  // Only x counts: on a slider from x 100 to 300, a point at 250 gives (250 - 100) / 200 = 0.75.
  // Points past the ends give fractions outside 0..1, which are passed on as they are. A zero
  // width gives 0 instead of dividing by zero.
  slider.setNormalizedValue(w > 0.0f ? (point.x - r.min.x) / w : 0.0f);
  return true;
}

int Ui::drawnFontSize(const Text& text, const UiRect& rect) const {
  if (!text.bestFit || !font_ || !text.attached()) return text.fontSize;
  // The absolute value keeps the scale from going negative on a label flipped vertically: a factor
  // of 0.5 with a local y scale of -2 gives 1.
  const float scale = metrics_.scaleFactor() * std::abs(text.transform().localScale().y);
  return bestFitSize(text, rect, scale, text.minSize, text.maxSize, *font_);
}

Ui& installUi(Engine& engine) {
  if (Ui* ui = engine.service<Ui>()) return *ui;
  return engine.addService<Ui>(engine);
}

void registerUiTypes(TypeRegistry& registry) {
  registry.add<Canvas>("Canvas");
  registry.add<ScreenRect>("ScreenRect");
  registry.add<Text>("Text");
  registry.add<Image>("Image");
  registry.add<Button>("Button");
  registry.add<Slider>("Slider");
  registry.add<ScrollRect>("ScrollRect");
  registry.add<ModalPanel>("ModalPanel");
  registry.add<HitMarker>("HitMarker");
  registry.add<ImageFlash>("ImageFlash");
}

}  // namespace platform
