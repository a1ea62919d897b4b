#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/packages/tween/ease.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace platform::tween {

class TweenRunner;

/// One move of an object to a coordinate over a time, started by the static
/// functions below and shaped by the chained setters:
///   Tween::moveLocalY(button, -46.0f, 0.5f).setEase(Ease::EaseOutElastic).setDelay(0.7f);
/// Moves run on scaled game time, so they hold while the time scale is 0, and
/// land exactly on the target in the frame their delay plus time has passed.
/// The start point is taken when the delay is over. A move on a destroyed
/// object ends silently (no completion call); one on an inactive object holds
/// until the object is active again. A move started during a frame first
/// advances in the next frame. The handle is a weak one: it may outlive the move.
class Tween {
 public:
  /// An inert handle that refers to no move.
  Tween() = default;

  /// Moves the world position to `to` over `seconds`.
  static Tween move(SceneObject& object, const Vec3& to, float seconds);
  /// Moves the local position (relative to the parent) to `to` over `seconds`.
  static Tween moveLocal(SceneObject& object, const Vec3& to, float seconds);
  /// Moves the world x coordinate only; y and z are left to others.
  static Tween moveX(SceneObject& object, float x, float seconds);
  /// Moves the world y coordinate only.
  static Tween moveY(SceneObject& object, float y, float seconds);
  /// Moves the world z coordinate only.
  static Tween moveZ(SceneObject& object, float z, float seconds);
  /// Moves the local x coordinate only.
  static Tween moveLocalX(SceneObject& object, float x, float seconds);
  /// Moves the local y coordinate only.
  static Tween moveLocalY(SceneObject& object, float y, float seconds);
  /// Moves the local z coordinate only.
  static Tween moveLocalZ(SceneObject& object, float z, float seconds);

  /// Ends every move of `object` where it stands, without completion calls.
  /// Returns how many were running.
  static int cancelAll(SceneObject& object);
  /// True while `object` has a move that has not ended.
  static bool isTweening(const SceneObject& object);

  /// Sets the ease kind (linear by default).
  Tween& setEase(Ease ease);
  /// Waits `seconds` of scaled game time before moving (0 by default). Has no
  /// effect once the move has begun.
  Tween& setDelay(float seconds);
  /// Calls `fn` once when the move lands on its target.
  Tween& setOnComplete(std::function<void()> fn);

  /// True while the move has not landed, been cancelled or lost its object.
  bool isActive() const;
  /// Ends the move where the object stands, without the completion call.
  void cancel();

 private:
  friend class TweenRunner;
  Tween(TweenRunner* runner, std::uint32_t id) : runner_(runner), id_(id) {}
  static Tween start(SceneObject& object, const Vec3& to, std::uint8_t axes, bool local,
                     float seconds);

  Ref<TweenRunner> runner_;
  std::uint32_t id_ = 0;
};

/// Drives the moves of the object it sits on, once per frame. Added by the
/// Tween functions on first use and kept for later moves; a copy of the object
/// gets a runner without moves.
class TweenRunner : public Component {
 public:
  TweenRunner() = default;
  TweenRunner(const TweenRunner& o) : Component(o) {}

  static void describe(TypeInfo<TweenRunner>& t);

  void onFrame() override;

  /// Number of moves that have not ended.
  int activeCount() const;

 private:
  friend class Tween;
  static constexpr std::uint64_t kNoSkip = std::numeric_limits<std::uint64_t>::max();

  struct Move {
    std::uint32_t id = 0;  // 0: ended, removed after the frame's pass
    Vec3 from{0.0f};
    Vec3 to{0.0f};
    std::uint8_t axes = 0;  // bit k: coordinate k is moved
    bool local = false;
    bool begun = false;
    Ease ease = Ease::Linear;
    double duration = 0.0;  // seconds, scaled game time
    double delay = 0.0;     // seconds, scaled game time
    double elapsed = 0.0;   // seconds since start, delay included
    std::uint64_t skipFrame = kNoSkip;
    std::function<void()> onComplete;
  };

  Move* findMove(std::uint32_t id);
  const Move* findMove(std::uint32_t id) const;
  void apply(const Move& m, float eased, bool landed);

  std::vector<Move> moves_;
  std::vector<std::function<void()>> completed_;  // reused between frames
  std::uint32_t nextId_ = 1;
};

}  // namespace platform::tween
