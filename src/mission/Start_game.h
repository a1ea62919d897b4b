#pragma once

#include <string_view>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/sequence.h"
#include "platform/ui/text.h"

namespace game {

class SmoothFollow;

// A scene intro: a chain of camera shots ending on the mission dialog, which
// its first run cuts short at once (stopstartanim): the objective is set by
// scene, the mission clock starts and the camera goes to the mission view.
class Start_game : public platform::Component {
 public:
  using ObjectRef = platform::Ref<platform::SceneObject>;

  ObjectRef dialogmission;
  // The intro's skip button.
  ObjectRef animationstopbt;
  // Camera anchors of shots 1 to 4; cam4 is read by nothing.
  ObjectRef cam;
  ObjectRef cam1;
  ObjectRef cam2;
  ObjectRef cam3;
  ObjectRef cam4;
  // Camera anchor once the intro is over.
  ObjectRef maincam;
  platform::Ref<platform::AudioClip> metalsound;
  platform::Ref<platform::AudioSource> audio;
  platform::Ref<platform::Text> statementtxt;

  void onFirstRun() override;
  void stopstartanim();

  platform::Sequence displayfirstcam();
  platform::Sequence displaysecondcam();
  platform::Sequence displaythirdcam();
  platform::Sequence displayfourthcam();

  static void describe(platform::TypeInfo<Start_game>& t);

 private:
  // Starts the shot sequence of that name; an unknown name logs an error.
  void startShot(std::string_view name);
  // Bindable starters, by the shots' names.
  void startFirst() { startShot("displayfirstcam"); }
  void startSecond() { startShot("displaysecondcam"); }
  void startThird() { startShot("displaythirdcam"); }
  void startFourth() { startShot("displayfourthcam"); }
  // The follow camera on the main camera object, or null.
  SmoothFollow* follow() const;
  void frame(const ObjectRef& anchor, float distance, float height) const;
  void playMetal() const;
};

}  // namespace game
