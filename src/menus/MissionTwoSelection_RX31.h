#pragma once

#include <vector>

#include "menus/MenuSupport.h"
#include "platform/reflect/type_info.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace game {

// The chapter-2 mission screen: six buttons (missions 5..9, the sixth storing 5 again) unlocked
// by "Tank2"; a press stores the mission index and loads "The City 1" behind the loading bar.
class MissionTwoSelection_RX31 : public platform::Component {
 public:
  using ObjectRef = menus::ObjectRef;

  platform::Ref<platform::AudioClip> buttonSound;
  std::vector<ObjectRef> levelsContent;
  int levelOpen = 0;
  ObjectRef loading;
  platform::Ref<platform::Slider> loadingSlider;
  platform::Ref<platform::Text> loadingText;
  bool loadCheck = false;
  // Build index the back button loads.
  int backSceneIndex = 5;

  void onFirstRun() override;
  void onFrame() override;

  void OnBtnLevel1();
  void OnBtnLevel2();
  void OnBtnLevel3();
  void OnBtnLevel4();
  void OnBtnLevel5();
  void OnBtnLevel6();
  void OnBtnBack();
  void OnLoading();
  platform::Sequence LoadScene();

  bool isLoading() const { return load_.running; }

  static void describe(platform::TypeInfo<MissionTwoSelection_RX31>& t);

 private:
  // Plays mission `index`, chosen by button `button` (1-based).
  void startMission(int index, int button);

  menus::BarLoad load_;
  bool shortListReported_ = false;
};

}  // namespace game
