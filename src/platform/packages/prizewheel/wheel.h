#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/ref.h"
#include "platform/packages/prizewheel/event.h"
#include "platform/packages/prizewheel/mini_game.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/scene_object.h"

namespace platform::prizewheel {

/// A prize wheel: a disc of equal segments that turns clockwise about its local
/// z axis to a random stop, and a selector that tells which segment is under
/// the pointer. Angles are in degrees, counter-clockwise from the local up (+y)
/// axis; segments run counter-clockwise from `segmentOffset`. A turn makes
/// `fullTurns` whole turns plus the way to the stop, slowing down to it over
/// `turningTime` seconds of scaled game time (held while the time scale is 0),
/// and stops well inside its segment, never on a border.
class MiniGameWheel : public MiniGame {
 public:
  /// The object that turns; this component's own object when empty.
  Ref<SceneObject> wheel;
  /// Prize of each segment, in segment order; the count sets the segment size.
  std::vector<std::string> segments;
  /// Degrees, wheel-local angle at which segment 0 begins.
  float segmentOffset = 0.0f;
  /// Degrees, where the pointer sits in the wheel's parent frame (0: on top).
  float pointerAngle = 0.0f;
  /// Seconds of scaled game time a turn lasts.
  float turningTime = 2.0f;
  /// Whole turns before the wheel slows into its stop.
  int fullTurns = 5;
  /// Fired when a turn begins.
  Event onSpinStarted;
  /// Fired when the wheel has stopped; stopSegment() tells where.
  Event onStopped;

  static void describe(TypeInfo<MiniGameWheel>& t);

  void onFrame() override;

  /// Replaceable (the spin button's operation): plays a round with a random stop.
  virtual void StartSpinning();

  /// Asks for a round that stops on `forcedSegment`, or at random when it is
  /// negative. Goes through the controller's validation when there is one.
  /// False while a turn is under way. An index past the segments logs an error
  /// and stops at random.
  bool playRound(int forcedSegment = -1);
  /// True while the wheel turns.
  bool isSpinning() const { return spinning_; }
  /// The selector: index of the segment under the pointer at the wheel's
  /// current angle, or -1 without segments.
  int selectedSegment() const;
  /// The prize of the selected segment, or "" without segments.
  std::string selectedPrize() const;
  /// The segment the last turn stopped on, or -1 before the first stop.
  int stopSegment() const { return stopSegment_; }
  /// Degrees, the turning object's current local z angle, in [0, 360).
  float angle() const;

 protected:
  void beginRound() override;

 private:
  static constexpr std::uint64_t kNoSkip = std::numeric_limits<std::uint64_t>::max();
  SceneObject& turningObject() const;
  void setAngle(float degrees);

  int forced_ = -1;
  float startAngle_ = 0.0f;
  float endAngle_ = 0.0f;
  double elapsed_ = 0.0;
  std::uint64_t skipFrame_ = kNoSkip;
  bool spinning_ = false;
  int stopSegment_ = -1;
};

}  // namespace platform::prizewheel
