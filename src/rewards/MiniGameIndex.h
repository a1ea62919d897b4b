#pragma once

#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"

namespace game {

// Marks a mini-game's root object in the rewards scene; it has no behaviour.
class MiniGameIndex : public platform::Component {
 public:
  static void describe(platform::TypeInfo<MiniGameIndex>&) {}
};

}  // namespace game
