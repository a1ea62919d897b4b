/*
 * Ends the control hints at the player's first input, which can arrive by two routes: listeners
 * attached once to the HUD's buttons, and a poll on each frame of the keys and the joysticks
 * collected at the start. Both routes end in Dismiss, which sets a flag and deactivates the
 * object.
 */
#include "player/PlayHints.h"

#include "platform/input/input.h"
#include "platform/scene/engine.h"
#include "platform/ui/button.h"
#include "state/GlobalScripts.h"

namespace game {

void PlayHints::Dismiss() {
  // Button listeners stay attached after the hints are gone, so later presses still arrive here
  // and must change nothing.
  if (dismissed_) return;
  dismissed_ = true;
  sceneObject().setActive(false);
}

void PlayHints::onFirstRun() {
  if (GlobalScripts::CurrLevelIndex != missionIndex) {
    Dismiss();
    return;
  }
  platform::SceneObject* hud = controls.get();
  // Without a HUD there are no listeners and no sticks, but a key still ends the hints.
  if (!hud) return;
  // A press of any control sends the hints away, whether or not they are on screen then.
  const platform::Ref<PlayHints> self(this);
  for (platform::joystick::Joystick* j :
       hud->getComponentsInChildren<platform::joystick::Joystick>(true))
    sticks_.emplace_back(j);
  for (platform::Button* b : hud->getComponentsInChildren<platform::Button>(true)) {
    b->addPointerDownListener([self] {
      if (PlayHints* h = self.get()) h->Dismiss();
    });
    b->addListener([self] {
      if (PlayHints* h = self.get()) h->Dismiss();
    });
  }
}

void PlayHints::onFrame() {
  if (dismissed_) return;
  if (const auto* input = engine().service<platform::Input>())
    for (int k = 0; k < static_cast<int>(platform::kKeyCount); ++k)
      if (input->getKey(static_cast<platform::Key>(k))) {
        Dismiss();
        return;
      }
  for (const auto& stick : sticks_)
    if (const platform::joystick::Joystick* j = stick.get(); j && j->held()) {
      Dismiss();
      return;
    }
}

void PlayHints::describe(platform::TypeInfo<PlayHints>& t) {
  t.field("missionIndex", &PlayHints::missionIndex)
      .field("controls", &PlayHints::controls)
      .op("Dismiss", &PlayHints::Dismiss);
}

}  // namespace game
