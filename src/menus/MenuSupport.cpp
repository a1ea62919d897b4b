/*
 * Holds the behaviour the menu screens share, as free functions that take the engine, the
 * references and any lasting state from the caller. References are tested before use, so a screen
 * with an unassigned object loses that one effect and carries on. The loading sequence builds on
 * the bar and label helpers below it and reports back through the caller's BarLoad.
 */
#include "menus/MenuSupport.h"

#include <charconv>
#include <cmath>

#include "platform/app/application.h"
#include "platform/audio/audio_source.h"
#include "platform/input/input.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "state/GamePrefs.h"

namespace game::menus {

void setActive(const ObjectRef& object, bool on) {
  if (platform::SceneObject* o = object.get()) o->setActive(on);
}

void playOnce(const platform::Component& self, const platform::Ref<platform::AudioClip>& clip) {
  if (auto* source = self.getComponent<platform::AudioSource>()) source->playOneShot(clip.get());
}

void backKeyToMainMenu(const platform::Component& self,
                       const platform::Ref<platform::AudioClip>& clip) {
  platform::Engine& engine = self.engine();
  auto* input = engine.service<platform::Input>();
  if (!input || !input->getKeyUp(platform::Key::Escape)) return;
  playOnce(self, clip);
  auto* app = engine.service<platform::Application>();
  if (app && app->isAndroid()) engine.scenes().loadScene(kMainMenuBuildIndex);
}

int normaliseCounter(platform::Engine& engine, std::string_view key, std::string_view logPrefix,
                     int above, int cap) {
  platform::Prefs& store = prefs(engine);
  engine.log().info(std::string(logPrefix) + std::to_string(store.getInt(key, 0)));
  // The value is read from the store again at each step, so the result is what was really stored.
  // With above 9 and cap 10, a stored 0 returns 1, 9 stays 9 and 12 returns 10.
  if (store.getInt(key, 0) <= 0) store.setInt(key, 1);
  if (store.getInt(key, 0) > above) store.setInt(key, cap);
  return store.getInt(key, 0);
}

void unlockEntries(platform::Engine& engine, const std::vector<ObjectRef>& entries, int count,
                   bool enableButton, std::string_view owner, bool& reported) {
  // A negative count must become 0 before the cast, or it would turn into a huge unsigned number
  // and be reported as a shortfall.
  const std::size_t wanted = count > 0 ? static_cast<std::size_t>(count) : 0;
  if (wanted > entries.size() && !reported) {
    reported = true;
    engine.log().error(std::string(owner) + ": levelsContent has " +
                       std::to_string(entries.size()) + " entries, " + std::to_string(wanted) +
                       " are unlocked; the missing ones are skipped");
  }
  const std::size_t n = std::min(wanted, entries.size());
  for (std::size_t i = 0; i < n; ++i) {
    platform::SceneObject* entry = entries[i].get();
    if (!entry) continue;
    if (auto* button = entry->getComponent<platform::Button>()) {
      if (enableButton)
        button->setEnabled(true);
      else
        button->interactable = true;
    }
    if (platform::SceneObject* lock = entry->child(0)) lock->setActive(false);
  }
}

std::string percentLabel(float value) {
  // A value of 0.456 becomes 45.6 and prints as 46%.
  return "<size=35>" + std::to_string(std::lround(static_cast<double>(value) * 100.0)) + "%</size>";
}

std::string shortFloat(float value) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  // to_chars writes no terminating zero, so the string is built from the range up to end.
  return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

void advanceBar(const platform::Ref<platform::Slider>& slider,
                const platform::Ref<platform::Text>& label, float amount) {
  platform::Slider* s = slider.get();
  if (!s) return;
  s->setValue(s->value() + amount);
  // The label uses the value read back from the slider, so the text agrees with what the slider
  // holds after the change.
  if (platform::Text* t = label.get()) t->text = percentLabel(s->value());
}

// The references, panel and scene name are taken by value because the body goes on running after
// the caller has returned. The engine and state are not copied and must outlive the sequence.
platform::Sequence loadBehindBar(platform::Engine& engine, platform::Ref<platform::Slider> slider,
                                 platform::Ref<platform::Text> label, ObjectRef loadingPanel,
                                 std::string scene, BarLoad& state) {
  co_await platform::nextFrame();
  state.load = engine.scenes().loadSceneAsync(scene);
  if (!state.load) {
    // Not in the build list: the scene manager has said so; the screen stays usable.
    state.running = false;
    setActive(loadingPanel, false);
    co_return;
  }
  state.load->allowSceneActivation = false;
  engine.log().info("Pro :" + shortFloat(state.load->progress()));
  for (;;) {
    if (state.load->isDone()) {
      // After a successful load, running stays true, so a screen that tests it keeps refusing
      // presses until it is gone.
      if (state.load->failed()) {
        state.running = false;
        state.load.reset();
        setActive(loadingPanel, false);
      }
      co_return;
    }
    // The bar gains 0.1 per second of frame time, so one running from 0 to 1 takes about ten
    // seconds.
    advanceBar(slider, label, engine.time().deltaTime * 0.1f);
    // The bar is full at its maximum, whatever that is; an exact comparison with 1 could miss
    // it by rounding and hold the scene back for ever. Without a bar there is nothing to wait for.
    const platform::Slider* s = slider.get();
    const bool full = !s || s->value() >= s->maxValue();
    // Activation waits for both conditions: a quick load waits for the bar, and a full bar waits
    // for the load.
    if (state.load->progress() >= 0.9f && full) state.load->allowSceneActivation = true;
    co_await platform::nextFrame();
  }
}

}  // namespace game::menus
