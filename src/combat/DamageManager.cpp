#include "combat/DamageManager.h"

#include "combat/RocketColisionChecker.h"
#include "mission/GameDialogs_QN.h"
#include "platform/audio/audio.h"
#include "platform/packages/minimap/minimap.h"
#include "platform/scene/engine.h"
#include "platform/ui/hit_marker.h"
#include "state/Tags.h"

namespace game {

void DamageManager::ApplyDamage(int damage) {
  if (HP < 0) return;
  if (!HitSound.empty()) {
    const int pick = engine().random().range(0, static_cast<int>(HitSound.size()));
    const platform::AudioClip* clip = HitSound[static_cast<std::size_t>(pick)].get();
    auto* audio = engine().service<platform::Audio>();
    if (clip && audio) audio->playClipAtPoint(*clip, transform().position());
  }
  HP -= damage;
  // A shot of the player's that lands on an enemy shows on the HUD's hit marker.
  if (sceneObject().tag == tags::TrafficCar || sceneObject().tag == tags::Enemy)
    platform::flashHitMarkers(engine());
  // Down to half its hit points, an object with a smoke emitter starts to smoke.
  if (platform::ParticleEmitter* s = smoke.get())
    if (HP * 2 <= firstHP_ && !s->emitting) s->restart();
  if (HP <= 0 && checkonetime) Dead();
}

void DamageManager::Dead() {
  checkonetime = false;
  platform::Engine& e = engine();
  platform::SceneObject& self = sceneObject();
  platform::SceneObject* effect = nullptr;
  if (const platform::SceneObject* t = Effect.get())
    effect = e.instantiate(*t, transform().position(), transform().rotation());

  if (self.tag == tags::TrafficCar || self.tag == tags::Enemy) {
    // The hit counter counts the car when it drives along a path, and removes it.
    if (platform::SceneObject* controls = e.findWithTag(tags::controls))
      if (auto* checker = controls->getComponent<RocketColisionChecker>())
        checker->show_damgaecar(&self);
    self.setActive(false);
    if (effect) e.destroy(*effect, 5.0f);
    if (self.getComponent<platform::minimap::MapMarker>()) e.destroy(self);
  } else if (self.tag == tags::Player) {
    if (GameDialogs_QN* dialogs = GameDialogs_QN::onMainCamera(e)) dialogs->Dia_Failed();
  }
}

void DamageManager::describe(platform::TypeInfo<DamageManager>& t) {
  t.field("HitSound", &DamageManager::HitSound)
      .field("Effect", &DamageManager::Effect)
      .field("HP", &DamageManager::HP)
      .field("checkonetime", &DamageManager::checkonetime)
      .field("smoke", &DamageManager::smoke)
      .op("ApplyDamage", &DamageManager::ApplyDamage)
      .op("Dead", &DamageManager::Dead);
}

}  // namespace game
