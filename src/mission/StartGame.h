#pragma once

#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"

namespace game {

// Scenery placed when the scene is built: a copy of its template at its own
// pose, as soon as the component is created.
class StartGame : public platform::Component {
 public:
  platform::TemplateRef Environment;

  void onCreated() override;

  static void describe(platform::TypeInfo<StartGame>& t);
};

}  // namespace game
