/*
 * Ties the panel's visibility and the canvas order to the component's enabled state, through
 * setOrder in both directions.
 */
#include "menus/SetLoadingOn.h"

#include "platform/scene/engine.h"
#include "platform/ui/canvas.h"

namespace game {

void SetLoadingOn::setOrder(int order) {
  if (auto* canvas = getComponent<platform::Canvas>()) canvas->sortingOrder = order;
}

void SetLoadingOn::onEnabled() {
  menus::setActive(loadingPanal, true);
  // setOrder skips a missing canvas silently, so the error is logged here; the panel is shown all
  // the same.
  if (!getComponent<platform::Canvas>())
    engine().log().error("SetLoadingOn: no canvas on " + sceneObject().path() +
                         " to bring to the front");
  setOrder(kFrontOrder);
}

void SetLoadingOn::onDisabled() {
  setOrder(kBackOrder);
  menus::setActive(loadingPanal, false);
}

void SetLoadingOn::describe(platform::TypeInfo<SetLoadingOn>& t) {
  t.field("loadingPanal", &SetLoadingOn::loadingPanal);
}

}  // namespace game
