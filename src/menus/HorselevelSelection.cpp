/*
 * Shows how many of the four levels are open and starts the one whose button is pressed. The first
 * run repairs the stored counter and copies it into levelOpen, which the per-frame unlock then
 * applies to the buttons. The level buttons all go through loadLevel, while the back button and
 * the back key lead to the main menu.
 */
#include "menus/HorselevelSelection.h"

#include "platform/scene/engine.h"
#include "state/PrefKeys.h"

namespace game {

void HorselevelSelection::onFirstRun() {
  // With limit and cap both 4, a stored 0 becomes 1, a stored 7 becomes 4, and 1 to 4 stay as they
  // are.
  levelOpen = menus::normaliseCounter(engine(), keys::Horse1, "Open Dog Level: ", 4, 4);
}

void HorselevelSelection::onFrame() {
  // Running again each frame is harmless: shortListReported_ keeps a list that is too short from
  // logging its error more than once.
  menus::unlockEntries(engine(), levelsContent, levelOpen, true, "HorselevelSelection",
                       shortListReported_);
  menus::backKeyToMainMenu(*this, buttonSound);
}

void HorselevelSelection::loadLevel(const char* scene) {
  menus::playOnce(*this, buttonSound);
  menus::setActive(loading, true);
  // A scene missing from the build list is refused with the scene manager's error line and the
  // screen stays: take the loading panel down again so its buttons can be pressed.
  if (!engine().scenes().loadScene(scene)) menus::setActive(loading, false);
}

void HorselevelSelection::OnBtnLevel1() {
  loadLevel("Horse1");
}
void HorselevelSelection::OnBtnLevel2() {
  loadLevel("Horse2");
}
void HorselevelSelection::OnBtnLevel3() {
  loadLevel("Horse3");
}
void HorselevelSelection::OnBtnLevel4() {
  loadLevel("level2");
}

void HorselevelSelection::OnBtnBack() {
  menus::playOnce(*this, buttonSound);
  engine().scenes().loadScene(menus::kMainMenuBuildIndex);
}

void HorselevelSelection::describe(platform::TypeInfo<HorselevelSelection>& t) {
  t.field("buttonSound", &HorselevelSelection::buttonSound)
      .field("levelsContent", &HorselevelSelection::levelsContent)
      .field("levelOpen", &HorselevelSelection::levelOpen)
      .field("loading", &HorselevelSelection::loading)
      .op("OnBtnLevel1", &HorselevelSelection::OnBtnLevel1)
      .op("OnBtnLevel2", &HorselevelSelection::OnBtnLevel2)
      .op("OnBtnLevel3", &HorselevelSelection::OnBtnLevel3)
      .op("OnBtnLevel4", &HorselevelSelection::OnBtnLevel4)
      .op("OnBtnBack", &HorselevelSelection::OnBtnBack);
}

}  // namespace game
