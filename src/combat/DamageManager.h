#pragma once

#include <vector>

#include "platform/audio/audio_clip.h"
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

  void onFirstRun() override { checkonetime = true; }
  void onEnabled() override { checkonetime = true; }

  void ApplyDamage(int damage);
  void Dead();

  static void describe(platform::TypeInfo<DamageManager>& t);
};

}  // namespace game
