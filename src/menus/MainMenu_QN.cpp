/*
 * Handles the main menu's button presses, each of which first goes through pressed for its sound
 * and its analytics event. After that a press loads the next scene, hands over to the ads object,
 * or works the exit dialog, where ButtonNo restores exactly what Exit switched.
 */
#include "menus/MainMenu_QN.h"

#include "ads/VellumAds.h"
#include "analytics/CustomAnalytics.h"
#include "platform/app/application.h"
#include "platform/scene/engine.h"

namespace game {

namespace {
constexpr const char* kScreen = "MainMenu";
}

void MainMenu_QN::pressed(std::string_view event) {
  menus::playOnce(*this, buttonSound);
  CustomAnalytics::logLevelStarted(engine(), event, kScreen);
}

void MainMenu_QN::Play() {
  pressed("Play ");
  // Play relies on the build order: from build index 1 it loads index 2.
  engine().scenes().loadScene(engine().scenes().activeBuildIndex() + 1);
}

void MainMenu_QN::MoreApps() {
  pressed("MoreApps");
  // When no ads instance is returned, the press is still heard and logged but opens nothing.
  if (VellumAds* ads = VellumAds::InstanceFor(engine(), "MainMenu_QN.MoreApps")) ads->MoreApps();
}

void MainMenu_QN::FeedBack() {
  pressed("RateUs");
  if (VellumAds* ads = VellumAds::InstanceFor(engine(), "MainMenu_QN.FeedBack")) ads->RateUs();
}

void MainMenu_QN::Exit() {
  pressed("Exit ");
  menus::setActive(dialogexit, true);
  // The play and exit buttons are hidden while the dialog is up, so the three active flags must
  // change together here and in ButtonNo.
  menus::setActive(play, false);
  menus::setActive(exitbt, false);
}

void MainMenu_QN::ButtonYes() {
  pressed("Exit_Yes");
  if (auto* app = engine().service<platform::Application>()) app->quit();
}

void MainMenu_QN::ButtonNo() {
  pressed("Exit_No");
  menus::setActive(dialogexit, false);
  menus::setActive(play, true);
  menus::setActive(exitbt, true);
}

void MainMenu_QN::describe(platform::TypeInfo<MainMenu_QN>& t) {
  t.field("dialogexit", &MainMenu_QN::dialogexit)
      .field("play", &MainMenu_QN::play)
      .field("exitbt", &MainMenu_QN::exitbt)
      .field("buttonSound", &MainMenu_QN::buttonSound)
      .op("Play", &MainMenu_QN::Play)
      .op("MoreApps", &MainMenu_QN::MoreApps)
      .op("FeedBack", &MainMenu_QN::FeedBack)
      .op("Exit", &MainMenu_QN::Exit)
      .op("ButtonYes", &MainMenu_QN::ButtonYes)
      .op("ButtonNo", &MainMenu_QN::ButtonNo);
}

}  // namespace game
