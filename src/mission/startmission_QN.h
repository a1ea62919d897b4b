#pragma once

#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"

namespace game {

// The mission intro. Its process-wide `again` guard is shared with the dialogs:
// while it is true a dialog or the intro owns the screen and the back key does
// not open the pause dialog.
class startmission_QN : public platform::Component {
 public:
  static bool again;

  static void resetFlags();
  static void describe(platform::TypeInfo<startmission_QN>& t);
};

}  // namespace game
