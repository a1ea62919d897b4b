#include "menus/RateUS.h"

#include "ads/VellumAds.h"
#include "platform/scene/engine.h"

namespace game {

void RateUS::onFirstRun() {
  platform::Button* button = getComponent<platform::Button>();
  RateUSButton = platform::Ref<platform::Button>(button);
  if (!button) {
    engine().log().error("RateUS: no button on " + sceneObject().path());
    return;
  }
  // The facade is looked up at the press: one that is absent then is reported, not called.
  platform::Engine* e = &engine();
  button->addListener([e] {
    if (VellumAds* ads = VellumAds::InstanceFor(*e, "RateUS")) ads->RateUs();
  });
}

void RateUS::describe(platform::TypeInfo<RateUS>& t) {
  t.field("RateUSButton", &RateUS::RateUSButton);
}

}  // namespace game
