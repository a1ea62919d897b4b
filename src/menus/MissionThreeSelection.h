#pragma once

#include <vector>

#include "menus/MenuSupport.h"
#include "platform/reflect/type_info.h"

namespace game {

// The chapter-3 mission screen: six buttons (missions 10..15) unlocked by "Tank3"; a press
// stores the mission index and loads "The City 3" at once. The back key returns to the main
// menu on Android.
class MissionThreeSelection : public platform::Component {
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
  void OnBtnLevel5();
  void OnBtnLevel6();
  void OnBtnBack();

  static void describe(platform::TypeInfo<MissionThreeSelection>& t);

 private:
  // Plays mission `index`, chosen by button `button` (1-based).
  void startMission(int index, int button);

  bool loadRequested_ = false;
  bool shortListReported_ = false;
};

}  // namespace game
