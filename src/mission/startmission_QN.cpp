/*
 * Sets the mission dialog's objective, shows the dialog after a delay, and on StartMission closes
 * it and moves the follow camera to the mission view. These steps do not call one another:
 * missionstart and mission are sequences run through their bindable starters. Enabling the clock
 * and clearing the shared flag is left to mission; StartMission does neither.
 */
#include "mission/startmission_QN.h"

#include <string_view>

#include "mission/TimeController.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/engine.h"
#include "player/RoboTransformControler_RX31.h"
#include "player/SmoothFollow.h"
#include "state/GlobalScripts.h"
#include "state/Tags.h"

namespace game {

// Static, so the value carries over between instances until mission clears it or resetFlags sets
// it again.
bool startmission_QN::again = true;

void startmission_QN::resetFlags() {
  again = true;
}

namespace {

// The mission dialog's objective by mission index; null leaves the label.
const char* dialogStatement(int level) {
  // Several levels share a text, as 2, 7 and 12 do; level 15 gives null and the label keeps its
  // text.
  switch (level) {
    case 0:
      return "Plant the bomb on tank";
    case 1:
      return "Park Two Cars on Truck";
    case 2:
    case 7:
    case 12:
      return "Follow Arrow, Drive Truck to Destination";
    case 3:
    case 4:
      return "Park Two Cars on Parking Destination";
    case 5:
    case 6:
      return "Park Two Jeep on Truck";
    case 8:
    case 9:
      return "Park Two Jeep on Parking Destination";
    case 10:
    case 11:
      return "Park Two Limo on Truck";
    case 13:
    case 14:
      return "Park Two Limo on Parking Destination";
    default:
      return nullptr;
  }
}

}  // namespace

void startmission_QN::StartMission() {
  platform::Engine& e = engine();
  if (auto* source = getComponent<platform::AudioSource>())
    if (const platform::AudioClip* clip = btnsound.get()) source->playOneShot(clip);
  // The dialog closes before the camera is looked up, so it is gone even when the error below ends
  // the call.
  setActive(missionDialoge, false);
  platform::SceneObject* cam = e.findWithTag(tags::MainCamera);
  SmoothFollow* follow = cam ? cam->getComponent<SmoothFollow>() : nullptr;
  if (!follow) {
    e.log().error("startmission_QN: no follow camera on the main camera");
    return;
  }
  follow->setEnabled(true);
  // Runs before CameraSwitch, so the anchor, distance and height given there are applied last.
  follow->player_cams();
  follow->CameraSwitch(maincam.get(), kViewDistance, kViewHeight);
}

platform::Sequence startmission_QN::missionstart() {
  // The text is set ahead of the wait, so the dialog already carries it when it appears.
  if (const char* statement = dialogStatement(GlobalScripts::CurrLevelIndex))
    if (platform::Text* label = statementtxt.get()) label->text = statement;
  co_await platform::wait(kDialogDelay);
  setActive(missionDialoge, true);
}

platform::Sequence startmission_QN::mission() {
  co_await platform::nextFrame();
  if (platform::SceneObject* cam = engine().findWithTag(tags::MainCamera))
    if (auto* clock = cam->getComponent<TimeController>()) clock->setEnabled(true);
  // Cleared even when no clock was found, so a missing clock does not keep the guard up.
  again = false;
}

void startmission_QN::describe(platform::TypeInfo<startmission_QN>& t) {
  using S = startmission_QN;
  t.field("maincam", &S::maincam)
      .field("missionDialoge", &S::missionDialoge)
      .field("statementtxt", &S::statementtxt)
      .field("btnsound", &S::btnsound)
      .staticField("again", &S::again)
      .op("StartMission", &S::StartMission)
      .op("missionstart", &S::startMissionstart)
      .op("mission", &S::startMission);
}

}  // namespace game
