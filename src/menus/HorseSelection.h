#pragma once

#include <vector>

#include "menus/MenuSupport.h"
#include "platform/reflect/type_info.h"

namespace game {

// The model picker: one model of GOList shown at a time, previous / next wrapping round, the
// shown index stored in "SelectedHorse"; back and continue load the neighbouring scenes.
class HorseSelection : public platform::Component {
 public:
  using ObjectRef = menus::ObjectRef;

  platform::Ref<platform::AudioClip> buttonSound;
  std::vector<ObjectRef> GOList;
  int _currentID = 0;

  void onFirstRun() override;
  void onFrame() override;

  void ShowNext();
  void ShowPrevious();
  void ButtonBack();
  void ButtonNexLevel();

  static void describe(platform::TypeInfo<HorseSelection>& t);

 private:
  void show(int id);

  bool emptyReported_ = false;
};

}  // namespace game
