#include "platform/packages/weapon/launcher.h"

#include <algorithm>
#include <cmath>

#include "platform/packages/weapon/projectile.h"
#include "platform/particles/particles.h"
#include "platform/scene/engine.h"

namespace platform::weapon {

namespace {
// Float time sums drift: a shot due "now" must not miss its frame by 1e-7 s.
// A mistyped volley size must not flood the scene with copies.
constexpr int kMaxVolley = 64;
}  // namespace

void WeaponLauncher::onCreated() {
  if (ammo < 0) ammo = std::max(0, magazineSize);
}

bool WeaponLauncher::reloading() {
  if (reloading_ && engine().time().time + kTimeSlack >= reloadDue_) finishReload();
  return reloading_;
}

bool WeaponLauncher::shoot() {
  if (!isActiveAndEnabled()) return false;
  if (reloading()) return false;
  const SceneObject* tpl = projectile.get();
  if (!tpl) {
    engine().log().error("WeaponLauncher '" + sceneObject().path() + "': no projectile template");
    return false;
  }
  const double now = engine().time().time;
  if (now - lastShot_ + kTimeSlack < static_cast<double>(fireInterval)) return false;
  if (magazineSize > 0 && ammo <= 0) {
    if (autoReload) reload();
    return false;
  }

  lastShot_ = now;
  ++shotsFired_;
  if (magazineSize > 0) --ammo;
  const int count = std::clamp(projectilesPerShot, 1, kMaxVolley);
  for (int i = 0; i < count; ++i)
    spawnOne(*tpl);
  // The muzzle flash: an emitter on the launcher plays once per shot.
  if (ParticleEmitter* flash = getComponent<ParticleEmitter>()) flash->restart();
  if (magazineSize > 0 && ammo <= 0 && autoReload) reload();
  return true;
}

bool WeaponLauncher::reload() {
  if (reloading() || magazineSize <= 0 || ammo >= magazineSize || reserveAmmo == 0) return false;
  reloading_ = true;
  reloadDue_ = engine().time().time + static_cast<double>(std::max(0.0f, reloadTime));
  // The delayed call refills the counter on time even if nobody shoots; a shoot
  // that comes first finishes the reload itself.
  if (reloadTime <= 0.0f)
    finishReload();
  else
    callLater(&WeaponLauncher::finishReload, reloadTime);
  return true;
}

void WeaponLauncher::finishReload() {
  // A delayed call left from an earlier reload must not cut a later one short.
  if (!reloading_ || engine().time().time + kTimeSlack < reloadDue_) return;
  reloading_ = false;
  const int wanted = std::max(0, magazineSize - ammo);
  const int taken = reserveAmmo < 0 ? wanted : std::min(wanted, reserveAmmo);
  ammo += taken;
  if (reserveAmmo > 0) reserveAmmo -= taken;
}

void WeaponLauncher::spawnOne(const SceneObject& tpl) {
  const Transform& m = (muzzle ? *muzzle.get() : sceneObject()).transform();
  Quat rotation = m.rotation();
  if (spread > 0.0f) {
    // Tilt off the forward axis by up to `spread` degrees, in a random direction;
    // the square root spreads the shots evenly over the cone's disc.
    Random& rng = engine().random();
    const float around = glm::radians(rng.range(0.0f, 360.0f));
    const float tilt = spread * std::sqrt(rng.value());
    const Vec3 axis{std::cos(around), std::sin(around), 0.0f};
    rotation = rotation * glm::angleAxis(glm::radians(tilt), axis);
  }
  SceneObject* copy = engine().instantiate(tpl, m.position(), rotation);
  if (!copy) return;
  // Templates are often kept inactive in the scene: a fired copy must fly.
  if (!copy->activeSelf()) copy->setActive(true);
  if (Projectile* p = copy->getComponent<Projectile>()) p->launch(&sceneObject());
}

void WeaponLauncher::describe(TypeInfo<WeaponLauncher>& t) {
  t.field("projectile", &WeaponLauncher::projectile)
      .field("muzzle", &WeaponLauncher::muzzle)
      .field("fireInterval", &WeaponLauncher::fireInterval)
      .field("projectilesPerShot", &WeaponLauncher::projectilesPerShot)
      .field("spread", &WeaponLauncher::spread)
      .field("magazineSize", &WeaponLauncher::magazineSize)
      .field("ammo", &WeaponLauncher::ammo)
      .field("reserveAmmo", &WeaponLauncher::reserveAmmo)
      .field("reloadTime", &WeaponLauncher::reloadTime)
      .field("autoReload", &WeaponLauncher::autoReload)
      .op("shoot", &WeaponLauncher::shoot)
      .op("reload", &WeaponLauncher::reload);
}

}  // namespace platform::weapon
