#pragma once

#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"

namespace game {

// Scenery placed on the first frame: a copy of its template at its own pose.
class env_insten : public platform::Component {
 public:
  platform::TemplateRef objectTemplate;

  void onFirstRun() override;

  static void describe(platform::TypeInfo<env_insten>& t);
};

}  // namespace game
