#pragma once

#include <vector>

#include "menus/MenuSupport.h"
#include "platform/reflect/type_info.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace game {

// The chapter-1 mission screen: ten missions unlocked by "Tank1"; a mission press stores the
// mission index and loads "The City 1" behind the loading bar.
class MissionOneSelection_QN : public platform::Component {
 public:
  using ObjectRef = menus::ObjectRef;

  platform::Ref<platform::AudioClip> buttonSound;
  std::vector<ObjectRef> levelsContent;
  int levelOpen = 0;
  ObjectRef loading;
  platform::Ref<platform::Slider> loadingSlider;
  platform::Ref<platform::Text> loadingText;
  bool loadCheck = false;
  ObjectRef content;
  ObjectRef LevelSelection;
  ObjectRef ModeSelection;

  void onFirstRun() override;
  void onFrame() override;

  void OnLevelsBt(int n);
  void Mission();
  void OnBtnBack();
  void GotoSpinWheel();
  void OnLoading();
  platform::Sequence LoadScene();

  // True from a mission press until the scene changes.
  bool isLoading() const { return load_.running; }

  static void describe(platform::TypeInfo<MissionOneSelection_QN>& t);

 private:
  menus::BarLoad load_;
  bool shortListReported_ = false;
};

}  // namespace game
