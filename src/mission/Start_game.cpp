/*
 * Runs a scene intro as timed camera shots and ends it by handing the camera to the mission view.
 * Each shot is a coroutine that frames an anchor and waits: the first then starts the second,
 * which ends in stopstartanim, and the third starts the fourth, which shows the mission dialog.
 * onFirstRun starts the first shot and calls stopstartanim right after it, so the rest of the
 * chain does not follow on that path.
 */
#include "mission/Start_game.h"

#include "mission/TimeController.h"
#include "platform/scene/engine.h"
#include "player/RoboTransformControler_RX31.h"
#include "player/SmoothFollow.h"
#include "state/Tags.h"

namespace game {

namespace {

// The objective by scene build index; null leaves the label.
const char* introStatement(int buildIndex) {
  // Indices 2 to 4 share one statement; index 7, for example, gives null and the label keeps its
  // text.
  switch (buildIndex) {
    case 2:
    case 3:
    case 4:
      return "Go Fight with Gangster";
    case 5:
      return "Plant the bomb on the Army Jeep";
    case 6:
      return "Plant the bomb on the Bridge";
    default:
      return nullptr;
  }
}

}  // namespace

SmoothFollow* Start_game::follow() const {
  // Looked up anew on each call, so no camera pointer is held across a shot's wait.
  platform::SceneObject* cam = engine().findWithTag(tags::MainCamera);
  return cam ? cam->getComponent<SmoothFollow>() : nullptr;
}

void Start_game::frame(const ObjectRef& anchor, float distance, float height) const {
  if (SmoothFollow* f = follow()) f->CameraSwitch(anchor.get(), distance, height);
}

void Start_game::playMetal() const {
  if (platform::AudioSource* source = audio.get())
    if (const platform::AudioClip* clip = metalsound.get()) source->playOneShot(clip);
}

void Start_game::onFirstRun() {
  if (SmoothFollow* f = follow()) f->setEnabled(true);
  startShot("displayfirstcam");
  // The intro is cut short before its first wait ends.
  stopstartanim();
}

void Start_game::startShot(std::string_view name) {
  if (name == "displayfirstcam")
    startSequence(displayfirstcam());
  else if (name == "displaysecondcam")
    startSequence(displaysecondcam());
  else if (name == "displaythirdcam")
    startSequence(displaythirdcam());
  else if (name == "displayfourthcam")
    startSequence(displayfourthcam());
  else
    engine().log().error("Start_game: no shot named '" + std::string(name) + "'");
}

void Start_game::stopstartanim() {
  // Waiting shots end first, so that none of them reframes the camera after the hand-over.
  stopSequences();
  platform::Engine& e = engine();
  if (const char* statement = introStatement(e.scenes().activeBuildIndex()))
    if (platform::Text* label = statementtxt.get()) label->text = statement;
  SmoothFollow* f = follow();
  // Without a follow camera the clock below is still enabled and this object still goes inactive.
  if (f) f->setEnabled(false);
  if (platform::SceneObject* cam = e.findWithTag(tags::MainCamera))
    if (auto* clock = cam->getComponent<TimeController>()) clock->setEnabled(true);
  if (f) {
    f->setEnabled(true);
    f->target = f->playercam;
    f->distance = 0.0f;
    f->height = 0.0f;
    f->target = maincam;
    f->distance = 10.0f;
    f->height = 4.0f;
  }
  sceneObject().setActive(false);
}

platform::Sequence Start_game::displayfirstcam() {
  frame(cam, 10.0f, 5.0f);
  // Left to run, the first two shots take 13 + 10 = 23 seconds before stopstartanim.
  co_await platform::wait(13.0f);
  startShot("displaysecondcam");
}

platform::Sequence Start_game::displaysecondcam() {
  frame(cam1, 10.0f, 5.0f);
  co_await platform::wait(10.0f);
  stopstartanim();
}

platform::Sequence Start_game::displaythirdcam() {
  playMetal();
  frame(cam2, 9.51f, 2.87f);
  // Two waits of 2 seconds put the dialog about 4 seconds after this shot starts.
  co_await platform::wait(2.0f);
  startShot("displayfourthcam");
}

platform::Sequence Start_game::displayfourthcam() {
  playMetal();
  frame(cam3, 9.51f, 2.87f);
  co_await platform::wait(2.0f);
  setActive(dialogmission, true);
  setActive(animationstopbt, false);
  // The camera stops following once the dialog is up, so it stays where the last shot left it.
  if (SmoothFollow* f = follow()) f->setEnabled(false);
  playMetal();
}

void Start_game::describe(platform::TypeInfo<Start_game>& t) {
  using S = Start_game;
  // The operations carry the shots' names but bind to the starters, which pass the coroutine on to
  // startSequence.
  t.field("dialogmission", &S::dialogmission)
      .field("animationstopbt", &S::animationstopbt)
      .field("cam", &S::cam)
      .field("cam1", &S::cam1)
      .field("cam2", &S::cam2)
      .field("cam3", &S::cam3)
      .field("cam4", &S::cam4)
      .field("maincam", &S::maincam)
      .field("metalsound", &S::metalsound)
      .field("audio", &S::audio)
      .field("statementtxt", &S::statementtxt)
      .op("stopstartanim", &S::stopstartanim)
      .op("displayfirstcam", &S::startFirst)
      .op("displaysecondcam", &S::startSecond)
      .op("displaythirdcam", &S::startThird)
      .op("displayfourthcam", &S::startFourth);
}

}  // namespace game
