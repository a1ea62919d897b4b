/*
 * Offers the chapter-3 missions and loads the city scene for the chosen one. The first run repairs
 * the unlock counter, and each frame applies it to the buttons and polls the back key. The mission
 * buttons differ just in the numbers they give startMission, which records the choice in
 * GlobalScripts and asks for the scene, with loadRequested_ blocking a repeat.
 */
#include "menus/MissionThreeSelection.h"

#include "platform/scene/engine.h"
#include "state/ChapterProgress.h"
#include "state/GlobalScripts.h"
#include "state/PrefKeys.h"

namespace game {

namespace {
constexpr const char* kCityScene = "The City 3";
}

void MissionThreeSelection::onFirstRun() {
  // The limit is one below the cap, so a counter already at kChapterButtons is rewritten with the
  // same value, and anything higher is brought down to it.
  levelOpen = menus::normaliseCounter(engine(), keys::Tank3,
                                      "Open Truck1 Level: ", progress::kChapterButtons - 1,
                                      progress::kChapterButtons);
}

void MissionThreeSelection::onFrame() {
  menus::unlockEntries(engine(), levelsContent, levelOpen, false, "MissionThreeSelection",
                       shortListReported_);
  menus::backKeyToMainMenu(*this, buttonSound);
}

void MissionThreeSelection::startMission(int index, int button) {
  // The scene changes at the end of this frame; a second press before then would change
  // the mission index of the load already asked for.
  if (loadRequested_) return;
  menus::playOnce(*this, buttonSound);
  menus::setActive(loading, true);
  // The choice is recorded before the load is requested, so it is already in place when the scene
  // changes.
  GlobalScripts::chooseMission(index, 3, button);
  // The result doubles as the guard: a refused load leaves it false, and the buttons accept
  // another press.
  loadRequested_ = engine().scenes().loadScene(kCityScene);
  if (!loadRequested_) menus::setActive(loading, false);
}

// Mission indexes here run from 10 to 15, nine above the button number: button 3 passes index 12.
void MissionThreeSelection::OnBtnLevel1() {
  startMission(10, 1);
}
void MissionThreeSelection::OnBtnLevel2() {
  startMission(11, 2);
}
void MissionThreeSelection::OnBtnLevel3() {
  startMission(12, 3);
}
void MissionThreeSelection::OnBtnLevel4() {
  startMission(13, 4);
}
void MissionThreeSelection::OnBtnLevel5() {
  startMission(14, 5);
}
void MissionThreeSelection::OnBtnLevel6() {
  startMission(15, 6);
}

void MissionThreeSelection::OnBtnBack() {
  menus::playOnce(*this, buttonSound);
  engine().scenes().loadScene(menus::kMainMenuBuildIndex);
}

void MissionThreeSelection::describe(platform::TypeInfo<MissionThreeSelection>& t) {
  t.field("buttonSound", &MissionThreeSelection::buttonSound)
      .field("levelsContent", &MissionThreeSelection::levelsContent)
      .field("levelOpen", &MissionThreeSelection::levelOpen)
      .field("loading", &MissionThreeSelection::loading)
      .op("OnBtnLevel1", &MissionThreeSelection::OnBtnLevel1)
      .op("OnBtnLevel2", &MissionThreeSelection::OnBtnLevel2)
      .op("OnBtnLevel3", &MissionThreeSelection::OnBtnLevel3)
      .op("OnBtnLevel4", &MissionThreeSelection::OnBtnLevel4)
      .op("OnBtnLevel5", &MissionThreeSelection::OnBtnLevel5)
      .op("OnBtnLevel6", &MissionThreeSelection::OnBtnLevel6)
      .op("OnBtnBack", &MissionThreeSelection::OnBtnBack);
}

}  // namespace game
