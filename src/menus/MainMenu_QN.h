#pragma once

#include "menus/MenuSupport.h"
#include "platform/reflect/type_info.h"

namespace game {

// The main menu's buttons: Play, more apps, rate us and the exit confirmation. Every press
// plays the button sound and reports to analytics.
class MainMenu_QN : public platform::Component {
 public:
  using ObjectRef = menus::ObjectRef;

  ObjectRef dialogexit;
  ObjectRef play;
  ObjectRef exitbt;
  platform::Ref<platform::AudioClip> buttonSound;

  void Play();
  void MoreApps();
  void FeedBack();
  void Exit();
  void ButtonYes();
  void ButtonNo();

  static void describe(platform::TypeInfo<MainMenu_QN>& t);

 private:
  void pressed(std::string_view event);
};

}  // namespace game
