#include "menus/loadingscreen1.h"

#include <algorithm>

#include "platform/scene/engine.h"

namespace game {

void loadingscreen1::onEnabled() {
  waitTime = 10.0f;
  // A restart replaces a countdown still running from an earlier enable.
  stopSequences();
  startSequence(StartCountdown());
  coolingDown = true;
  if (auto* bar = loadingBar.get()) bar->setFillAmount(0.0f);
}

void loadingscreen1::onFrame() {
  if (!coolingDown) return;
  if (auto* bar = loadingBar.get())
    bar->setFillAmount(
        std::clamp(bar->fillAmount() + (2.0f / waitTime) * engine().time().deltaTime, 0.0f, 1.0f));
}

platform::Sequence loadingscreen1::StartCountdown() {
  currCountdownValue = 10.0f;
  while (currCountdownValue > 2.0f) {
    engine().log().info("Countdown: " + menus::shortFloat(currCountdownValue));
    co_await platform::waitRealtime(0.5f);
    currCountdownValue -= 1.0f;
  }
  coolingDown = false;
  // Hiding the object ends this sequence, so it is the last thing it does.
  if (sceneObject().name != kStaysName) {
    sceneObject().setActive(false);
    co_return;
  }
  co_await platform::nextFrame();
}

void loadingscreen1::describe(platform::TypeInfo<loadingscreen1>& t) {
  t.field("loadingBar", &loadingscreen1::loadingBar)
      .field("waitTime", &loadingscreen1::waitTime)
      .field("currCountdownValue", &loadingscreen1::currCountdownValue)
      .field("coolingDown", &loadingscreen1::coolingDown);
}

}  // namespace game
