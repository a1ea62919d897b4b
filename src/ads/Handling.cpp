/*
 * Shows the large top-left banner on the first run, and offers two operations, registered by name
 * in describe, that load another scene or hide a panel.
 */
#include "ads/Handling.h"

#include <string>

#include "ads/VellumAds.h"
#include "platform/scene/engine.h"

namespace game {

void Handling::onFirstRun() {
  if (VellumAds* ads = VellumAds::InstanceFor(engine(), "Handling")) ads->ShowBigBannerTopLeft();
}

void Handling::swtich(int index) {
  platform::SceneManager& scenes = engine().scenes();
  const int count = static_cast<int>(scenes.buildList().size());
  // Valid indices run from 0 to count - 1: with 3 scenes in the build list, 2 loads, while 3 is
  // logged and leaves the scene and `anim` untouched.
  if (index < 0 || index >= count) {
    engine().log().error("Handling: swtich(" + std::to_string(index) +
                         "): no scene at that build index (the build list has " +
                         std::to_string(count) + ")");
    return;
  }
  scenes.loadScene(index);
  if (platform::Animator* a = anim.get()) a->setEnabled(true);
}

void Handling::on_go() {
  if (platform::SceneObject* p = panel.get()) p->setActive(false);
}

void Handling::describe(platform::TypeInfo<Handling>& t) {
  t.field("panel", &Handling::panel)
      .field("anim", &Handling::anim)
      .op("swtich", &Handling::swtich)
      .op("on_go", &Handling::on_go);
}

}  // namespace game
