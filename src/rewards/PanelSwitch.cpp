/*
 * Switches one referenced scene object active or inactive on request; with an empty reference both
 * calls do nothing.
 */
#include "rewards/PanelSwitch.h"

namespace game {

void PanelSwitch::Open() {
  if (platform::SceneObject* p = panel.get()) p->setActive(true);
}

void PanelSwitch::Close() {
  if (platform::SceneObject* p = panel.get()) p->setActive(false);
}

void PanelSwitch::describe(platform::TypeInfo<PanelSwitch>& t) {
  t.field("panel", &PanelSwitch::panel)
      .op("Open", &PanelSwitch::Open)
      .op("Close", &PanelSwitch::Close);
}

}  // namespace game
