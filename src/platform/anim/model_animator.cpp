/*
 * Turns the measured motion of an object and the clips of its model into the pose its renderer
 * draws, once per frame. onAfterFrame drives it all: it finds the loaded model, rebuilds the
 * per-model tables if the model changed, measures the motion, chooses a clip, advances the clocks,
 * samples and fades, then adds the turns of wheels and rotors. That order matters: the choice and
 * the playing rate use the speed measured in the same frame, and the turns go on top of the
 * finished pose.
 */
#include "platform/anim/model_animator.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/anim/animator.h"
#include "platform/anim/clip_sampling.h"
#include "platform/render/model_files.h"
#include "platform/render/model_renderer.h"
#include "platform/scene/engine.h"

namespace platform {

namespace {

const std::string kNone;

// The widest a front wheel turns, in radians.
constexpr float kMaxSteer = 0.6f;

}  // namespace

// The list is kept by hand: a new setting left out of it would silently take its default in every
// copy. The component references stay empty, so a copy looks up the renderer and Animator of its
// own object.
ModelAnimator::ModelAnimator(const ModelAnimator& o)
    : Component(o),
      clip(o.clip),
      moveClip(o.moveClip),
      moveSpeed(o.moveSpeed),
      moveThreshold(o.moveThreshold),
      flyClip(o.flyClip),
      flyParameter(o.flyParameter),
      once(o.once),
      spin(o.spin),
      spinRate(o.spinRate),
      fadeTime(o.fadeTime) {}

const std::string& ModelAnimator::playing() const {
  return current_ ? current_->name : kNone;
}

void ModelAnimator::onEnabled() {
  // Each activation starts over: a once clip plays from its start, and the speed is measured
  // from where the object now stands.
  started_ = false;
  hasLast_ = false;
  time_ = 0.0;
  fade_ = 1.0f;
  previous_ = nullptr;
  // angles_ is not reset, so wheels and rotors go on from where they stood; prepare zeroes it for
  // a new model.
  groundSpeed_ = forwardSpeed_ = turnRate_ = steer_ = 0.0f;
}

void ModelAnimator::prepare(const Model& m) {
  prepared_ = &m;
  current_ = previous_ = nullptr;
  // With started_ false, the first clip on the new model starts without a fade, and no clip
  // pointer taken from the old model is used again.
  started_ = false;
  spinners_.clear();
  for (std::size_t i = 0; i < m.nodes.size(); ++i) {
    const ModelNode& n = m.nodes[i];
    Spinner s;
    s.node = static_cast<int>(i);
    // A radius of 0.001 or less keeps the wheel from rolling, since applySpin divides by it.
    s.radius = n.wheelRadius;
    // For rotors, axis 0 gives a TailRotor (turned about x), 2 a Propeller (about z) and anything
    // else a Rotor (about y). Nodes with other roles get no entry.
    if (n.role == NodeRole::Wheel)
      s.kind = n.steers ? SpinKind::FrontWheel : SpinKind::Wheel;
    else if (n.role == NodeRole::Rotor)
      s.kind = n.axis == 0   ? SpinKind::TailRotor
               : n.axis == 2 ? SpinKind::Propeller
                             : SpinKind::Rotor;
    else
      continue;
    spinners_.push_back(s);
  }
  // Runs parallel to spinners_: the same index in both means the same node.
  angles_.assign(spinners_.size(), 0.0f);
  fadePose_ = m.restPose();
}

void ModelAnimator::measure(float dt) {
  const Transform& t = transform();
  const Vec3 at = t.position();
  Vec3 forward = t.forward();
  forward.y = 0.0f;
  // Only the heading counts, so the height is dropped. An object facing straight up or down has no
  // heading left to normalize and keeps its last one.
  forward = glm::length(forward) > 1e-4f ? glm::normalize(forward) : lastForward_;
  if (hasLast_ && dt > 0.0f) {
    const Vec3 v = (at - lastPosition_) / dt;
    const float ground = std::sqrt(v.x * v.x + v.z * v.z);
    const float along = glm::dot(v, forward);
    // The yaw rate, signed as the engine turns (positive towards +x, to the right).
    const float turn =
        std::atan2(glm::cross(lastForward_, forward).y, glm::dot(lastForward_, forward)) / dt;
    // Smoothed over about a tenth of a second, so one uneven physics step does not jolt it.
    const float k = 1.0f - std::exp(-dt * 10.0f);
    // From rest to a steady 2 m/s, a frame of 1/60 s gives k of about 0.15, so the first reading
    // is about 0.3 m/s.
    groundSpeed_ += (ground - groundSpeed_) * k;
    forwardSpeed_ += (along - forwardSpeed_) * k;
    turnRate_ += (turn - turnRate_) * k;
  }
  // A frame with dt of 0 leaves the last position alone, so a move made in it still counts in the
  // next frame that has time.
  if (dt > 0.0f || !hasLast_) {
    lastPosition_ = at;
    lastForward_ = forward;
    hasLast_ = true;
  }
}

// A clip the model lacks falls through to the next choice: a flying object without its fly clip
// may still get the move clip. Null means the rest pose.
const AnimationClip* ModelAnimator::choose(const Model& m) const {
  if (!flyClip.empty() && !flyParameter.empty() && animator_ && animator_->getBool(flyParameter))
    if (const AnimationClip* c = m.clip(flyClip)) return c;
  if (!moveClip.empty() && groundSpeed_ > moveThreshold)
    if (const AnimationClip* c = m.clip(moveClip)) return c;
  return clip.empty() ? nullptr : m.clip(clip);
}

void ModelAnimator::applySpin(const Model& m, float dt, std::vector<NodePose>& pose) {
  // The front wheels point where the body turns: the angle whose arc, over the body's
  // length (about its wheels' spread), gives the yaw rate at this speed.
  const float speed = std::abs(forwardSpeed_);
  // At 0.8 rad/s and 4 m/s the angle is atan(0.5), about 0.46 rad; at 2 m/s it would be atan(1),
  // about 0.79, and is held to 0.6. At 0.5 m/s or less, where the division would blow up, the
  // wheels straighten.
  float steer = 0.0f;
  if (speed > 0.5f) steer = std::clamp(std::atan(turnRate_ * 2.5f / speed), -kMaxSteer, kMaxSteer);
  if (forwardSpeed_ < 0.0f) steer = -steer;
  steer_ += (steer - steer_) * (1.0f - std::exp(-dt * 8.0f));
  // At the default 900 degrees per second and 5 m/s this is 1200 degrees per second, or 20 degrees
  // in a frame of 1/60 s.
  const float rotor = glm::radians(spinRate + 60.0f * groundSpeed_) * dt;
  for (std::size_t i = 0; i < spinners_.size(); ++i) {
    const Spinner& s = spinners_[i];
    float& angle = angles_[i];
    Vec3 axis(1, 0, 0);
    switch (s.kind) {
      case SpinKind::Wheel:
      case SpinKind::FrontWheel:
        // Rolling without slipping: the distance moved over the radius.
        if (s.radius > 1e-3f) angle += forwardSpeed_ * dt / s.radius;
        break;
      case SpinKind::Rotor:
        axis = Vec3(0, 1, 0);
        angle += rotor;
        break;
      case SpinKind::TailRotor:
        angle += rotor * 1.5f;
        break;
      case SpinKind::Propeller:
        axis = Vec3(0, 0, 1);
        angle += rotor;
        break;
    }
    // Whole turns are dropped so that the float keeps its precision in a long run; fmod keeps the
    // sign, so reversing works too.
    angle = std::fmod(angle, 2.0f * 3.14159265f);
    NodePose& p = pose[static_cast<std::size_t>(s.node)];
    Quat turn = glm::angleAxis(angle, axis);
    // The roll is applied first and the steering around it, so the axle swings with the wheel. The
    // other order would tilt the steering axis as the wheel rolls.
    if (s.kind == SpinKind::FrontWheel) turn = glm::angleAxis(steer_, Vec3(0, 1, 0)) * turn;
    p.rotation = p.rotation * turn;
  }
  (void)m;
}

bool ModelAnimator::runsPerFrame() const {
  return engine().service<ModelFiles>() != nullptr;
}

void ModelAnimator::onAfterFrame() {
  if (!renderer_) renderer_ = Ref<ModelRenderer>(getComponent<ModelRenderer>());
  ModelRenderer* r = renderer_.get();
  const Model* m = r ? r->loadedModel() : nullptr;
  // Equal sizes let the node indices of the model be used on the pose unchecked below.
  if (!m || r->pose.size() != m->nodes.size()) return;  // nothing drawn: nothing to animate
  if (!animator_) animator_ = Ref<Animator>(getComponent<Animator>());
  if (prepared_ != m) prepare(*m);
  const float dt = engine().time().deltaTime;
  measure(dt);

  const AnimationClip* next = choose(*m);
  if (!started_ || next != current_) {
    // A fade needs a clip to fade from, so leaving the rest pose is immediate, while going back to
    // it fades. A change in the middle of a fade drops the older clip.
    if (started_ && fadeTime > 0.0f && current_) {
      previous_ = current_;
      previousTime_ = time_;
      fade_ = 0.0f;
    }
    current_ = next;
    time_ = 0.0;
    started_ = true;
  } else {
    // The move clip's rate follows the speed; the others play at their own.
    const bool moving = current_ && current_->name == moveClip && !moveClip.empty();
    // At 3.2 m/s with a moveSpeed of 1.6 the clip runs at twice its rate. A moveSpeed of 0 or less
    // turns this off and avoids the division.
    const float rate = moving && moveSpeed > 0.0f ? groundSpeed_ / moveSpeed : 1.0f;
    time_ += static_cast<double>(dt) * rate;
    previousTime_ += dt;
    if (fadeTime > 0.0f) fade_ = std::min(1.0f, fade_ + dt / fadeTime);
  }

  std::vector<NodePose>& pose = r->pose;
  // applySpin multiplies whole angles into the pose, so without this reset last frame's turns
  // would pile up.
  for (std::size_t i = 0; i < pose.size(); ++i)
    pose[i] = m->nodes[i].rest;
  const bool loop = !(once && current_ && current_->name == clip);
  if (current_) sampleClip(*current_, clipTime(*current_, time_, loop), pose);
  if (previous_ && fade_ < 1.0f) {
    for (std::size_t i = 0; i < fadePose_.size(); ++i)
      fadePose_[i] = m->nodes[i].rest;
    sampleClip(*previous_, clipTime(*previous_, previousTime_, true), fadePose_);
    // `pose` becomes the old clip's pose faded towards the new one.
    blendPoses(fadePose_, pose, fade_);
    std::copy(fadePose_.begin(), fadePose_.end(), pose.begin());
  }
  if (spin && !spinners_.empty()) applySpin(*m, dt, pose);
  ++r->poseVersion;
}

void ModelAnimator::describe(TypeInfo<ModelAnimator>& t) {
  t.field("clip", &ModelAnimator::clip)
      .field("moveClip", &ModelAnimator::moveClip)
      .field("moveSpeed", &ModelAnimator::moveSpeed)
      .field("moveThreshold", &ModelAnimator::moveThreshold)
      .field("flyClip", &ModelAnimator::flyClip)
      .field("flyParameter", &ModelAnimator::flyParameter)
      .field("once", &ModelAnimator::once)
      .field("spin", &ModelAnimator::spin)
      .field("spinRate", &ModelAnimator::spinRate)
      .field("fadeTime", &ModelAnimator::fadeTime);
}

}  // namespace platform
