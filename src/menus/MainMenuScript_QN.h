#pragma once

#include <vector>

#include "menus/MenuSupport.h"
#include "platform/audio/audio_source.h"
#include "platform/reflect/type_info.h"

namespace game {

// The main menu's panels: the rating stars, the more-apps panel with its icon adverts, the
// watch-video panel, the loading panel of Play, a generic panel toggle and the developer page.
class MainMenuScript_QN : public platform::Component {
 public:
  using ObjectRef = menus::ObjectRef;

  // Seconds of scaled game time from opening the more-apps panel to its icon adverts.
  static constexpr float kIconDelay = 1.1f;

  ObjectRef loadingpanel;
  platform::Ref<platform::AudioSource> Gamesounds;
  ObjectRef WatchVideo;
  ObjectRef MoreAppsPanel;
  ObjectRef Adicon;
  std::vector<ObjectRef> adiconsmoreapps;
  ObjectRef RateUsPanel;
  std::vector<ObjectRef> EmptyStars;
  std::vector<ObjectRef> FilledStars;
  ObjectRef submitButton;
  ObjectRef ThanksText;

  void Play();
  void YesExit();
  void EnableMenu(platform::SceneObject* menu);
  void shop();
  void No();
  void OnSpinWheel();
  void MoreApps();
  void icon();
  void OnCancel();
  void OnMoreAppsPanel();
  void RateUs();
  void ActivateStars(int i);
  void OnSubmit();
  void OnReset();

  static void describe(platform::TypeInfo<MainMenuScript_QN>& t);
};

}  // namespace game
