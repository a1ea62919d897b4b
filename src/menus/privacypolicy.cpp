/*
 * Switches between two states: either the text and its close button show, or the button that opens
 * them does. Both handlers set all three objects, so repeating a press changes nothing.
 */
#include "menus/privacypolicy.h"

namespace game {

void privacypolicy::OnPrivacyButtonClicked() {
  menus::setActive(scrollview, true);
  menus::setActive(crossbt, true);
  menus::setActive(privacyButton, false);
}

void privacypolicy::OnExitButtonClicked() {
  menus::setActive(scrollview, false);
  menus::setActive(crossbt, false);
  menus::setActive(privacyButton, true);
}

void privacypolicy::describe(platform::TypeInfo<privacypolicy>& t) {
  t.field("scrollview", &privacypolicy::scrollview)
      .field("crossbt", &privacypolicy::crossbt)
      .field("privacyButton", &privacypolicy::privacyButton)
      .op("OnPrivacyButtonClicked", &privacypolicy::OnPrivacyButtonClicked)
      .op("OnExitButtonClicked", &privacypolicy::OnExitButtonClicked);
}

}  // namespace game
