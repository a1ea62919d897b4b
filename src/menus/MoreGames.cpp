#include "menus/MoreGames.h"

#include "ads/VellumAds.h"
#include "platform/scene/engine.h"

namespace game {

void MoreGames::onFirstRun() {
  platform::Button* button = getComponent<platform::Button>();
  MoreAppsButton = platform::Ref<platform::Button>(button);
  if (!button) {
    engine().log().error("MoreGames: no button on " + sceneObject().path());
    return;
  }
  // The facade is looked up at the press: one that is absent then is reported, not called.
  platform::Engine* e = &engine();
  button->addListener([e] {
    if (VellumAds* ads = VellumAds::InstanceFor(*e, "MoreGames")) ads->MoreApps();
  });
}

void MoreGames::describe(platform::TypeInfo<MoreGames>& t) {
  t.field("MoreAppsButton", &MoreGames::MoreAppsButton);
}

}  // namespace game
