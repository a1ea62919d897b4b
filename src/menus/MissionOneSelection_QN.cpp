#include "menus/MissionOneSelection_QN.h"

#include "analytics/CustomAnalytics.h"
#include "platform/scene/engine.h"
#include "platform/scene/transform.h"
#include "state/GlobalScripts.h"
#include "state/PrefKeys.h"

namespace game {

namespace {
constexpr const char* kCityScene = "The City 1";
constexpr float kLaterMissionsX = -974.0f;
// The per-frame step's share of the bar when loadCheck is set, on top of the load's own.
constexpr float kLoadCheckFactor = 1.3f;
}  // namespace

void MissionOneSelection_QN::onFirstRun() {
  // Back from mission 3 or later: scroll the list so the later missions are in view.
  if (GlobalScripts::CurrLevelIndex > 2)
    if (platform::SceneObject* list = content.get()) {
      const platform::Vec3 p = list->transform().localPosition();
      list->transform().setLocalPosition({kLaterMissionsX, p.y, 0.0f});
    }
  levelOpen = menus::normaliseCounter(engine(), keys::Tank1, "Open Tanks1 Level: ", 9, 10);
  menus::unlockEntries(engine(), levelsContent, levelOpen, false, "MissionOneSelection_QN",
                       shortListReported_);
}

void MissionOneSelection_QN::onFrame() {
  // The bar is only advanced while it shows: before a press it would fill behind the panel
  // and cut the wait short.
  if (loadCheck && load_.running)
    menus::advanceBar(loadingSlider, loadingText,
                      engine().time().deltaTime * 0.1f * kLoadCheckFactor);
}

void MissionOneSelection_QN::OnLevelsBt(int n) {
  // One load per screen: a second press would start a second load and change the index
  // under the first one.
  if (load_.running) return;
  load_.running = true;
  menus::playOnce(*this, buttonSound);
  menus::setActive(loading, true);
  GlobalScripts::chooseMission(n, 1, n + 1);
  CustomAnalytics::logLevelStarted(engine(), "Level", std::to_string(n));
  startSequence(LoadScene());
}

platform::Sequence MissionOneSelection_QN::LoadScene() {
  return menus::loadBehindBar(engine(), loadingSlider, loadingText, loading, kCityScene, load_);
}

void MissionOneSelection_QN::Mission() {
  CustomAnalytics::logLevelStarted(engine(), "Select", "Mission1");
  menus::setActive(LevelSelection, true);
  menus::setActive(ModeSelection, false);
}

void MissionOneSelection_QN::OnBtnBack() {
  menus::playOnce(*this, buttonSound);
  CustomAnalytics::logLevelStarted(engine(), "Back", "LevelSelection");
  engine().scenes().loadScene(engine().scenes().activeBuildIndex() - 1);
}

void MissionOneSelection_QN::GotoSpinWheel() {
  engine().scenes().loadScene("SpinWheel");
}

void MissionOneSelection_QN::OnLoading() {
  // The mission of the current index, started by no mission button.
  GlobalScripts::chooseMissionIndex(GlobalScripts::CurrLevelIndex);
  engine().scenes().loadScene(kCityScene);
}

void MissionOneSelection_QN::describe(platform::TypeInfo<MissionOneSelection_QN>& t) {
  t.field("buttonSound", &MissionOneSelection_QN::buttonSound)
      .field("levelsContent", &MissionOneSelection_QN::levelsContent)
      .field("levelOpen", &MissionOneSelection_QN::levelOpen)
      .field("loading", &MissionOneSelection_QN::loading)
      .field("loadingSlider", &MissionOneSelection_QN::loadingSlider)
      .field("loadingText", &MissionOneSelection_QN::loadingText)
      .field("loadCheck", &MissionOneSelection_QN::loadCheck)
      .field("content", &MissionOneSelection_QN::content)
      .field("LevelSelection", &MissionOneSelection_QN::LevelSelection)
      .field("ModeSelection", &MissionOneSelection_QN::ModeSelection)
      .op("OnLevelsBt", &MissionOneSelection_QN::OnLevelsBt)
      .op("Mission", &MissionOneSelection_QN::Mission)
      .op("OnBtnBack", &MissionOneSelection_QN::OnBtnBack)
      .op("GotoSpinWheel", &MissionOneSelection_QN::GotoSpinWheel)
      .op("OnLoading", &MissionOneSelection_QN::OnLoading);
}

}  // namespace game
