#pragma once

#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace game {

// Opens and closes one panel of the rewards scene from its buttons (the exchange and
// free-turn panels, the notices).
class PanelSwitch : public platform::Component {
 public:
  platform::Ref<platform::SceneObject> panel;

  void Open();
  void Close();

  static void describe(platform::TypeInfo<PanelSwitch>& t);
};

}  // namespace game
