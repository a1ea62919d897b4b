#pragma once

#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"

namespace game {

// A mission-fail volume (water, the city's edge): the player's body entering
// its trigger fails the mission; anything else passes.
class MissionFail : public platform::Component {
 public:
  void onTriggerEnter(platform::Collider& other) override;

  static void describe(platform::TypeInfo<MissionFail>& t);
};

}  // namespace game
