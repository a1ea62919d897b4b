#pragma once

#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace game {

// The hit counter's entry on the object tagged "controls": a damage receiver
// hands it every destroyed enemy; a car that drives along a path is counted,
// and every destroyed enemy is removed behind an explosion.
class RocketColisionChecker : public platform::Component {
 public:
  // Shown where a destroyed enemy stood.
  platform::TemplateRef bulletCarExplosion;

  void show_damgaecar(platform::SceneObject* colinfo);

  static void describe(platform::TypeInfo<RocketColisionChecker>& t);
};

}  // namespace game
