/*
 * Runs the mission buttons through one shared start path. The first run stores how far the chapter
 * is open in levelOpen, and each frame applies that number to the button list. A press goes
 * through startMission, which records the choice before it starts the LoadScene sequence. load_
 * ties the parts together: it blocks further mission presses, tells onFrame when the bar may move,
 * and is handed to the loading helper.
 */
#include "menus/MissionTwoSelection_RX31.h"

#include "platform/scene/engine.h"
#include "state/ChapterProgress.h"
#include "state/GlobalScripts.h"
#include "state/PrefKeys.h"

namespace game {

namespace {
constexpr const char* kCityScene = "The City 1";
// Multiplies the 0.1 per second used in onFrame, so the steps given to the bar add up to 0.13 per
// second.
constexpr float kLoadCheckFactor = 1.3f;
}  // namespace

void MissionTwoSelection_RX31::onFirstRun() {
  levelOpen = menus::normaliseCounter(engine(), keys::Tank2,
                                      "Open Truck2 Level: ", progress::kChapterButtons - 1,
                                      progress::kChapterButtons);
}

void MissionTwoSelection_RX31::onFrame() {
  menus::unlockEntries(engine(), levelsContent, levelOpen, false, "MissionTwoSelection_RX31",
                       shortListReported_);
  // Needs both flags: loadCheck is off by default, and without a running load there is no progress
  // to show.
  if (loadCheck && load_.running)
    menus::advanceBar(loadingSlider, loadingText,
                      engine().time().deltaTime * 0.1f * kLoadCheckFactor);
}

void MissionTwoSelection_RX31::startMission(int index, int button) {
  // Drops a second press. The flag is set before the sequence starts, so two presses in the same
  // frame cannot start two loads or overwrite the chosen mission.
  if (load_.running) return;
  load_.running = true;
  menus::playOnce(*this, buttonSound);
  GlobalScripts::chooseMission(index, 2, button);
  menus::setActive(loading, true);
  startSequence(LoadScene());
}

void MissionTwoSelection_RX31::OnBtnLevel1() {
  startMission(5, 1);
}
void MissionTwoSelection_RX31::OnBtnLevel2() {
  startMission(6, 2);
}
void MissionTwoSelection_RX31::OnBtnLevel3() {
  startMission(7, 3);
}
void MissionTwoSelection_RX31::OnBtnLevel4() {
  startMission(8, 4);
}
void MissionTwoSelection_RX31::OnBtnLevel5() {
  startMission(9, 5);
}
// The sixth button repeats the first mission of the chapter.
void MissionTwoSelection_RX31::OnBtnLevel6() {
  // Index and button number part here: this press passes (5, 6), where the first button passes (5,
  // 1).
  startMission(5, 6);
}

platform::Sequence MissionTwoSelection_RX31::LoadScene() {
  return menus::loadBehindBar(engine(), loadingSlider, loadingText, loading, kCityScene, load_);
}

void MissionTwoSelection_RX31::OnBtnBack() {
  menus::playOnce(*this, buttonSound);
  engine().scenes().loadScene(backSceneIndex);
}

// Loads directly, without startMission's running check, sound or bar.
void MissionTwoSelection_RX31::OnLoading() {
  // The mission of the current index, started by no mission button.
  GlobalScripts::chooseMissionIndex(GlobalScripts::CurrLevelIndex);
  engine().scenes().loadScene(kCityScene);
}

void MissionTwoSelection_RX31::describe(platform::TypeInfo<MissionTwoSelection_RX31>& t) {
  t.field("buttonSound", &MissionTwoSelection_RX31::buttonSound)
      .field("levelsContent", &MissionTwoSelection_RX31::levelsContent)
      .field("levelOpen", &MissionTwoSelection_RX31::levelOpen)
      .field("loading", &MissionTwoSelection_RX31::loading)
      .field("loadingSlider", &MissionTwoSelection_RX31::loadingSlider)
      .field("loadingText", &MissionTwoSelection_RX31::loadingText)
      .field("loadCheck", &MissionTwoSelection_RX31::loadCheck)
      .field("backSceneIndex", &MissionTwoSelection_RX31::backSceneIndex)
      .op("OnBtnLevel1", &MissionTwoSelection_RX31::OnBtnLevel1)
      .op("OnBtnLevel2", &MissionTwoSelection_RX31::OnBtnLevel2)
      .op("OnBtnLevel3", &MissionTwoSelection_RX31::OnBtnLevel3)
      .op("OnBtnLevel4", &MissionTwoSelection_RX31::OnBtnLevel4)
      .op("OnBtnLevel5", &MissionTwoSelection_RX31::OnBtnLevel5)
      .op("OnBtnLevel6", &MissionTwoSelection_RX31::OnBtnLevel6)
      .op("OnBtnBack", &MissionTwoSelection_RX31::OnBtnBack)
      .op("OnLoading", &MissionTwoSelection_RX31::OnLoading);
}

}  // namespace game
