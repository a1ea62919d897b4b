/*
 * Turns the saved progress into a number of open chapters and presents the chapter buttons for it.
 * Creation reads and repairs the preference and sets levelOpen, the first run starts the entrance
 * tweens, and each frame applies the unlock. The scene to load comes from the caller of
 * ChangeScene as a name, whereas the two other exits go by build index.
 */
#include "menus/LevelSelection_RX31.h"

#include "platform/packages/tween/tween.h"
#include "platform/scene/engine.h"
#include "state/ChapterProgress.h"
#include "state/GamePrefs.h"
#include "state/PrefKeys.h"

namespace game {

namespace {
constexpr float kEntranceY = -46.0f;
constexpr float kEntranceSeconds = 0.5f;
constexpr float kEntranceDelays[] = {0.0f, 0.7f, 1.2f};
}  // namespace

void LevelSelection_RX31::onCreated() {
  platform::Prefs& store = prefs(engine());
  const int stored = store.getInt(keys::LevelOpen, 0);
  engine().log().info("Levlssss" + std::to_string(stored));
  const int normalised = progress::normalisedLevelOpen(stored);
  // The store is written just when normalising changed something, so an already valid value causes
  // no write.
  if (normalised != stored) store.setInt(keys::LevelOpen, normalised);
  engine().log().info("Levlssss" + std::to_string(normalised));
  levelOpen = progress::chaptersOpen(normalised);
}

void LevelSelection_RX31::onFirstRun() {
  using platform::tween::Ease;
  using platform::tween::Tween;
  // Both bounds matter: a shorter list ends the loop early, and entries after the third get no
  // tween. The three start at 0, 0.7 and 1.2 seconds, so the last one settles 1.7 seconds after
  // the tweens are set up.
  for (std::size_t i = 0; i < std::size(kEntranceDelays) && i < levelsContent.size(); ++i)
    if (platform::SceneObject* entry = levelsContent[i].get())
      Tween::moveLocalY(*entry, kEntranceY, kEntranceSeconds)
          .setEase(Ease::EaseOutElastic)
          .setDelay(kEntranceDelays[i]);
}

void LevelSelection_RX31::onFrame() {
  menus::unlockEntries(engine(), levelsContent, levelOpen, false, "LevelSelection_RX31",
                       shortListReported_);
}

void LevelSelection_RX31::ChangeScene(std::string sceneName) {
  menus::playOnce(*this, buttonSound);
  menus::setActive(loading, true);
  menus::setActive(bg, false);
  menus::setActive(scroll, false);
  menus::setActive(btns, false);
  engine().scenes().loadScene(sceneName);
}

void LevelSelection_RX31::OnBtnBack() {
  menus::playOnce(*this, buttonSound);
  // The target depends on the build order: from build index 3 this loads index 2, so reordering
  // the scenes changes where back leads.
  engine().scenes().loadScene(engine().scenes().activeBuildIndex() - 1);
}

void LevelSelection_RX31::spinWheel() {
  engine().scenes().loadScene(menus::kMainMenuBuildIndex);
}

void LevelSelection_RX31::describe(platform::TypeInfo<LevelSelection_RX31>& t) {
  t.field("buttonSound", &LevelSelection_RX31::buttonSound)
      .field("levelsContent", &LevelSelection_RX31::levelsContent)
      .field("levelOpen", &LevelSelection_RX31::levelOpen)
      .field("loading", &LevelSelection_RX31::loading)
      .field("bg", &LevelSelection_RX31::bg)
      .field("scroll", &LevelSelection_RX31::scroll)
      .field("btns", &LevelSelection_RX31::btns)
      .op("ChangeScene", &LevelSelection_RX31::ChangeScene)
      .op("OnBtnBack", &LevelSelection_RX31::OnBtnBack)
      .op("spinWheel", &LevelSelection_RX31::spinWheel);
}

}  // namespace game
