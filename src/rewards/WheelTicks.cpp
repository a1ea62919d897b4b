/*
 * Follows a wheel's angle frame by frame and plays a tick when it enters another segment.
 * onEnabled takes the starting angle; onFrame adds each step to an unwrapped total, compares the
 * segment before and after, and then asks the pacer.
 */
#include "rewards/WheelTicks.h"

#include <cmath>

#include "platform/core/math.h"
#include "platform/scene/engine.h"

namespace game {

float WheelTicks::angle() const {
  const platform::SceneObject* w = turning.get();
  return (w ? *w : sceneObject()).transform().localEulerAngles().z;
}

long long WheelTicks::segmentAt(double a) const {
  const double width = 360.0 / static_cast<double>(segments);
  // Rounding down keeps zero a border: with 8 segments and borderAngle 0, -10 degrees gives -1 and
  // 10 gives 0, where truncation would give 0 for both.
  return static_cast<long long>(std::floor((a - borderAngle) / width));
}

void WheelTicks::onEnabled() {
  last_ = angle();
  unwrapped_ = last_;
}

void WheelTicks::onFrame() {
  const float now = angle();
  // The shortest way from the last frame's angle: a wheel turns less than half a turn a frame.
  float step = platform::wrapDegrees(now - last_);
  // From 10 to 350 degrees the difference of 340 becomes -20, a small turn backwards.
  if (step > 180.0f) step -= 360.0f;
  last_ = now;
  // Also keeps segmentAt from dividing by zero.
  if (segments < 1 || step == 0.0f) return;
  const double before = unwrapped_;
  unwrapped_ += step;
  // Several borders crossed in one frame still make one tick.
  if (segmentAt(before) == segmentAt(unwrapped_)) return;
  if (!pacer_.take(engine().time().unscaledTime)) return;
  platform::AudioSource* s = source.get();
  if (s && tick.get()) s->playOneShot(tick.get());
}

void WheelTicks::describe(platform::TypeInfo<WheelTicks>& t) {
  t.field("turning", &WheelTicks::turning)
      .field("segments", &WheelTicks::segments)
      .field("borderAngle", &WheelTicks::borderAngle)
      .field("source", &WheelTicks::source)
      .field("tick", &WheelTicks::tick);
}

}  // namespace game
