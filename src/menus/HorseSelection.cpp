/*
 * Steps through a ring of models, one active at a time, and keeps the chosen index in the
 * preferences. Buttons and arrow keys both reach show, which wraps the index, swaps the active
 * model and stores the result. The first run starts again at model 0, and two further operations
 * load the neighbouring scenes by build index.
 */
#include "menus/HorseSelection.h"

#include "platform/input/input.h"
#include "platform/scene/engine.h"
#include "state/GamePrefs.h"
#include "state/PrefKeys.h"

namespace game {

void HorseSelection::onFirstRun() {
  // Stored here as well, because show returns without storing when GOList is empty.
  prefs(engine()).setInt(keys::SelectedHorse, 0);
  engine().time().timeScale = 1.0f;
  // show turns off just the model at _currentID, so the rest must be off beforehand.
  for (const auto& model : GOList)
    menus::setActive(model, false);
  show(0);
}

void HorseSelection::onFrame() {
  engine().log().info(std::to_string(prefs(engine()).getInt(keys::SelectedHorse, 0)) + " Selected");
  auto* input = engine().service<platform::Input>();
  if (!input) return;
  if (input->getKeyDown(platform::Key::Right)) {
    ShowNext();
    menus::playOnce(*this, buttonSound);
  }
  if (input->getKeyDown(platform::Key::Left)) {
    menus::playOnce(*this, buttonSound);
    ShowPrevious();
  }
}

void HorseSelection::show(int id) {
  const int count = static_cast<int>(GOList.size());
  if (count == 0) {
    // Nothing to show, and no index to store that would name a model.
    if (!emptyReported_) engine().log().error("HorseSelection: GOList has no models to show");
    emptyReported_ = true;
    return;
  }
  // The callers go one step past an end at most: with 3 models, 3 becomes 0 and -1 becomes 2.
  if (id == count)
    id = 0;
  else if (id < 0)
    id = count - 1;
  // The range test covers a _currentID that does not fit GOList.
  if (_currentID >= 0 && _currentID < count) menus::setActive(GOList[_currentID], false);
  _currentID = id;
  // Comes after the switch-off, so a lone model, which is both old and new, ends up active.
  menus::setActive(GOList[id], true);
  prefs(engine()).setInt(keys::SelectedHorse, id);
}

void HorseSelection::ShowNext() {
  menus::playOnce(*this, buttonSound);
  show(_currentID + 1);
}

void HorseSelection::ShowPrevious() {
  menus::playOnce(*this, buttonSound);
  show(_currentID - 1);
}

void HorseSelection::ButtonBack() {
  menus::playOnce(*this, buttonSound);
  engine().scenes().loadScene(engine().scenes().activeBuildIndex() - 1);
}

void HorseSelection::ButtonNexLevel() {
  menus::playOnce(*this, buttonSound);
  engine().scenes().loadScene(engine().scenes().activeBuildIndex() + 1);
}

void HorseSelection::describe(platform::TypeInfo<HorseSelection>& t) {
  t.field("buttonSound", &HorseSelection::buttonSound)
      .field("GOList", &HorseSelection::GOList)
      .field("_currentID", &HorseSelection::_currentID)
      .op("ShowNext", &HorseSelection::ShowNext)
      .op("ShowPrevious", &HorseSelection::ShowPrevious)
      .op("ButtonBack", &HorseSelection::ButtonBack)
      .op("ButtonNexLevel", &HorseSelection::ButtonNexLevel);
}

}  // namespace game
