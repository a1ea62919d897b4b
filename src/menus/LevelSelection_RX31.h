#pragma once

#include <string>
#include <vector>

#include "menus/MenuSupport.h"
#include "platform/reflect/type_info.h"

namespace game {

// The chapter screen: three chapter buttons unlocked by "LevelOpen", an elastic entrance of
// the buttons, and loads of the chosen chapter's scene.
class LevelSelection_RX31 : public platform::Component {
 public:
  using ObjectRef = menus::ObjectRef;

  platform::Ref<platform::AudioClip> buttonSound;
  std::vector<ObjectRef> levelsContent;
  // The chapters open: 1, 2 or 3 (set when the screen is created).
  int levelOpen = 0;
  ObjectRef loading;
  ObjectRef bg;
  ObjectRef scroll;
  ObjectRef btns;

  void onCreated() override;
  void onFirstRun() override;
  void onFrame() override;

  void ChangeScene(std::string sceneName);
  void OnBtnBack();
  void spinWheel();

  static void describe(platform::TypeInfo<LevelSelection_RX31>& t);

 private:
  bool shortListReported_ = false;
};

}  // namespace game
