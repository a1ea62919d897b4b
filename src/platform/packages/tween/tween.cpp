/*
 * Animates an object's position over time. The static functions go through start, which finds or
 * adds the object's TweenRunner and appends a Move; the returned handle keeps a weak reference and
 * an id, and looks the record up again on each use. onFrame advances the records, writes eased
 * positions and erases ended ones. An id of 0 marks a record as ended, so cancelling never shifts
 * the list itself. Completion functions run only after that erasing, because they may append
 * moves.
 */
#include "platform/packages/tween/tween.h"

#include <algorithm>

#include "platform/scene/engine.h"

namespace platform::tween {

namespace {

// Each bit matches a Vec3 index, since apply tests 1u << k for coordinate k.
constexpr std::uint8_t kX = 1;
constexpr std::uint8_t kY = 2;
constexpr std::uint8_t kZ = 4;
constexpr std::uint8_t kAll = kX | kY | kZ;

// Frame times are floats summed in double: allow for their rounding so a move
// lands in the frame its time is reached, not one frame late.

}  // namespace

// --- Tween -----------------------------------------------------------------

Tween Tween::start(SceneObject& object, const Vec3& to, std::uint8_t axes, bool local,
                   float seconds) {
  TweenRunner* runner = object.getComponent<TweenRunner>();
  if (!runner) runner = &object.addComponent<TweenRunner>();
  TweenRunner::Move m;
  m.id = runner->nextId_++;
  // The 32-bit counter eventually wraps, and 0 is skipped because it means ended.
  if (runner->nextId_ == 0) runner->nextId_ = 1;
  m.to = to;
  m.axes = axes;
  m.local = local;
  // A negative time becomes 0, and such a move lands in its first step after the delay.
  m.duration = std::max(0.0f, seconds);
  // A runner later in this frame's list would otherwise advance the new move at
  // once, by a frame in which it did not exist.
  Engine& engine = object.engine();
  if (engine.inFrame()) m.skipFrame = engine.time().frameCount;
  runner->moves_.push_back(std::move(m));
  return Tween(runner, runner->moves_.back().id);
}

Tween Tween::move(SceneObject& object, const Vec3& to, float seconds) {
  return start(object, to, kAll, false, seconds);
}

Tween Tween::moveLocal(SceneObject& object, const Vec3& to, float seconds) {
  return start(object, to, kAll, true, seconds);
}

Tween Tween::moveX(SceneObject& object, float x, float seconds) {
  // The zeros are placeholders: apply reads only the coordinates whose bit is set.
  return start(object, Vec3(x, 0.0f, 0.0f), kX, false, seconds);
}

Tween Tween::moveY(SceneObject& object, float y, float seconds) {
  return start(object, Vec3(0.0f, y, 0.0f), kY, false, seconds);
}

Tween Tween::moveZ(SceneObject& object, float z, float seconds) {
  return start(object, Vec3(0.0f, 0.0f, z), kZ, false, seconds);
}

Tween Tween::moveLocalX(SceneObject& object, float x, float seconds) {
  return start(object, Vec3(x, 0.0f, 0.0f), kX, true, seconds);
}

Tween Tween::moveLocalY(SceneObject& object, float y, float seconds) {
  return start(object, Vec3(0.0f, y, 0.0f), kY, true, seconds);
}

Tween Tween::moveLocalZ(SceneObject& object, float z, float seconds) {
  return start(object, Vec3(0.0f, 0.0f, z), kZ, true, seconds);
}

int Tween::cancelAll(SceneObject& object) {
  TweenRunner* runner = object.getComponent<TweenRunner>();
  if (!runner) return 0;
  int n = 0;
  for (auto& m : runner->moves_)
    if (m.id != 0) {
      m.id = 0;
      // Frees what the function captured now; the record itself waits for the runner's next
      // onFrame to erase it.
      m.onComplete = nullptr;
      ++n;
    }
  return n;
}

bool Tween::isTweening(const SceneObject& object) {
  const TweenRunner* runner = object.getComponent<TweenRunner>();
  return runner && runner->activeCount() > 0;
}

Tween& Tween::setEase(Ease ease) {
  // Once the move has ended or the runner is gone, the lookup gives null and the setter does
  // nothing.
  if (TweenRunner* r = runner_.get())
    if (auto* m = r->findMove(id_)) m->ease = ease;
  return *this;
}

Tween& Tween::setDelay(float seconds) {
  if (TweenRunner* r = runner_.get())
    if (auto* m = r->findMove(id_); m && !m->begun) m->delay = std::max(0.0f, seconds);
  return *this;
}

Tween& Tween::setOnComplete(std::function<void()> fn) {
  if (TweenRunner* r = runner_.get())
    if (auto* m = r->findMove(id_)) m->onComplete = std::move(fn);
  return *this;
}

bool Tween::isActive() const {
  const TweenRunner* r = runner_.get();
  return r && r->findMove(id_) != nullptr;
}

void Tween::cancel() {
  if (TweenRunner* r = runner_.get())
    if (auto* m = r->findMove(id_)) {
      m->id = 0;
      m->onComplete = nullptr;
    }
}

// --- TweenRunner -------------------------------------------------------------

void TweenRunner::describe(TypeInfo<TweenRunner>&) {}

int TweenRunner::activeCount() const {
  return static_cast<int>(
      std::count_if(moves_.begin(), moves_.end(), [](const Move& m) { return m.id != 0; }));
}

TweenRunner::Move* TweenRunner::findMove(std::uint32_t id) {
  // Without this check an inert handle would match an ended record that is still in the list.
  if (id == 0) return nullptr;
  for (auto& m : moves_)
    if (m.id == id) return &m;
  return nullptr;
}

const TweenRunner::Move* TweenRunner::findMove(std::uint32_t id) const {
  return const_cast<TweenRunner*>(this)->findMove(id);
}

void TweenRunner::apply(const Move& m, float eased, bool landed) {
  Transform& t = transform();
  // Starting from the current position keeps the coordinates this move does not own, so an x move
  // and a y move can run together.
  Vec3 p = m.local ? t.localPosition() : t.position();
  // Landing copies the target itself, because from + (to - from) can miss it by float rounding.
  for (int k = 0; k < 3; ++k)
    if (m.axes & (1u << k)) p[k] = landed ? m.to[k] : m.from[k] + (m.to[k] - m.from[k]) * eased;
  if (m.local)
    t.setLocalPosition(p);
  else
    t.setPosition(p);
}

void TweenRunner::onFrame() {
  if (moves_.empty()) return;
  const FrameTime& time = engine().time();
  const double dt = time.deltaTime;
  bool anyEnded = false;
  for (auto& m : moves_) {
    if (m.id == 0) {
      anyEnded = true;
      continue;
    }
    if (m.skipFrame == time.frameCount) continue;
    m.elapsed += dt;
    if (m.elapsed + kTimeSlack < m.delay) continue;
    if (!m.begun) {
      m.begun = true;
      m.from = m.local ? transform().localPosition() : transform().position();
    }
    // With a delay of 0.7, a duration of 0.5 and 0.95 elapsed, 0.25 seconds of moving give a
    // fraction of 0.5.
    const double moving = m.elapsed - m.delay;
    // A zero duration always counts as landed here, so the division below never has a zero
    // divisor.
    const bool landed = moving + kTimeSlack >= m.duration;
    const float fraction = landed ? 1.0f : static_cast<float>(moving / m.duration);
    apply(m, evaluate(m.ease, fraction), landed);
    if (landed) {
      // Moved out now because the record holding it is erased before the calls are made.
      if (m.onComplete) completed_.push_back(std::move(m.onComplete));
      m.id = 0;
      anyEnded = true;
    }
  }
  if (anyEnded)
    moves_.erase(
        std::remove_if(moves_.begin(), moves_.end(), [](const Move& m) { return m.id == 0; }),
        moves_.end());
  // Completion calls run last: they may start new moves on this object.
  for (std::size_t i = 0; i < completed_.size(); ++i) {
    // Held locally, so its captures are released right after its own call and not when the whole
    // list is cleared.
    auto fn = std::move(completed_[i]);
    fn();
  }
  completed_.clear();
}

}  // namespace platform::tween
