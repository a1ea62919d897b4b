/*
 * Instantiates menu pieces from two templates and keeps the newest copy in obj. The tag put on
 * copies of first is what links one FirstCycle call to the next.
 */
#include "menus/LiveMenu.h"

#include "platform/scene/engine.h"

namespace game {

void LiveMenu::FirstCycle() {
  // The old copy goes before the template is checked, so a call with an empty first still clears
  // it and then logs the error.
  if (platform::SceneObject* old = engine().findWithTag(kCopyTag)) engine().destroy(*old);
  platform::SceneObject* original = first.get();
  if (!original) {
    engine().log().error("LiveMenu: no template in first");
    return;
  }
  platform::SceneObject* copy = engine().instantiate(*original);
  obj = menus::ObjectRef(copy);
  if (!copy) return;
  copy->tag = kCopyTag;
  copy->setActive(true);
}

void LiveMenu::SecondCycle() {
  platform::SceneObject* original = second.get();
  if (!original) {
    engine().log().error("LiveMenu: no template in second");
    return;
  }
  platform::SceneObject* copy = engine().instantiate(*original);
  obj = menus::ObjectRef(copy);
  if (copy) copy->setActive(true);
}

void LiveMenu::describe(platform::TypeInfo<LiveMenu>& t) {
  t.field("first", &LiveMenu::first)
      .field("second", &LiveMenu::second)
      .field("obj", &LiveMenu::obj)
      .op("FirstCycle", &LiveMenu::FirstCycle)
      .op("SecondCycle", &LiveMenu::SecondCycle);
}

}  // namespace game
