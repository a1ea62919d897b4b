#pragma once

#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace platform {

/// The root of a group of UI elements drawn together. Canvases with a higher
/// sorting order are drawn over lower ones and take clicks first; within one
/// sorting order, later objects in scene order are on top. An element belongs
/// to its nearest canvas above it (or on its own object). A disabled canvas
/// draws nothing and takes no clicks.
class Canvas : public Component {
 public:
  /// Drawing order among canvases; higher is in front.
  int sortingOrder = 0;

  /// Registers sortingOrder.
  static void describe(TypeInfo<Canvas>& t);
};

}  // namespace platform
