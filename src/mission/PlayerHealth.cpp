/*
 * Shows currentHealth on the bar each frame and plays the death sound and effect once it falls to
 * 0 or below.
 */
#include "mission/PlayerHealth.h"

#include "platform/scene/engine.h"

namespace game {

void PlayerHealth::onFirstRun() {
  explode = true;
  currentHealth = maxHealth;
  // A source on this object replaces the one set in the field; otherwise that one is kept.
  if (auto* own = getComponent<platform::AudioSource>()) audioSource = own;
}

void PlayerHealth::onFrame() {
  // Runs before the exit below, so the bar also follows the health after death; 75 fills it to
  // 0.75.
  if (platform::Image* bar = healthProgress.get()) bar->setFillAmount(currentHealth / kBarScale);
  if (currentHealth > 0.0f || !explode) return;
  // Cleared first, so later frames at zero health do not repeat the effect.
  explode = false;
  // An unset source, clip or effect is skipped; the rest still plays.
  if (platform::AudioSource* source = audioSource.get())
    if (const platform::AudioClip* clip = deathSound.get()) source->playOneShot(clip);
  if (const platform::SceneObject* effect = particles.get())
    engine().instantiate(*effect, transform().position(), transform().rotation());
}

void PlayerHealth::describe(platform::TypeInfo<PlayerHealth>& t) {
  using P = PlayerHealth;
  t.field("maxHealth", &P::maxHealth)
      .field("currentHealth", &P::currentHealth)
      .field("healthProgress", &P::healthProgress)
      .field("audioSource", &P::audioSource)
      .field("deathSound", &P::deathSound)
      .field("particles", &P::particles)
      .field("explode", &P::explode);
}

}  // namespace game
