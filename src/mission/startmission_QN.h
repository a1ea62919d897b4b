#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/sequence.h"
#include "platform/ui/text.h"

namespace game {

// The mission dialog's controller: its start button hands the camera to the
// mission view. Its process-wide `again` guard is shared with the dialogs:
// while it is true a dialog or the intro owns the screen and the back key does
// not open the pause dialog.
class startmission_QN : public platform::Component {
 public:
  // The anchor the camera follows once the mission starts.
  platform::Ref<platform::SceneObject> maincam;
  platform::Ref<platform::SceneObject> missionDialoge;
  platform::Ref<platform::Text> statementtxt;
  platform::Ref<platform::AudioClip> btnsound;

  static bool again;

  // Camera placement of the mission view.
  static constexpr float kViewDistance = 35.0f;
  static constexpr float kViewHeight = 14.0f;
  // Seconds, scaled game time, before missionstart shows the dialog.
  static constexpr float kDialogDelay = 2.5f;

  void StartMission();
  // Sets the objective by mission index, then shows the mission dialog.
  platform::Sequence missionstart();
  // On the next frame: starts the mission clock and lifts the pause guard.
  platform::Sequence mission();

  static void resetFlags();
  static void describe(platform::TypeInfo<startmission_QN>& t);

 private:
  // Bindable starters: nothing in the game starts the two sequences.
  void startMissionstart() { startSequence(missionstart()); }
  void startMission() { startSequence(mission()); }
};

}  // namespace game
