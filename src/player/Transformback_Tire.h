#pragma once

#include "platform/packages/bike/bike.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"

namespace game {

// A bike wheel: every frame it turns about its own X axis by the physics step
// length × 10 × the bike's speed, in degrees.
class Transformback_Tire : public platform::Component {
 public:
  platform::Ref<platform::bike::BikeController> bikeScript;

  void onFrame() override;

  static void describe(platform::TypeInfo<Transformback_Tire>& t);
};

}  // namespace game
