#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/ref.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/sequence.h"

namespace platform {
class Engine;
class SceneLoad;
class Slider;
class Text;
}  // namespace platform

// Small pieces every menu screen uses: showing and hiding objects, the button
// sound, the unlock counters and the loading bar in front of the city scene.
namespace game::menus {

using ObjectRef = platform::Ref<platform::SceneObject>;

// Activates or deactivates `object`; an absent object is left alone.
void setActive(const ObjectRef& object, bool on);

// Plays `clip` once through the audio source on `self`'s object (nothing when either is absent).
void playOnce(const platform::Component& self, const platform::Ref<platform::AudioClip>& clip);

// Build index of the main menu.
inline constexpr int kMainMenuBuildIndex = 1;

// When the back (escape) key was released this frame: plays `clip` through `self`'s audio
// source and, on Android, loads the main menu.
void backKeyToMainMenu(const platform::Component& self,
                       const platform::Ref<platform::AudioClip>& clip);

// Reads unlock counter `key`, logs `logPrefix` followed by the stored value, stores 1 when it is
// 0 or less, stores `cap` when it is above `above`, and returns the value stored now.
int normaliseCounter(platform::Engine& engine, std::string_view key, std::string_view logPrefix,
                     int above, int cap);

// Unlocks the first `count` entries of `entries`: each entry's button becomes interactable (or,
// with `enableButton`, its button component is enabled) and its first child, the lock overlay,
// is deactivated. Entries beyond the list are not there to unlock: the first time that happens
// for this screen (`reported` false) an error line names `owner` and the shortfall.
void unlockEntries(platform::Engine& engine, const std::vector<ObjectRef>& entries, int count,
                   bool enableButton, std::string_view owner, bool& reported);

// The loading label's text for a slider value: "<size=35>N%</size>", N the value × 100
// rounded to a whole number.
std::string percentLabel(float value);

// The progress number as the load line prints it: the shortest decimal that reads back as
// the same float ("0", "0.9").
std::string shortFloat(float value);

// Adds `amount` to the slider and writes the percentage label (each when present).
void advanceBar(const platform::Ref<platform::Slider>& slider,
                const platform::Ref<platform::Text>& label, float amount);

// What a mission screen knows of its load behind the bar.
struct BarLoad {
  // True from the mission press until the scene changes (or the load fails).
  bool running = false;
  std::shared_ptr<platform::SceneLoad> load;
};

// The load of `scene` behind the loading bar: waits one frame, starts an asynchronous load
// with its activation held and logs "Pro :" with its progress; then every frame, until the
// load is done, advances the bar by frame time × 0.1, writes the label, and releases the
// activation once the load has reached 0.9 and the bar is full. A load that cannot start or
// fails hides `loadingPanel` again and lets the screen take another press.
platform::Sequence loadBehindBar(platform::Engine& engine, platform::Ref<platform::Slider> slider,
                                 platform::Ref<platform::Text> label, ObjectRef loadingPanel,
                                 std::string scene, BarLoad& state);

}  // namespace game::menus
