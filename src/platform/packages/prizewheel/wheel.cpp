#include "platform/packages/prizewheel/wheel.h"

#include <algorithm>

#include "platform/core/math.h"
#include "platform/scene/engine.h"

namespace platform::prizewheel {

namespace {

// Frame times are floats summed in double: the stop lands in the frame its
// time is reached, not one frame late.
// Stops keep this share of a segment's width away from both of its borders.
constexpr float kBorderMargin = 0.15f;

float slowDown(float s) {
  const float u = 1.0f - s;
  return 1.0f - u * u * u;
}

}  // namespace

void MiniGameWheel::describe(TypeInfo<MiniGameWheel>& t) {
  t.field("wheel", &MiniGameWheel::wheel)
      .field("segments", &MiniGameWheel::segments)
      .field("segmentOffset", &MiniGameWheel::segmentOffset)
      .field("pointerAngle", &MiniGameWheel::pointerAngle)
      .field("turningTime", &MiniGameWheel::turningTime)
      .field("fullTurns", &MiniGameWheel::fullTurns)
      .field("controller", &MiniGameWheel::controller)
      .op("StartSpinning", &MiniGameWheel::StartSpinning);
  eventField(t, "onSpinStarted", &MiniGameWheel::onSpinStarted);
  eventField(t, "onStopped", &MiniGameWheel::onStopped);
}

SceneObject& MiniGameWheel::turningObject() const {
  SceneObject* w = wheel.get();
  return w ? *w : sceneObject();
}

float MiniGameWheel::angle() const {
  return turningObject().transform().localEulerAngles().z;
}

void MiniGameWheel::setAngle(float degrees) {
  Transform& t = turningObject().transform();
  const Vec3 e = t.localEulerAngles();
  t.setLocalEulerAngles({e.x, e.y, degrees});
}

int MiniGameWheel::selectedSegment() const {
  if (segments.empty()) return -1;
  const int n = static_cast<int>(segments.size());
  const float width = 360.0f / static_cast<float>(n);
  // The wheel-local angle that the wheel's turn has brought under the pointer.
  const float local = wrapDegrees(pointerAngle - angle() - segmentOffset);
  return std::clamp(static_cast<int>(local / width), 0, n - 1);
}

std::string MiniGameWheel::selectedPrize() const {
  const int k = selectedSegment();
  return k < 0 ? std::string() : segments[static_cast<std::size_t>(k)];
}

void MiniGameWheel::StartSpinning() {
  playRound();
}

bool MiniGameWheel::playRound(int forcedSegment) {
  if (spinning_ || roundPlaying()) return false;
  forced_ = forcedSegment;
  return requestRound();
}

void MiniGameWheel::beginRound() {
  Random& random = engine().random();
  const int n = static_cast<int>(segments.size());
  int k = forced_;
  forced_ = -1;
  if (k >= n) {
    engine().log().error("MiniGameWheel '" + sceneObject().path() + "': no segment " +
                         std::to_string(k) + " among " + std::to_string(n) +
                         ", stopping at random");
    k = -1;
  }
  float landing = 0.0f;  // wheel-local angle to bring under the pointer
  if (n > 0) {
    if (k < 0) k = random.range(0, n);
    const float width = 360.0f / static_cast<float>(n);
    landing = segmentOffset +
              (static_cast<float>(k) + random.range(kBorderMargin, 1.0f - kBorderMargin)) * width;
  } else {
    landing = random.range(0.0f, 360.0f);
  }
  startAngle_ = angle();
  const float stop = wrapDegrees(pointerAngle - landing);
  const float rest = wrapDegrees(startAngle_ - stop);  // clockwise way to the stop
  endAngle_ = startAngle_ - 360.0f * static_cast<float>(std::max(0, fullTurns)) - rest;
  elapsed_ = 0.0;
  Engine& e = engine();
  skipFrame_ = e.inFrame() ? e.time().frameCount : kNoSkip;
  spinning_ = true;
  onSpinStarted.fire(e);
}

void MiniGameWheel::onFrame() {
  if (!spinning_) return;
  const FrameTime& time = engine().time();
  if (skipFrame_ == time.frameCount) return;
  elapsed_ += time.deltaTime;
  const bool stopped = elapsed_ + kTimeSlack >= turningTime;
  if (!stopped) {
    const float s = static_cast<float>(elapsed_ / turningTime);
    setAngle(startAngle_ + (endAngle_ - startAngle_) * slowDown(s));
    return;
  }
  setAngle(wrapDegrees(endAngle_));
  spinning_ = false;
  stopSegment_ = selectedSegment();
  // The controller hears of the end first, so a stop listener may start the next round.
  endRound();
  onStopped.fire(engine());
}

}  // namespace platform::prizewheel
