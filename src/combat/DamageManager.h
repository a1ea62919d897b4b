#pragma once

#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/particles/particles.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"

namespace game {

// The damage receiver on everything that can be destroyed, the player's bodies
// included: it takes damage, plays a hit sound and, when the hit points run out,
// decides by the object's tag what the death means.
class DamageManager : public platform::Component {
 public:
  std::vector<platform::Ref<platform::AudioClip>> HitSound;
  platform::TemplateRef Effect;
  int HP = 10;
  bool checkonetime = false;
  // Smoke that starts once half the hit points (as the object first ran) are gone; unset:
  // none. A look of the window; headless it has no particles.
  platform::Ref<platform::ParticleEmitter> smoke;

  void onFirstRun() override {
    checkonetime = true;
    firstHP_ = HP;
  }
  void onEnabled() override { checkonetime = true; }

  void ApplyDamage(int damage);
  void Dead();

  static void describe(platform::TypeInfo<DamageManager>& t);

 private:
  // Hit points when it first ran: half of them left and its smoke emitter starts.
  int firstHP_ = 0;
};

}  // namespace game
