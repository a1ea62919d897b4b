/*
 * Keeps one button focused and moves that focus by direction, for input that has no pointer.
 * Everything rests on candidates, which works out afresh which buttons can be reached now; move,
 * press and draw all go through it, so a button that gets covered or disabled stops counting
 * without any notification. A move scores the candidates, stores the lowest score and scrolls its
 * list if it sits in one.
 */
#include "app/frontend/focus_ring.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/frontend/window_input.h"
#include "platform/render/ui_draw_list.h"
#include "platform/scene/engine.h"
#include "platform/ui/ui.h"

namespace app {

using platform::Button;
using platform::Vec2;

std::vector<Button*> FocusRing::candidates() const {
  std::vector<Button*> out;
  platform::Ui* ui = engine_.service<platform::Ui>();
  if (!ui) return out;
  for (Button* b : engine_.findObjectsOfType<Button>()) {
    if (!b->isActiveAndEnabled() || !b->interactable) continue;
    if (!only_.empty() &&
        std::find(only_.begin(), only_.end(), b->sceneObject().name) == only_.end())
      continue;
    const platform::SceneObject* top = ui->topmostAt(ui->pressPoint(*b));
    // The topmost object may be a label or image inside the button, so the nearest Button above it
    // is compared, not the object itself.
    if (top && top->getComponentInParent<Button>() == b) {
      out.push_back(b);
      continue;
    }
    // A card its scrolling list can bring into view counts while the list itself shows:
    // moving the focus onto it scrolls it in.
    const platform::ScrollRect* list = platform::scrollRectAbove(b->sceneObject());
    if (!list || !list->canReveal(b->sceneObject())) continue;
    // The card itself may be scrolled out of sight, so the centre of the list's viewport is tested
    // instead: a dialog covering the list rules its cards out.
    const platform::SceneObject* atList = ui->topmostAt(list->viewport().centre());
    if (atList && atList->isChildOf(list->sceneObject())) out.push_back(b);
  }
  return out;
}

// The stored focus is kept even when the button is unreachable, so it counts again if the button
// becomes reachable before the focus is moved or dropped.
Button* FocusRing::focused() const {
  Button* b = focus_.get();
  if (!b) return nullptr;
  const auto all = candidates();
  return std::find(all.begin(), all.end(), b) != all.end() ? b : nullptr;
}

bool FocusRing::move(Vec2 direction) {
  platform::Ui* ui = engine_.service<platform::Ui>();
  const auto all = candidates();
  if (!ui || all.empty()) return false;
  Button* from = focused();
  if (!from) {
    // Start at the top-left: the first button a reader's eye meets.
    Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Button* b : all) {
      const Vec2 c = ui->rectOf(b->sceneObject()).centre();
      // The lowest score wins and y points up, so height counts double: a button at (100, 900)
      // scores -1700, one at (500, 900) -1300 and one at (100, 500) -900.
      const float score = c.x - 2.0f * c.y;
      if (score < bestScore) bestScore = score, best = b;
    }
    focus_ = platform::Ref<Button>(best);
    if (platform::ScrollRect* list =
            best ? platform::scrollRectAbove(best->sceneObject()) : nullptr)
      list->reveal(best->sceneObject());
    return true;
  }
  // Tested only once something is focused, so a zero direction can still pick the first button.
  // Normalizing a zero vector would give no usable direction.
  if (glm::length(direction) < 1e-6f) return false;
  const Vec2 d = glm::normalize(direction);
  const Vec2 at = ui->rectOf(from->sceneObject()).centre();
  Button* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (Button* b : all) {
    if (b == from) continue;
    const Vec2 off = ui->rectOf(b->sceneObject()).centre() - at;
    const float along = glm::dot(off, d);
    if (along <= 1.0f) continue;  // not that way
    const float across = std::abs(off.x * d.y - off.y * d.x);
    // Sideways distance costs double, which favours buttons straight ahead. Going right, an offset
    // of (100, 0) scores 100, while the nearer (60, 40) scores 60 + 80 = 140 and loses.
    const float score = along + 2.0f * across;
    if (score < bestScore) bestScore = score, best = b;
  }
  if (!best) return false;
  focus_ = platform::Ref<Button>(best);
  if (platform::ScrollRect* list = platform::scrollRectAbove(best->sceneObject()))
    list->reveal(best->sceneObject());
  return true;
}

bool FocusRing::press(WindowInput& input) {
  Button* b = focused();
  return b && input.click(b);
}

void FocusRing::restrict(std::vector<std::string> names) {
  only_ = std::move(names);
  // The new names are already in place here, so focused() judges the old focus by them.
  if (!focused()) focus_ = platform::Ref<Button>();
}

void FocusRing::clear() {
  focus_ = platform::Ref<Button>();
  only_.clear();
}

void FocusRing::draw(std::vector<platform::UiDrawCommand>& out) const {
  Button* b = focused();
  platform::Ui* ui = engine_.service<platform::Ui>();
  if (!b || !ui) return;
  const platform::UiRect r = ui->rectOf(b->sceneObject());
  // The thickness follows the screen height but stays at 4 or more: 1080 gives 6, 720 gives 4.
  const float w = std::max(4.0f, std::round(ui->screenHeight() / 180.0f));
  const platform::Vec4 colour(1.0f, 0.82f, 0.15f, 1.0f);
  auto bar = [&](Vec2 min, Vec2 max) {
    platform::UiDrawCommand c;
    c.quad.rect.min = min;
    c.quad.rect.max = max;
    c.quad.color = colour;
    out.push_back(c);
  };
  // The outline lies wholly outside the button's rectangle, leaving its picture uncovered.
  const Vec2 lo = r.min - Vec2(w), hi = r.max + Vec2(w);
  bar(lo, Vec2(hi.x, lo.y + w));
  bar(Vec2(lo.x, hi.y - w), hi);
  bar(lo, Vec2(lo.x + w, hi.y));
  bar(Vec2(hi.x - w, lo.y), hi);
}

}  // namespace app
