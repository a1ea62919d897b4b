#pragma once

#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace platform::weapon {

/// A weapon that fires copies of a projectile template from its muzzle. Its own
/// fire interval, magazine and reload decide whether a shoot request fires, so a
/// caller may ask every frame while a fire button is held. All times are
/// seconds of scaled game time: a paused game neither fires nor reloads. A particle
/// emitter on the launcher's object is its muzzle flash: it plays once per shot.
class WeaponLauncher : public Component {
 public:
  /// The projectile copied on every shot (its root should carry a Projectile).
  TemplateRef projectile;
  /// Spawn pose and firing direction (its forward axis); this object when unset.
  Ref<SceneObject> muzzle;
  /// Seconds between two shots.
  float fireInterval = 0.25f;
  /// Copies fired per shot (a shotgun fires several), 1..64.
  int projectilesPerShot = 1;
  /// Half-angle of the random cone the shots leave in, degrees.
  float spread = 0.0f;
  /// Rounds per magazine; 0 means no magazine: endless shots, never reloads.
  int magazineSize = 10;
  /// Rounds in the magazine; -1 fills it when the launcher is created.
  int ammo = -1;
  /// Spare rounds that reloads draw from; -1 means endless.
  int reserveAmmo = -1;
  /// Seconds a reload takes.
  float reloadTime = 1.5f;
  /// Starts a reload as soon as the magazine runs dry.
  bool autoReload = true;

  /// Fires once if the launcher is active and enabled, not reloading, the fire
  /// interval has passed since the last shot and the magazine has a round.
  /// An empty magazine starts a reload (if allowed) instead. True when it fired.
  bool shoot();
  /// Starts a reload. False when one runs, the magazine is full or there is no
  /// spare ammunition.
  bool reload();
  /// True while a reload runs.
  bool reloading();
  /// Shots fired since creation.
  int shotsFired() const { return shotsFired_; }

  void onCreated() override;

  static void describe(TypeInfo<WeaponLauncher>& t);

 private:
  void finishReload();
  void spawnOne(const SceneObject& source);

  double lastShot_ = -1e30;
  double reloadDue_ = 0.0;
  bool reloading_ = false;
  int shotsFired_ = 0;
};

}  // namespace platform::weapon
