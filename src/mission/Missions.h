#pragma once

#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/sequence.h"
#include "platform/ui/text.h"

namespace game {

// A typewriter for mission messages chosen by scene: it appends one character
// per step to its label, with a click each step, until the message is done.
// Both messages share one typing position, which is never reset.
class Missions : public platform::Component {
 public:
  platform::Ref<platform::AudioClip> clip;
  std::string mission1;
  std::string mission2 = "Criminal is Breaking Out his Gang Members";
  // Typing position, shared by both messages.
  int l = 0;
  platform::Ref<platform::Text> missionTextMesh;
  platform::Ref<platform::AudioSource> audioSource;
  // The message is complete; ends the typing.
  bool isMissionTyping = false;

  // Seconds per character of the second message.
  static constexpr float kSecondMessageDelay = 0.1f;

  void onFirstRun() override;

  void StartMissionMessage(float showtime, const std::string& str);
  void StartMissionMessage();
  void missionOne(const std::string& st);
  void missionTwo(const std::string& st);

  static void describe(platform::TypeInfo<Missions>& t);

 private:
  platform::Sequence typeFirst(float t, std::string str);
  platform::Sequence typeSecond(std::string str);
  // One typing step: appends character `l` of `message` when `l` is within both
  // `message` and `st`, else marks the message complete.
  void typeFrom(const std::string& message, const std::string& st);
  void click() const;
  void showLabel() const;
  // Bindable form of the second message.
  void startSecondMessage() { StartMissionMessage(); }
};

}  // namespace game
