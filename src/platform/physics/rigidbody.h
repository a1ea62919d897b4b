#pragma once

#include "platform/core/math.h"
#include "platform/physics/slot_ptr.h"
#include "platform/scene/component.h"

namespace platform {

template <class T>
class TypeInfo;

namespace detail {
struct BodySlot;
class World3D;
}  // namespace detail

/// How Rigidbody::addForce applies its vector.
enum class ForceMode {
  Force,          ///< newtons, acting through the next physics step
  Acceleration,   ///< metres per second squared, through the next step, mass ignored
  Impulse,        ///< newton seconds, at once
  VelocityChange  ///< metres per second, at once, mass ignored
};

/// A 3D physics body. Its shape is the compound of the enabled solid colliders
/// on its object and below (down to the next Rigidbody). Settings are written
/// through setters, which tell the world; a change takes effect at the next
/// physics step. Switching the kinematic flag takes the body out of the world and
/// puts it back with the new flags and mass, at rest.
///
/// A dynamic body moves under gravity, forces and contacts and writes its pose to
/// its object after each step. A kinematic body does not fall and is not pushed;
/// it follows its object's Transform (moved by game code) and pushes dynamic
/// bodies as it goes. Game code may move either kind through the Transform: the
/// body is placed there before the next step. Deactivating the object takes the
/// body out of the world and drops its velocity.
///
/// While the body is in a world its velocities are the world's, as they stood after
/// the last step; setting one (or pushing the body) makes this component's own copy
/// the one that counts, and the next step hands it to the world. A kinematic body
/// nothing was set on since the last step is stepped without a look at this
/// component.
// Line-aligned: the settings and velocities (everything after the component's own fields)
// share one cache line.
class alignas(64) Rigidbody : public Component {
 public:
  /// Kilograms; values of 0 or less are replaced by a tiny mass (with an error line).
  float mass() const { return mass_; }
  void setMass(float kilograms) { assignSetting(mass_, kilograms); }
  /// Linear drag: each physics step of dt seconds divides the velocity by (1 + drag × dt).
  float drag() const { return drag_; }
  void setDrag(float drag) { assignSetting(drag_, drag); }
  /// Angular drag, the same for the spin.
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float drag) { assignSetting(angularDrag_, drag); }
  /// When false, gravity does not act on this body (other bodies keep theirs).
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool on) { assignSetting(useGravity_, on); }
  /// When true the body is driven by its Transform only.
  bool isKinematic() const { return isKinematic_; }
  void setKinematic(bool on) { assignSetting(isKinematic_, on); }
  /// When true contacts never turn the body.
  bool freezeRotation() const { return freezeRotation_; }
  void setFreezeRotation(bool on) { assignSetting(freezeRotation_, on); }

  /// Metres per second, world space.
  Vec3 velocity() const;
  /// Sets the velocity; applied at the next physics step (ignored while kinematic).
  void setVelocity(const Vec3& v);
  /// Radians per second about each world axis.
  Vec3 angularVelocity() const;
  void setAngularVelocity(const Vec3& w);
  /// Pushes the body's centre (world-space vector). Ignored while kinematic.
  void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  /// The mass the world uses: `mass`, or a tiny positive one when that is not positive.
  float effectiveMass() const;

  void onEnabled() override;
  void onDisabled() override;
  void onDestroyed() override;
  ~Rigidbody() override;

  static void describe(TypeInfo<Rigidbody>& t);

 private:
  friend class detail::World3D;
  /// Before a change of a setting or a velocity: the world's velocities become this
  /// component's own (those it hands over at the next step), and the world hears of it.
  void edit();
  template <class T>
  void assignSetting(T& setting, const T& value) {
    edit();
    setting = value;
  }

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  bool freezeRotation_ = false;
  Vec3 velocity_{0.0f};
  Vec3 angularVelocity_{0.0f};
  Vec3 force_{0.0f};  // newtons, until the next step
  detail::SlotPtr<detail::BodySlot> slot_;
};

}  // namespace platform
