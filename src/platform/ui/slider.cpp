/*
 * Keeps a number inside a range and reports its changes. The setters and the stick movement end in
 * assign, which limits the value, stores it and then calls the listeners. Changing a bound runs
 * the current value through assign again, so it never stays outside the new range.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/ui_fields.h"

namespace platform {

// Members are listed by hand, so a new one must be added here to be copied; listeners_ is left out
// on purpose.
Slider::Slider(const Slider& o)
    : Component(o),
      draggable(o.draggable),
      axisSpeed(o.axisSpeed),
      min_(o.min_),
      max_(o.max_),
      value_(o.value_) {}

void Slider::moveByAxis(float axis, float dt) {
  if (!draggable || !std::isfinite(axis) || !std::isfinite(dt) || dt <= 0.0f) return;
  setNormalizedValue(normalizedValue() + std::clamp(axis, -1.0f, 1.0f) * axisSpeed * dt);
}

float Slider::clampToRange(float v) const {
  // The bounds may be reversed, for instance while they are set one after the other; std::clamp
  // needs them in order.
  return std::clamp(v, std::min(min_, max_), std::max(min_, max_));
}

void Slider::assign(float v, bool notify) {
  if (std::isnan(v)) return;
  const float next = clampToRange(v);
  if (next == value_) return;
  // Stored before the calls, so a listener that reads the slider sees the new value. If a listener
  // sets another value, the remaining ones receive that later value.
  value_ = next;
  if (!notify) return;
  // A copy: a listener may add or remove listeners.
  const auto call = listeners_;
  for (const auto& fn : call)
    fn(value_);
}

void Slider::setValue(float v) {
  assign(v, true);
}

void Slider::setValueWithoutNotify(float v) {
  assign(v, false);
}

void Slider::setMinValue(float v) {
  if (!std::isfinite(v)) return;
  min_ = v;
  assign(value_, true);
}

void Slider::setMaxValue(float v) {
  if (!std::isfinite(v)) return;
  max_ = v;
  assign(value_, true);
}

float Slider::normalizedValue() const {
  const float span = max_ - min_;
  // An empty range would divide by zero. Reversed bounds work: min 5, max 1 and value 2 give -3 /
  // -4 = 0.75.
  return span == 0.0f ? 0.0f : clamp01((value_ - min_) / span);
}

void Slider::setNormalizedValue(float t) {
  if (std::isnan(t)) return;
  setValue(min_ + (max_ - min_) * clamp01(t));
}

void Slider::addListener(std::function<void(float)> listener) {
  // Calling an empty std::function throws, so none is stored.
  if (listener) listeners_.push_back(std::move(listener));
}

void Slider::describe(TypeInfo<Slider>& t) {
  // The range before the value: a loader that applies fields in registration
  // order then never clamps a scene's value to the default range.
  addProperty<float>(
      t, "minValue", [](const Slider& s) { return s.minValue(); },
      [](Slider& s, float v) { s.setMinValue(v); });
  addProperty<float>(
      t, "maxValue", [](const Slider& s) { return s.maxValue(); },
      [](Slider& s, float v) { s.setMaxValue(v); });
  addProperty<float>(
      t, "value", [](const Slider& s) { return s.value(); },
      [](Slider& s, float v) { s.setValue(v); });
  t.primary("value");
  t.field("draggable", &Slider::draggable).field("axisSpeed", &Slider::axisSpeed);
}

}  // namespace platform
