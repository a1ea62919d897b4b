#pragma once

#include <functional>
#include <vector>

#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace platform {

/// A slider (a progress bar when not dragged): a value kept within
/// minValue..maxValue. Listeners hear every change of the value.
class Slider : public Component {
 public:
  /// A slider over 0..1 at 0.
  Slider() = default;
  /// Copies the range and value; listeners belong to the original only.
  Slider(const Slider& o);

  /// Lower bound of the range.
  float minValue() const { return min_; }
  /// Upper bound of the range.
  float maxValue() const { return max_; }
  /// The current value, always within the range.
  float value() const { return value_; }
  /// Sets the value limited to the range and tells the listeners when it changed.
  /// A value that is not a number is ignored.
  void setValue(float v);
  /// Same, without telling the listeners.
  void setValueWithoutNotify(float v);
  /// Changes the range; the value is limited to the new range (and listeners
  /// told). A bound that is not a finite number is ignored.
  void setMinValue(float v);
  /// See setMinValue.
  void setMaxValue(float v);
  /// The value as a fraction 0..1 of the range (0 for an empty range).
  float normalizedValue() const;
  /// Sets the value at fraction `t` (limited to 0..1) of the range.
  void setNormalizedValue(float t);

  /// True when the player may move it (by mouse or by a stick axis, see Ui::dragSlider
  /// and moveByAxis); a shown-only bar keeps false and takes no clicks.
  bool draggable = false;
  /// Fractions of the range per second a full stick deflection moves it.
  float axisSpeed = 0.5f;
  /// Moves a draggable slider by a stick axis (-1..1, limited) held for `dt`
  /// seconds; listeners hear the change. A value that is not a number is ignored.
  void moveByAxis(float axis, float dt);

  /// Adds a listener called with the new value on every change.
  void addListener(std::function<void(float)> listener);
  /// Removes every change listener.
  void removeAllListeners() { listeners_.clear(); }

  /// Registers minValue, maxValue and value (primary), set as by the setters, draggable
  /// and axisSpeed.
  static void describe(TypeInfo<Slider>& t);

 private:
  float clampToRange(float v) const;
  void assign(float v, bool notify);

  float min_ = 0.0f;
  float max_ = 1.0f;
  float value_ = 0.0f;
  std::vector<std::function<void(float)>> listeners_;
};

}  // namespace platform
