#pragma once

#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/sequence.h"
#include "platform/ui/text.h"

namespace game {

// The story panel's objective label: it types the mission's objective letter
// by letter, with the "TypingSound" object's audio source playing meanwhile.
class TextReading : public platform::Component {
 public:
  // Objective per mission index.
  std::vector<std::string> text{
      "Robot Hero! City is under Enemies car attack, Find and Destroy 3 Enemy Cars.",
      "Destroy 4 Tanks and safe the city.",
      "Destroy enemy Crocodile to clear the Jungle area.",
      "You have to destroy all enemies in the city.",
      "Complete your task by destroying all enemies.",
      "Be Carefull and destroy all enemy cars and Droids.",
      "Complete your task by destroying all enemies Rhino.",
      "You have to destroy all Monsters  in the city.",
      "Destroy enemy Animals to clear the Jungle area..",
      "Destroy enemy Lions to clear the Jungle area..",
  };
  platform::Ref<platform::Text> thisText;
  // Mission index whose objective is typed.
  int n = 0;

  // Seconds, scaled game time.
  static constexpr float kStartDelay = 0.7f;
  static constexpr float kCharacterDelay = 0.07f;

  void onFirstRun() override;
  // Stops the typing sound; the engine ends the typing itself when the object goes.
  void onDisabled() override;

  static void describe(platform::TypeInfo<TextReading>& t);

 private:
  platform::Sequence typing();
  // The audio source of the object named "TypingSound", looked up now, or null.
  platform::AudioSource* typingSound() const;
};

}  // namespace game
