#pragma once

#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"

namespace game {

// A marker component scenes carry; it does nothing.
class Takingvalues : public platform::Component {
 public:
  static void describe(platform::TypeInfo<Takingvalues>&) {}
};

}  // namespace game
