#pragma once

#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"

namespace game {

// Marks an object as scenery; it has no behaviour.
class environment : public platform::Component {
 public:
  static void describe(platform::TypeInfo<environment>& t);
};

}  // namespace game
