/*
 * Counts the mission's time down in a label and raises the time's-up dialog when it falls below
 * zero. onFirstRun loads the limit for the current mission index and clears both flags; onFrame
 * then steps the time until Pasue halts it. The flags are static, so they outlive an instance
 * until onFirstRun or resetFlags clears them.
 */
#include "mission/TimeController.h"

#include <cmath>
#include <string>

#include "mission/GameDialogs_QN.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/engine.h"
#include "player/RoboTransformControler_RX31.h"
#include "state/GlobalScripts.h"
#include "state/MissionTables.h"
#include "state/Tags.h"

namespace game {

bool TimeController::isGamePaused = false;
bool TimeController::isTimeOver = false;

void TimeController::resetFlags() {
  isGamePaused = false;
  isTimeOver = false;
}

void TimeController::onFirstRun() {
  if (auto* source = getComponent<platform::AudioSource>()) source->loop = true;
  timeToCompleteLevel =
      static_cast<float>(missionEntry(engine().log(), "TimeController", "timeToCompleteLevels",
                                      timeToCompleteLevels, GlobalScripts::CurrLevelIndex, 0));
  isTimeOver = false;
  isGamePaused = false;
}

void TimeController::onFrame() {
  // The label shows the time from before this frame's step.
  const float t = timeToCompleteLevel;
  // For example, 125.7 seconds left give 2 minutes and 5 seconds, shown as 02:05.
  const int minutes = static_cast<int>(std::abs(t / 60.0f));
  const int seconds = static_cast<int>(t) % 60;
  // The step that takes the time below zero is the last one, as a negative t is not stepped again.
  if (t >= 0.0f && !isGamePaused) timeToCompleteLevel = t - engine().time().deltaTime;
  // The flag keeps the dialog from being raised again in every later frame, since the time stays
  // negative.
  if (timeToCompleteLevel < 0.0f && !isTimeOver) {
    if (GameDialogs_QN* dialogs = GameDialogs_QN::onMainCamera(engine())) dialogs->Dia_TimesUp();
    isTimeOver = true;
  }
  // The label is optional: the countdown and the dialog above work without it.
  if (platform::Text* label = timeTM.get()) {
    // Past zero (a single frame longer than the second left) the clock reads
    // 00:00; the truncated seconds would be negative.
    if (t < 0.0f) {
      label->text = "00:00";
      return;
    }
    // 550 seconds, the longest limit in the default table, read 09:10.
    std::string text = "0" + std::to_string(minutes) + ":";
    text += seconds > 9 ? std::to_string(seconds) : "0" + std::to_string(seconds);
    label->text = std::move(text);
  }
}

void TimeController::Pasue() {
  if (auto* dialogs = getComponent<GameDialogs_QN>()) dialogs->Dia_Paused(true);
  isGamePaused = true;
  setActive(buttonPaused, false);
  setActive(GameControls, false);
  if (platform::SceneObject* cam = engine().find(names::MainCamera))
    if (auto* dialogs = cam->getComponent<GameDialogs_QN>()) dialogs->ClearUI();
  setActive(zoomSprite, false);
  // Waits on scaled game time, such as the one in Delay, stand still too. Resuming needs the scale
  // restored as well as isGamePaused cleared.
  engine().time().timeScale = 0.0f;
}

platform::Sequence TimeController::Delay(float t) {
  co_await platform::wait(t);
  if (GameDialogs_QN* dialogs = GameDialogs_QN::onMainCamera(engine())) dialogs->Dia_TimesUp();
}

void TimeController::StartDelay(float t) {
  startSequence(Delay(t));
}

void TimeController::describe(platform::TypeInfo<TimeController>& t) {
  using T = TimeController;
  t.field("timeTM", &T::timeTM)
      .field("timeToCompleteLevels", &T::timeToCompleteLevels)
      .field("timeToCompleteLevel", &T::timeToCompleteLevel)
      .field("buttonPaused", &T::buttonPaused)
      .field("zoomSprite", &T::zoomSprite)
      .field("GameControls", &T::GameControls)
      .staticField("isGamePaused", &T::isGamePaused)
      .staticField("isTimeOver", &T::isTimeOver)
      .op("Pasue", &T::Pasue)
      .op("Delay", &T::StartDelay);
}

}  // namespace game
