#pragma once

#include <string>

#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/text.h"

namespace game {

// A notice: whenever it is enabled it shows its panel with its text.
class PopUp : public platform::Component {
 public:
  platform::Ref<platform::SceneObject> pop_up_panel;
  std::string text_to_show;
  platform::Ref<platform::Text> pop_up_text;

  void onEnabled() override;

  static void describe(platform::TypeInfo<PopUp>& t);
};

}  // namespace game
