/*
 * Switches the mission's panels and HUD on and off and keeps the time scale,
 * TimeController::isGamePaused and startmission_QN::again in step with them. PlayNow starts the
 * mission, Escape and Btn_Resume pause and resume it, and the result methods end it. Success and
 * failure share diaCalled, so the first of the two to arrive is the one that shows. The button
 * methods then leave by loading a scene.
 */
#include "mission/GameDialogs_QN.h"

#include <string>

#include "analytics/CustomAnalytics.h"
#include "mission/MissionProgress.h"
#include "mission/TimeController.h"
#include "mission/startmission_QN.h"
#include "platform/audio/audio_source.h"
#include "platform/input/input.h"
#include "platform/scene/engine.h"
#include "player/RoboTransformControler_RX31.h"
#include "state/GamePrefs.h"
#include "state/GlobalScripts.h"
#include "state/PrefKeys.h"
#include "state/Tags.h"

namespace game {

namespace {
// Names a scene by its place in the build order, so reordering the scenes changes what spinWheel
// loads.
constexpr int kMainMenuBuildIndex = 1;
}

// Looks the camera up by tag on each call and keeps no pointer. Null means either no tagged camera
// or one without this component, so callers have to check.
GameDialogs_QN* GameDialogs_QN::onMainCamera(platform::Engine& engine) {
  platform::SceneObject* cam = engine.findWithTag(tags::MainCamera);
  return cam ? cam->getComponent<GameDialogs_QN>() : nullptr;
}

// Without an audio source on this object the sound is skipped and the caller carries on.
void GameDialogs_QN::play(const platform::Ref<platform::AudioClip>& clip) {
  if (auto* source = getComponent<platform::AudioSource>()) source->playOneShot(clip.get());
}

// Sends the mission index along as text, so index 3 goes out as "3".
void GameDialogs_QN::report(std::string_view name) {
  CustomAnalytics::logLevelStarted(engine(), name, std::to_string(GlobalScripts::CurrLevelIndex));
}

// Begins with the clock running and diaCalled clear, so that a result can be shown, and with the
// HUD hidden until the mission is started.
void GameDialogs_QN::onFirstRun() {
  engine().time().timeScale = 1.0f;
  diaCalled = false;
  ClearUI();
}

void GameDialogs_QN::onFrame() {
  auto* input = engine().service<platform::Input>();
  if (!input || !input->getKeyDown(platform::Key::Escape)) return;
  play(buttonSound);
  // Dia_Paused and the result methods set this flag and Btn_Resume clears it, so Escape during a
  // pause or after a result gives only the button sound.
  if (startmission_QN::again) return;
  TimeController::isGamePaused = true;
  setActive(btn_Paused, false);
  Dia_Paused(true);
  // Dia_Paused does not touch the time scale, so the clock is stopped here.
  engine().time().timeScale = 0.0f;
  startmission_QN::again = true;
  setActive(GameControls, false);
}

// Hides the HUD and the rig's map but none of the result panels, so it can run before or after one
// is shown.
void GameDialogs_QN::ClearUI() {
  setActive(GameControls, false);
  setActive(btn_Paused, false);
  setActive(timebg, false);
  setActive(torkcanvas, false);
  if (auto* rig = RoboTransformControler_RX31::instance.get()) setActive(rig->map, false);
}

// Brings back what ClearUI hides, except torkcanvas, which stays hidden.
void GameDialogs_QN::ShowUI() {
  setActive(btn_Paused, true);
  setActive(timebg, true);
  setActive(GameControls, true);
  if (auto* rig = RoboTransformControler_RX31::instance.get()) setActive(rig->map, true);
}

void GameDialogs_QN::PlayNow() {
  setActive(storyPanel, false);
  ShowUI();
  if (auto* rig = RoboTransformControler_RX31::instance.get()) {
    const int L = GlobalScripts::CurrLevelIndex;
    // The sign is tested before the cast, as a negative index would become a huge unsigned one.
    // With 10 entries, 0 to 9 pass and 10 is logged; the HUD and the clock start either way.
    if (L >= 0 && static_cast<std::size_t>(L) < rig->levels.size()) {
      setActive(rig->levels[static_cast<std::size_t>(L)], true);
    } else {
      engine().log().error("GameDialogs_QN: levels has no entry for mission index " +
                           std::to_string(L) + " (" + std::to_string(rig->levels.size()) +
                           " entries)");
    }
  }
  if (platform::SceneObject* cam = engine().findWithTag(tags::MainCamera))
    if (auto* clock = cam->getComponent<TimeController>()) clock->setEnabled(true);
}

void GameDialogs_QN::PlayGame() {
  setActive(DirectionPanal, false);
  setActive(DialogMission, true);
}

void GameDialogs_QN::ShowAdd() {
  setActive(btn_Paused, false);
}

// The argument decides only which panels show. Both pause flags are set for true and false alike,
// so a caller that resumes has to clear them afterwards.
void GameDialogs_QN::Dia_Paused(bool a) {
  play(buttonSound);
  report("GamePlay_Pause");
  startmission_QN::again = true;
  setActive(timebg, false);
  TimeController::isGamePaused = true;
  setActive(paused, a);
  setActive(torkcanvas, a);
  if (a) ClearUI();
}

void GameDialogs_QN::Btn_Resume() {
  play(buttonSound);
  // Has to come before the flags are cleared: Dia_Paused sets both again, and in the other order
  // the game would stay marked as paused.
  Dia_Paused(false);
  setActive(btn_Paused, true);
  TimeController::isGamePaused = false;
  engine().time().timeScale = 1.0f;
  startmission_QN::again = false;
  // Also restores timebg, which Dia_Paused has just hidden.
  ShowUI();
  if (platform::SceneObject* cam = engine().findWithTag(tags::MainCamera))
    if (auto* source = cam->getComponent<platform::AudioSource>()) source->play();
}

void GameDialogs_QN::Dia_Success() {
  platform::Log& log = engine().log();
  platform::Prefs& store = prefs(engine());
  const int L = GlobalScripts::CurrLevelIndex;
  log.info("misionsucess");
  log.info("Tank2" + std::to_string(store.getInt(keys::Tank2, 0)));
  log.info("CurrLevelIndex" + std::to_string(L));
  // A repeated call, or one after Dia_Failed, ends here, so the win is recorded and reported once.
  // The log lines above are written on every call.
  if (diaCalled) return;
  startmission_QN::again = true;
  diaCalled = true;
  ClearUI();
  TimeController::isGamePaused = true;
  play(lvlComplete);
  setActive(success, true);
  report("GamePlay_Success");

  // The index drives the chapter-1 counters, the chapter and button those of the later chapters,
  // so all three are passed.
  recordMissionWin(store, log, L, GlobalScripts::CurrChapter, GlobalScripts::CurrChapterButton);

  setActive(timebg, false);
  setActive(btn_Paused, false);
  setActive(GameControls, false);
  log.info(std::to_string(store.getInt(keys::Cash, 0)));
  ShowAdd();
}

void GameDialogs_QN::Dia_Failed() {
  engine().log().info("misionfail");
  // Shares its flag with Dia_Success: a failure that arrives after a win changes nothing but the
  // log.
  if (diaCalled) return;
  diaCalled = true;
  TimeController::isGamePaused = true;
  play(lvlfail);
  setActive(timebg, false);
  setActive(GameControls, false);
  setActive(failed, true);
  report("GamePlay_Fail");
  ShowAdd();
  startmission_QN::again = true;
  setActive(btn_Paused, false);
  setActive(timebg, false);
  // Stays at 0 until a button such as Btn_Restart or Btn_Main sets it back to 1.
  engine().time().timeScale = 0.0f;
}

void GameDialogs_QN::Dia_TimesUp() {
  // Ends a TimeNormilization still waiting, which would otherwise set the time scale back to 1 and
  // show the HUD over the panel.
  stopSequences();
  startmission_QN::again = true;
  play(lvlfail);
  TimeController::isGamePaused = true;
  engine().time().timeScale = 0.0f;
  setActive(timesup, true);
  setActive(GameControls, false);
  report("GamePlay_TimeUp");
  setActive(timebg, false);
  setActive(btn_Paused, false);
  ClearUI();
  ShowAdd();
}

void GameDialogs_QN::Dia_GameOver() {
  startmission_QN::again = true;
  TimeController::isGamePaused = true;
  setActive(gameover, true);
  ShowAdd();
  // Touches only the HUD, so the panel shown above stays up.
  ClearUI();
}

// Closes both offer panels, whichever was open, and shows the HUD again. The pause flags and the
// time scale are left alone.
void GameDialogs_QN::GameResume() {
  play(buttonSound);
  setActive(GetMoreNitros, false);
  setActive(btn_Paused, true);
  setActive(DiagetHealth, false);
  setActive(timebg, true);
  ShowUI();
  setActive(GameControls, true);
  setActive(zoomSprite, true);
}

// Turning down this offer fails the mission, whereas Nitrocross returns to play.
void GameDialogs_QN::cross() {
  play(buttonSound);
  setActive(DiagetHealth, false);
  Dia_Failed();
}

void GameDialogs_QN::Nitrocross() {
  play(buttonSound);
  setActive(GetMoreNitros, false);
  GameResume();
}

void GameDialogs_QN::Btn_Main() {
  play(buttonSound);
  report("GamePlay_Home");
  // A pause or a failure leaves the scale at 0, so it is restored before the next scene loads.
  engine().time().timeScale = 1.0f;
  engine().scenes().loadScene(scenes::MainMenu3);
}

void GameDialogs_QN::Btn_Restart() {
  play(buttonSound);
  report("GamePlay_Restart");
  engine().time().timeScale = 1.0f;
  // Reloads by the active build index, so it works in whichever scene is running; the mission
  // index is kept.
  engine().scenes().loadScene(engine().scenes().activeBuildIndex());
}

void GameDialogs_QN::Btn_Next() {
  play(buttonSound);
  report("GamePlay_Next");
  int L = GlobalScripts::CurrLevelIndex + 1;
  // Mission indexes run from 0 to 9: after 4 comes 5, and after 9 the sum of 10 wraps to 0.
  if (L >= 10) L = 0;
  // The next mission is chosen on the chapter-1 screen; until a button there chooses it, no
  // button started it.
  GlobalScripts::chooseMissionIndex(L);
  engine().scenes().loadScene(scenes::Mission1);
}

void GameDialogs_QN::spinWheel() {
  engine().scenes().loadScene(kMainMenuBuildIndex);
}

platform::Sequence GameDialogs_QN::TimeNormilization(float delay) {
  engine().log().info("Corotuine called");
  engine().time().timeScale = 1.0f;
  co_await platform::wait(delay);
  engine().log().info("Corotuine Ended");
  // Set again after the wait, which overrides a change made to the scale in the meantime.
  engine().time().timeScale = 1.0f;
  // Found by component name, not by type; without one only the HUD is shown.
  if (platform::Component* camera = sceneObject().getComponentByName("Camera"))
    camera->setEnabled(true);
  ShowUI();
}

void GameDialogs_QN::StartTimeNormilization(float delay) {
  startSequence(TimeNormilization(delay));
}

void GameDialogs_QN::describe(platform::TypeInfo<GameDialogs_QN>& t) {
  using G = GameDialogs_QN;
  // The strings are the names bindings use. TimeNormilization maps to the starter, because the
  // sequence has to go through startSequence to run.
  t.field("storyPanel", &G::storyPanel)
      .field("DirectionPanal", &G::DirectionPanal)
      .field("DialogMission", &G::DialogMission)
      .field("success", &G::success)
      .field("DiagetHealth", &G::DiagetHealth)
      .field("GetMoreNitros", &G::GetMoreNitros)
      .field("failed", &G::failed)
      .field("timesup", &G::timesup)
      .field("gameover", &G::gameover)
      .field("paused", &G::paused)
      .field("timebg", &G::timebg)
      .field("GameControls", &G::GameControls)
      .field("torkcanvas", &G::torkcanvas)
      .field("btn_Paused", &G::btn_Paused)
      .field("lvlComplete", &G::lvlComplete)
      .field("lvlfail", &G::lvlfail)
      .field("buttonSound", &G::buttonSound)
      .field("diaCalled", &G::diaCalled)
      .field("zoomSprite", &G::zoomSprite)
      .op("ClearUI", &G::ClearUI)
      .op("ShowUI", &G::ShowUI)
      .op("PlayNow", &G::PlayNow)
      .op("PlayGame", &G::PlayGame)
      .op("ShowAdd", &G::ShowAdd)
      .op("Dia_Paused", &G::Dia_Paused)
      .op("Btn_Resume", &G::Btn_Resume)
      .op("Dia_Success", &G::Dia_Success)
      .op("Dia_Failed", &G::Dia_Failed)
      .op("Dia_TimesUp", &G::Dia_TimesUp)
      .op("Dia_GameOver", &G::Dia_GameOver)
      .op("GameResume", &G::GameResume)
      .op("cross", &G::cross)
      .op("Nitrocross", &G::Nitrocross)
      .op("Btn_Main", &G::Btn_Main)
      .op("Btn_Restart", &G::Btn_Restart)
      .op("Btn_Next", &G::Btn_Next)
      .op("spinWheel", &G::spinWheel)
      .op("TimeNormilization", &G::StartTimeNormilization);
}

}  // namespace game
