#pragma once

#include <limits>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/ref.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace game {

// Spaces the ticks of one sound out: a tick asked for sooner than kMinGap seconds (of unscaled
// time, the clock sound plays on) after the last one that played is dropped. The rate follows
// what asks for ticks, up to one every kMinGap: at most two ticks of the longest tick clip
// (coin_tick, 90 ms) sound at once, whatever the speed, and one clip never stacks up voices
// in the mixer.
class TickPacer {
 public:
  static constexpr double kMinGap = 0.05;

  // True (and counted as played) when a tick may sound at `now`. Three frames of 1/60 s make
  // the gap, whatever the rounding of their sum.
  bool take(double now) {
    if (now - last_ < kMinGap - 1e-6) return false;
    last_ = now;
    return true;
  }

 private:
  double last_ = -std::numeric_limits<double>::infinity();
};

// The tick of a turning wheel: one each time a border between two of its `segments` equal
// segments passes the pointer, paced by a TickPacer, so the ticks come faster as the wheel
// speeds up and slow with it into its stop. The wheel is `turning` (this object when empty),
// turning about its local z axis; a border is under the pointer when the wheel's angle is
// `borderAngle` plus a whole number of segments. Turns of up to half a turn a frame are
// followed either way.
class WheelTicks : public platform::Component {
 public:
  platform::Ref<platform::SceneObject> turning;
  int segments = 8;
  // Degrees: a wheel angle at which a border sits under the pointer.
  float borderAngle = 0.0f;
  // Plays the ticks (one-shots); nothing sounds without both.
  platform::Ref<platform::AudioSource> source;
  platform::Ref<platform::AudioClip> tick;

  void onEnabled() override;
  void onFrame() override;

  static void describe(platform::TypeInfo<WheelTicks>& t);

 private:
  float angle() const;
  // Index of the segment under the pointer at unwrapped angle `a`.
  long long segmentAt(double a) const;

  double unwrapped_ = 0.0;
  float last_ = 0.0f;
  TickPacer pacer_;
};

}  // namespace game
