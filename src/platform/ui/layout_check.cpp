/*
 * Reports layout faults by comparing the rectangles of controls, scrolling views and labels.
 * Controls are collected first, then cut to their list's view and filtered down to those that can
 * be pressed now; just these are tested against each other, the banners and the centre. Labels are
 * measured separately with the Ui's font. The problems are finally sorted by path.
 */
#include "platform/ui/layout_check.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/engine.h"
#include "platform/ui/ui.h"

namespace platform {

namespace {

// Overlaps narrower than this (rounding at small screen sizes) do not count.
constexpr float kSlack = 0.5f;

bool overlaps(const UiRect& a, const UiRect& b) {
  // The shared span must exceed the slack on both axes: edges that touch share 0, and an overlap
  // of 0.4 pixels in one direction is ignored.
  return std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x) > kSlack &&
         std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y) > kSlack;
}

// Lets each edge of `inner` stick out by up to the slack before it counts as outside.
bool inside(const UiRect& inner, const UiRect& outer) {
  return inner.min.x >= outer.min.x - kSlack && inner.min.y >= outer.min.y - kSlack &&
         inner.max.x <= outer.max.x + kSlack && inner.max.y <= outer.max.y + kSlack;
}

const Canvas* canvasOf(const SceneObject& o) {
  const Canvas* c = o.getComponentInParent<Canvas>();
  return c && c->enabled() ? c : nullptr;
}

struct Control {
  SceneObject* object = nullptr;
  UiRect rect;
};

// The control an object belongs to: a button or draggable slider above it, or itself.
SceneObject* controlOf(SceneObject& o, const LayoutRules& rules) {
  // A click on a label inside a button resolves to that button. Buttons win over sliders, and the
  // caller's own rule is asked last, from the object upwards.
  if (Button* b = o.getComponentInParent<Button>()) return &b->sceneObject();
  if (Slider* s = o.getComponentInParent<Slider>(); s && s->draggable) return &s->sceneObject();
  for (SceneObject* p = &o; p; p = p->parent())
    if (rules.interactive && rules.interactive(*p)) return p;
  return nullptr;
}

bool isControl(const SceneObject& o, const LayoutRules& rules) {
  if (!o.activeInHierarchy() || !canvasOf(o)) return false;
  for (const Button* b : o.getComponents<Button>())
    if (b->enabled() && b->interactable) return true;
  if (const Slider* s = o.getComponent<Slider>(); s && s->enabled() && s->draggable) return true;
  return rules.interactive && rules.interactive(o);
}

}  // namespace

std::string describeRect(const UiRect& r) {
  // Rounds to the nearest whole pixel, so printed rectangles can look as if they touch when they
  // overlap by a fraction.
  auto n = [](float v) { return std::to_string(static_cast<long>(std::lround(v))); };
  return n(r.min.x) + "," + n(r.min.y) + " - " + n(r.max.x) + "," + n(r.max.y);
}

