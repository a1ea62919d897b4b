#pragma once

#include <vector>

#include "menus/MenuSupport.h"
#include "platform/reflect/type_info.h"

namespace game {

// The four-level screen: four level buttons unlocked by "Horse1" (their button components are
// enabled), each loading its own scene at once; the back key returns to the main menu on
// Android.
class HorselevelSelection : public platform::Component {
 public:
  using ObjectRef = menus::ObjectRef;

  platform::Ref<platform::AudioClip> buttonSound;
  std::vector<ObjectRef> levelsContent;
  int levelOpen = 0;
  ObjectRef loading;

  void onFirstRun() override;
  void onFrame() override;

  void OnBtnLevel1();
  void OnBtnLevel2();
  void OnBtnLevel3();
  void OnBtnLevel4();
  void OnBtnBack();

  static void describe(platform::TypeInfo<HorselevelSelection>& t);

 private:
  void loadLevel(const char* scene);

  bool shortListReported_ = false;
};

}  // namespace game
