#pragma once

#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"

namespace game {

// A spin-wheel shortcut: its button opens the rewards scene.
class spinloader : public platform::Component {
 public:
  void loadspin();

  static void describe(platform::TypeInfo<spinloader>& t);
};

}  // namespace game