std::vector<LayoutProblem> checkLayout(Engine& engine, const Ui& ui, const LayoutRules& rules) {
  std::vector<LayoutProblem> problems;
  const UiRect screen{Vec2(0.0f), ui.metrics().screenSize};
  std::vector<Control> controls;
  engine.forEachObject([&](SceneObject& o) {
    if (isControl(o, rules)) controls.push_back({&o, ui.rectOf(o)});
    return true;
  });

  // Scrolling lists: their views must be on screen; the controls inside them must be
  // reachable by scrolling, and only the part of them in view can be pressed now.
  engine.forEachObject([&](SceneObject& o) {
    const ScrollRect* s = o.getComponent<ScrollRect>();
    if (!s || !s->enabled() || !o.activeInHierarchy() || !canvasOf(o)) return true;
    if (!inside(ui.rectOf(o), screen))
      problems.push_back(
          {o.path(), "scrolling view leaves the screen: " + describeRect(ui.rectOf(o))});
    return true;
  });

  std::vector<Control> pressable;
  // Taken by value, because clipping below narrows the rectangle.
  for (Control c : controls) {
    if (const auto clip = clipRectOf(*c.object, ui.metrics())) {
      const ScrollRect* list = scrollRectAbove(*c.object);
      // Tested before visibility, so a control that is out of view and can never be scrolled in is
      // reported rather than skipped.
      if (list && !list->canReveal(*c.object)) {
        problems.push_back({c.object->path(), "cannot be scrolled into its list's view " +
                                                  describeRect(*clip) + ": " +
                                                  describeRect(c.rect)});
        continue;
      }
      // A control spanning y 80 to 140 in a view that ends at 100 counts as 80 to 100 from here
      // on.
      c.rect = intersect(c.rect, *clip);
      if (c.rect.max.x - c.rect.min.x <= kSlack || c.rect.max.y - c.rect.min.y <= kSlack)
        continue;  // scrolled out of view now
    }
    // A control off the screen is reported once and takes no part in the later tests.
    if (!inside(c.rect, screen)) {
      problems.push_back({c.object->path(), "leaves the screen: " + describeRect(c.rect)});
      continue;
    }
    // Uses the centre of the clipped rectangle, since the centre of the whole control may lie
    // outside the list's view.
    SceneObject* top = ui.topmostAt(c.rect.centre());
    SceneObject* owner = top ? controlOf(*top, rules) : nullptr;
    // Covered by something that is not a control, or by an open panel in front of it: not
    // pressable now.
    if (owner != c.object && !(owner && isControl(*owner, rules))) continue;
    // A different control on top drops this one only if its panel was opened later. Two buttons
    // stacked in the same panel both stay, so the overlap test below can report them.
    if (owner != c.object && top && modalRankOf(*top) > modalRankOf(*c.object)) continue;
    pressable.push_back(c);
  }
  for (std::size_t i = 0; i < pressable.size(); ++i) {
    const Control& a = pressable[i];
    // Starts after i, so each pair is tested once and reported under the control found first.
    for (std::size_t j = i + 1; j < pressable.size(); ++j) {
      const Control& b = pressable[j];
      if (overlaps(a.rect, b.rect))
        problems.push_back({a.object->path(), "overlaps '" + b.object->path() +
                                                  "': " + describeRect(a.rect) + " and " +
                                                  describeRect(b.rect)});
    }
    for (const UiRect& banner : rules.banners)
      if (overlaps(a.rect, banner))
        problems.push_back({a.object->path(), "lies under the banner " + describeRect(banner) +
                                                  ": " + describeRect(a.rect)});
    if (rules.centre && overlaps(a.rect, *rules.centre))
      problems.push_back({a.object->path(), "lies in the centre " + describeRect(*rules.centre) +
                                                ": " + describeRect(a.rect)});
  }

  if (FontMetrics* font = ui.font()) {
    engine.forEachObject([&](SceneObject& o) {
      const Text* t = o.getComponent<Text>();
      if (!t || !t->enabled() || !o.activeInHierarchy() || !canvasOf(o) || t->color.a <= 0.0f)
        return true;
      const UiRect r = ui.rectOf(o);
      // Labels wholly off the screen are not measured.
      if (!overlaps(r, screen)) return true;
      const int size = ui.drawnFontSize(*t, r);
      // With scaleFactor 0.5, local scale 1, fontSize 40 and a drawn size of 30 this is 0.5 * 30 /
      // 40 = 0.375. The absolute value covers mirrored labels, and the lower limit of 1 avoids
      // dividing by zero.
      const float scale = ui.metrics().scaleFactor() * std::abs(o.transform().localScale().y) *
                          static_cast<float>(size) / static_cast<float>(std::max(t->fontSize, 1));
      const std::vector<TextRun> runs = t->runs();
      if (runs.empty()) return true;
      const TextBlock block = layoutText(runs, scale, t->color, r, t->alignment, *font);
      if (!block.fits)
        problems.push_back({o.path(), "'" + t->plainText() + "' at size " + std::to_string(size) +
                                          " needs " + std::to_string(std::lround(block.size.x)) +
                                          "x" + std::to_string(std::lround(block.size.y)) + " in " +
                                          describeRect(r)});
      return true;
    });
  }
  // Stable, so problems of one object keep the order in which they were found.
  std::stable_sort(problems.begin(), problems.end(),
                   [](const LayoutProblem& a, const LayoutProblem& b) { return a.path < b.path; });
  return problems;
}

}  // namespace platform
