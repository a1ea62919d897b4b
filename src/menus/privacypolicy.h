#pragma once

#include "menus/MenuSupport.h"
#include "platform/reflect/type_info.h"

namespace game {

// Opens and closes the privacy-policy text panel of the main menu.
class privacypolicy : public platform::Component {
 public:
  using ObjectRef = menus::ObjectRef;

  ObjectRef scrollview;
  ObjectRef crossbt;
  ObjectRef privacyButton;

  void OnPrivacyButtonClicked();
  void OnExitButtonClicked();

  static void describe(platform::TypeInfo<privacypolicy>& t);
};

}  // namespace game
