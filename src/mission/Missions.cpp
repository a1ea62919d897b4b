/*
 * Types a mission message into a label one character at a time. onFirstRun picks the text by scene
 * and starts a sequence that waits, clicks and takes one typing step per pass. When the position l
 * is past the end, typeFrom sets isMissionTyping, and the loop stops at its next check.
 */
#include "mission/Missions.h"

#include <utility>

#include "platform/scene/engine.h"

namespace game {

namespace {

// The first message by scene build index; null for scenes without one.
const char* firstMessage(int buildIndex) {
  switch (buildIndex) {
    case 3:
      return "Destroy and eliminate 2 enemy tanks and 2 enemy helicopters.";
    case 4:
      return "Destroy and eliminate 2 enemy towers and 3 enemy tanks.";
    case 5:
      return "Destroy and eliminate 3 enemy towers and 2 enemy trucks parked in the enemy base.";
    case 6:
      return "Destroy and eliminate 4 warships in the sea.";
    case 7:
      return "Destroy and eliminate 3 enemy towers, 2 enemy trucks, 2 enemy tanks in the enemy "
             "base.";
    case 8:
      return "Destroy and eliminate 3 enemy towers, 3 enemy tanks and 3 riflemen.";
    case 9:
      return "Destroy and eliminate 3 enemy towers and 4 enemy jets.";
    case 10:
      return "Destroy and eliminate 6 warships and 5 riflemen.";
    case 11:
      return "Destroy and eliminate 3 warships, 3 helicopters, 4 tanks and 5 riflemen.";
    case 12:
      return "Destroy and eliminate 2 warships, 3 helicopters, 2 jets, 5 tanks, 3 trucks and 6 "
             "riflemen.";
    default:
      return nullptr;
  }
}

}  // namespace

void Missions::onFirstRun() {
  const char* message = firstMessage(engine().scenes().activeBuildIndex());
  // In a scene without a message the label and mission1 stay untouched and nothing is typed.
  if (!message) return;
  mission1 = message;
  // At 0.1 seconds a step, the 44 characters for scene 6 take about 4.4 seconds, plus one last
  // step that finds the end.
  StartMissionMessage(0.1f, mission1);
}

void Missions::showLabel() const {
  if (platform::Text* label = missionTextMesh.get()) label->sceneObject().setActive(true);
}

void Missions::click() const {
  if (platform::AudioSource* source = audioSource.get())
    if (const platform::AudioClip* c = clip.get()) source->playOneShot(c);
}

void Missions::StartMissionMessage(float showtime, const std::string& str) {
  // Ends a typing run still in progress; two at once would both advance l.
  stopSequences();
  showLabel();
  // Has to be cleared before the start, or the loop would end without typing.
  isMissionTyping = false;
  startSequence(typeFirst(showtime, str));
}

void Missions::StartMissionMessage() {
  showLabel();
  isMissionTyping = false;
  startSequence(typeSecond(mission2));
}

// Each pass is one typing step: the check, the wait, the click, the character.
platform::Sequence Missions::typeFirst(float t, std::string str) {
  // The sequence holds its own copy of str, since the caller's string may be gone after a wait.
  while (!isMissionTyping) {
    co_await platform::wait(t);
    click();
    missionOne(str);
  }
}

platform::Sequence Missions::typeSecond(std::string str) {
  while (!isMissionTyping) {
    co_await platform::wait(kSecondMessageDelay);
    click();
    missionTwo(str);
  }
}

void Missions::typeFrom(const std::string& message, const std::string& st) {
  // The position is checked against the message read as well as the one given,
  // so a longer `st` never reads past the message's end.
  const auto at = static_cast<std::size_t>(l);
  // For a 44-character message, l = 43 appends the last character and l = 44 marks it complete.
  if (l >= 0 && at < st.size() && at < message.size()) {
    if (platform::Text* label = missionTextMesh.get()) label->text += message[at];
    // Advances even without a label, so the typing still comes to an end.
    ++l;
  } else {
    isMissionTyping = true;
  }
}

// The characters come from mission1; st only limits how many are typed, so a shorter st ends the
// message early.
void Missions::missionOne(const std::string& st) {
  typeFrom(mission1, st);
}

void Missions::missionTwo(const std::string& st) {
  typeFrom(mission2, st);
}

void Missions::describe(platform::TypeInfo<Missions>& t) {
  using M = Missions;
  t.field("clip", &M::clip)
      .field("mission1", &M::mission1)
      .field("mission2", &M::mission2)
      .field("l", &M::l)
      .field("missionTextMesh", &M::missionTextMesh)
      .field("audioSource", &M::audioSource)
      .field("isMissionTyping", &M::isMissionTyping)
      .op("StartMissionMessage", &M::startSecondMessage)
      .op("missionOne", &M::missionOne)
      .op("missionTwo", &M::missionTwo);
}

}  // namespace game
