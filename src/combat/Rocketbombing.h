#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace game {

// The simple rocket launcher on a body's "rocketnozzle" child: each call fires
// one copy of the rocket from the muzzle along its forward axis.
class Rocketbombing : public platform::Component {
 public:
  // The rocket: a template whose root carries a rigid body.
  platform::TemplateRef bullet;
  // Spawn pose and firing direction (its forward axis).
  platform::Ref<platform::SceneObject> muzzlePoint;
  // World units per second.
  float speed = 10.0f;
  platform::Ref<platform::AudioClip> rocketsound;
  platform::Ref<platform::AudioSource> player;

  void onfirerocket();

  static void describe(platform::TypeInfo<Rocketbombing>& t);
};

}  // namespace game
