#pragma once

#include <vector>

#include "menus/MenuSupport.h"
#include "platform/reflect/type_info.h"

namespace game {

// Entrance animation of the five buttons of the chapter-1 and chapter-2 mission scenes,
// started every time the component is enabled.
class Tweening : public platform::Component {
 public:
  using ObjectRef = menus::ObjectRef;

  std::vector<ObjectRef> Buttons;

  void onEnabled() override;

  static void describe(platform::TypeInfo<Tweening>& t);
};

}  // namespace game
