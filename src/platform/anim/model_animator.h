#pragma once

#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/reflect/type_info.h"
#include "platform/render/model.h"
#include "platform/scene/component.h"

namespace platform {

class ModelRenderer;
class Animator;

/// Plays the clips of the model drawn by the ModelRenderer of its object, chosen by what the
/// object does: `flyClip` while the object's Animator has the bool `flyParameter` set,
/// `moveClip` while the object moves over the ground faster than `moveThreshold` (at a rate
/// that follows its speed), `clip` otherwise; a change of clip fades over `fadeTime`. With
/// `spin`, the nodes whose file gives them a role turn at the object's speed: wheels roll
/// (steering ones also turn with the body), rotors spin about their axis (see
/// docs/scene-format.md, "Models").
///
/// The speed is the object's own motion between frames, whatever moves it. The animator
/// writes only the renderer's pose: no transform, collider or parameter changes, so play is
/// the same with or without models (and it does nothing where no model is loaded: headless
/// runs).
class ModelAnimator : public Component {
 public:
  ModelAnimator() = default;
  /// Copies the settings; the run-time state starts afresh.
  ModelAnimator(const ModelAnimator& o);

  /// Played at rest, looping; "" holds the rest pose.
  std::string clip;
  /// Played while the object moves over the ground; "" for none.
  std::string moveClip;
  /// Ground speed (m/s) at which `moveClip` plays at its own rate.
  float moveSpeed = 1.6f;
  /// Ground speed (m/s) above which the object counts as moving.
  float moveThreshold = 0.3f;
  /// Played while the Animator's bool `flyParameter` is true; "" for none.
  std::string flyClip;
  /// The Animator bool that says the object flies.
  std::string flyParameter = "flymode";
  /// `clip` plays once from each activation of the object, then holds its last pose.
  bool once = false;
  /// Turns the wheel and rotor nodes at the object's speed.
  bool spin = true;
  /// Degrees per second rotors and propellers turn at rest; they turn faster with speed.
  float spinRate = 900.0f;
  /// Seconds a change of clip takes to fade from one to the other.
  float fadeTime = 0.2f;

  /// The clip playing ("" for none) and its time, for tests and tools.
  const std::string& playing() const;
  double playingTime() const { return time_; }
  /// The smoothed ground speed and forward speed (m/s) last measured.
  float groundSpeed() const { return groundSpeed_; }
  float forwardSpeed() const { return forwardSpeed_; }

  void onEnabled() override;
  void onAfterFrame() override;
  /// Only where models load (the model files service is installed): elsewhere no renderer
  /// draws anything to animate.
  bool runsPerFrame() const override;

  /// Registers the fields above.
  static void describe(TypeInfo<ModelAnimator>& t);

 private:
  enum class SpinKind { Wheel, FrontWheel, Rotor, TailRotor, Propeller };
  struct Spinner {
    int node = 0;
    SpinKind kind = SpinKind::Wheel;
    float radius = 0.0f;
  };
  void prepare(const Model& m);
  void measure(float dt);
  const AnimationClip* choose(const Model& m) const;
  void applySpin(const Model& m, float dt, std::vector<NodePose>& pose);

  Ref<ModelRenderer> renderer_;
  Ref<Animator> animator_;
  const Model* prepared_ = nullptr;
  std::vector<Spinner> spinners_;
  std::vector<float> angles_;
  std::vector<NodePose> fadePose_;
  const AnimationClip* current_ = nullptr;
  const AnimationClip* previous_ = nullptr;
  double time_ = 0.0;
  double previousTime_ = 0.0;
  float fade_ = 1.0f;
  bool started_ = false;
  bool hasLast_ = false;
  Vec3 lastPosition_{0.0f};
  Vec3 lastForward_{0.0f, 0.0f, 1.0f};
  float groundSpeed_ = 0.0f;
  float forwardSpeed_ = 0.0f;
  float turnRate_ = 0.0f;
  float steer_ = 0.0f;
};

}  // namespace platform
