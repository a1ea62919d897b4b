#pragma once

#include <string>

#include "platform/core/ref.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/sequence.h"

namespace game {

// The first scene's consent and splash screens. On a first start (or after a
// withdrawal) it loads the two consent images and the splash image and shows the
// unticked consent panel once its image is in; the tick and untick buttons show
// and hide the ticked panel, and OK stores the consent, shows the splash and opens
// the main menu 3 s later. With consent stored it hides the consent panel, loads
// the splash and opens the main menu 3 s later by itself.
class AdsConsentFirstController : public platform::Component {
 public:
  // Seconds of scaled game time the splash shows before the main menu.
  static constexpr float kMainMenuWait = 3.0f;
  // Build index of the main menu.
  static constexpr int kMainMenuIndex = 1;

  // The first consent panel; its image shows "ConsentS1.jpg".
  platform::Ref<platform::SceneObject> consentad_untickpanel;
  // The ticked panel shown over it; its image shows "ConsentS2.jpg".
  platform::Ref<platform::SceneObject> consenttad_tickpanel;
  // The splash panel; its image shows "UserSplash.jpg".
  platform::Ref<platform::SceneObject> UserSplash;
  // Address of the first consent image.
  std::string imagePath1;
  // Address of the image loaded last into the splash or the ticked panel.
  std::string imagePath2;

  void onFirstRun() override;

  void On_tickbutton();
  void On_Untickbutton();
  void On_consentokbutton();
  void On_withdraw();
  void On_consentokMainbutton();

  // Waits kMainMenuWait seconds, then loads the main menu.
  platform::Sequence MainMenuWait();

  static void describe(platform::TypeInfo<AdsConsentFirstController>& t);

 private:
  void loadSplash();
  void firstConsentLoaded(bool loaded);
  void storeConsent(int value);
};

}  // namespace game
