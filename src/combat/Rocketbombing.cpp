/*
 * Fires one rocket per call: it copies the rocket template at the muzzle's pose, activates the
 * copy, gives it its velocity and restarts the particle emitter on this object. Only the template
 * and the muzzle are required for a shot.
 */
#include "combat/Rocketbombing.h"

#include "platform/particles/particles.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"

namespace game {

void Rocketbombing::onfirerocket() {
  platform::Engine& e = engine();
  // With the source or the clip unset, the shot goes on silently.
  if (platform::AudioSource* source = player.get())
    if (const platform::AudioClip* clip = rocketsound.get()) source->playOneShot(clip);
  const platform::SceneObject* rocket = bullet.get();
  const platform::SceneObject* muzzle = muzzlePoint.get();
  if (!rocket || !muzzle) {
    e.log().error("Rocketbombing '" + sceneObject().path() +
                  "': " + (rocket ? "no muzzlePoint" : "no bullet template") + "; nothing fired");
    return;
  }
  const platform::Transform& m = muzzle->transform();
  platform::SceneObject* copy = e.instantiate(*rocket, m.position(), m.rotation());
  if (!copy) return;
  // A template kept inactive in the scene must still give a flying rocket.
  if (!copy->activeSelf()) copy->setActive(true);
  // The direction is the muzzle's, not the copy's: at speed 10 and a muzzle forward of (0, 0, 1)
  // the velocity is (0, 0, 10). A copy without a rigid body gets none here.
  if (auto* body = copy->getComponent<platform::Rigidbody>())
    body->setVelocity(m.forward() * speed);
  // The muzzle flash, when the nozzle carries one.
  if (auto* flash = getComponent<platform::ParticleEmitter>()) flash->restart();
}

void Rocketbombing::describe(platform::TypeInfo<Rocketbombing>& t) {
  t.field("bullet", &Rocketbombing::bullet)
      .field("muzzlePoint", &Rocketbombing::muzzlePoint)
      .field("speed", &Rocketbombing::speed)
      .field("rocketsound", &Rocketbombing::rocketsound)
      .field("player", &Rocketbombing::player)
      .op("onfirerocket", &Rocketbombing::onfirerocket);
}

}  // namespace game
