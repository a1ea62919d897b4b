#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/ui/image.h"

namespace game {

// A stand-alone health for the object that carries it: a bar filled by the
// current health out of 100 and, when the health runs out, a death sound and
// effect, once.
class PlayerHealth : public platform::Component {
 public:
  float maxHealth = 0.0f;
  float currentHealth = 0.0f;
  // Optional.
  platform::Ref<platform::Image> healthProgress;
  platform::Ref<platform::AudioSource> audioSource;
  platform::Ref<platform::AudioClip> deathSound;
  platform::TemplateRef particles;
  // The death effect has not played yet.
  bool explode = false;

  // The bar's divisor, whatever the starting health.
  static constexpr float kBarScale = 100.0f;

  void onFirstRun() override;
  void onFrame() override;

  static void describe(platform::TypeInfo<PlayerHealth>& t);
};

}  // namespace game
