#include "mission/TextReading.h"

#include "platform/audio/audio_source.h"
#include "platform/scene/engine.h"
#include "state/GlobalScripts.h"
#include "state/Tags.h"

namespace game {

platform::AudioSource* TextReading::typingSound() const {
  platform::SceneObject* o = engine().find(names::TypingSound);
  return o ? o->getComponent<platform::AudioSource>() : nullptr;
}

void TextReading::onFirstRun() {
  n = GlobalScripts::CurrLevelIndex;
  startSequence(typing());
}

void TextReading::onDisabled() {
  if (platform::AudioSource* sound = typingSound()) sound->stop();
}

platform::Sequence TextReading::typing() {
  if (platform::Text* label = thisText.get()) label->text.clear();
  // Characters are due at fixed times from the start, so frames that end a wait
  // late do not add up: the text is complete on time at any frame rate, and a
  // long frame types every character that fell due in it.
  const platform::FrameTime& clock = engine().time();
  double due = clock.time + kStartDelay;
  co_await platform::wait(kStartDelay);
  if (n < 0 || static_cast<std::size_t>(n) >= text.size()) {
    // No objective for this mission: the label stays empty and silent.
    engine().log().error("TextReading: text has no entry for mission index " + std::to_string(n) +
                         " (" + std::to_string(text.size()) + " entries)");
    co_return;
  }
  // A copy: the scene may replace the table while the text is typed.
  const std::string objective = text[static_cast<std::size_t>(n)];
  if (platform::AudioSource* sound = typingSound()) sound->play();
  for (char c : objective) {
    due += kCharacterDelay;
    if (const double left = due - clock.time; left > platform::kTimeSlack)
      co_await platform::wait(static_cast<float>(left));
    if (platform::Text* label = thisText.get()) label->text += c;
  }
  if (platform::AudioSource* sound = typingSound()) sound->stop();
}

void TextReading::describe(platform::TypeInfo<TextReading>& t) {
  t.field("text", &TextReading::text)
      .field("thisText", &TextReading::thisText)
      .field("n", &TextReading::n);
}

}  // namespace game
