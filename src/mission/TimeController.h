#pragma once

#include <vector>

#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/sequence.h"
#include "platform/ui/text.h"

namespace game {

// The mission clock on the main camera object: it starts disabled, the mission
// start enables it, and it counts the mission's time limit down on screen,
// opening the time's-up dialog when it runs out. It owns the pause button and
// the two process-wide clock flags.
class TimeController : public platform::Component {
 public:
  platform::Ref<platform::Text> timeTM;
  // Seconds per mission index.
  std::vector<int> timeToCompleteLevels{400, 450, 500, 550, 550, 300, 300,
                                        300, 300, 300, 200, 200, 20};
  // Seconds left in the running mission.
  float timeToCompleteLevel = 0.0f;
  platform::Ref<platform::SceneObject> buttonPaused;
  platform::Ref<platform::SceneObject> zoomSprite;
  platform::Ref<platform::SceneObject> GameControls;

  // The clock stands still.
  static bool isGamePaused;
  // The time's-up dialog has been raised for the current mission.
  static bool isTimeOver;

  void onFirstRun() override;
  void onFrame() override;

  void Pasue();
  platform::Sequence Delay(float t);
  // Starts Delay; bindable, as nothing in the game starts it.
  void StartDelay(float t);

  static void resetFlags();
  static void describe(platform::TypeInfo<TimeController>& t);
};

}  // namespace game
