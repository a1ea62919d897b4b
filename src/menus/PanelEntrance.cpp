#include "menus/PanelEntrance.h"

#include <cmath>

#include "platform/packages/tween/tween.h"
#include "platform/scene/engine.h"

namespace game {

using platform::tween::Tween;

void PanelEntrance::onCreated() {
  rest_ = transform().localPosition();
}

void PanelEntrance::onEnabled() {
  if (!(seconds > 0.0f) || !std::isfinite(seconds)) return;  // no slide: it stays in place
  Tween::cancelAll(sceneObject());
  transform().setLocalPosition(rest_ + offset);
  Tween::moveLocal(sceneObject(), rest_, seconds).setEase(platform::tween::Ease::EaseOutCubic);
}

void PanelEntrance::onDisabled() {
  // A slide still running ends at this same place.
  transform().setLocalPosition(rest_);
}

void PanelEntrance::describe(platform::TypeInfo<PanelEntrance>& t) {
  t.field("offset", &PanelEntrance::offset).field("seconds", &PanelEntrance::seconds);
}

}  // namespace game
