/*
 * Reacts to the main menu's buttons mostly by switching panels on and off, with no state of its
 * own beyond the active flags of the objects it refers to. Opening the more-apps panel also
 * schedules a delayed call that shows the icon adverts, and closing it has to cancel that call.
 * The rating runs from RateUs through ActivateStars to OnSubmit, which reports it and resets the
 * panel.
 */
#include "menus/MainMenuScript_QN.h"

#include "analytics/CustomAnalytics.h"
#include "consent/AGameUtils.h"
#include "platform/app/application.h"
#include "platform/scene/engine.h"

namespace game {

void MainMenuScript_QN::Play() {
  menus::setActive(loadingpanel, true);
  // The music is silenced before the load is asked for; without an audio source the load goes
  // ahead all the same.
  if (auto* music = Gamesounds.get()) music->volume = 0.0f;
  engine().scenes().loadScene("vehicleSelection");
}

void MainMenuScript_QN::YesExit() {
  if (auto* app = engine().service<platform::Application>()) app->quit();
}

void MainMenuScript_QN::EnableMenu(platform::SceneObject* menu) {
  // Flips the object's own active flag, so a second press with the same menu undoes the first.
  if (menu) menu->setActive(!menu->activeSelf());
}

void MainMenuScript_QN::shop() {
  menus::setActive(WatchVideo, true);
}

void MainMenuScript_QN::No() {
  menus::setActive(WatchVideo, false);
}

void MainMenuScript_QN::OnSpinWheel() {
  engine().scenes().loadScene(menus::kMainMenuBuildIndex);
}

void MainMenuScript_QN::MoreApps() {
  menus::setActive(MoreAppsPanel, true);
  menus::setActive(Adicon, false);
  // The call is identified by its name, and OnCancel must pass the same string to cancel it.
  callLater("icon", kIconDelay);
}

void MainMenuScript_QN::icon() {
  for (const auto& slot : adiconsmoreapps)
    menus::setActive(slot, true);
}

void MainMenuScript_QN::OnCancel() {
  // A pending icon call would bring the adverts back onto the closed panel.
  cancelCalls("icon");
  menus::setActive(MoreAppsPanel, false);
  menus::setActive(Adicon, true);
  for (const auto& slot : adiconsmoreapps)
    menus::setActive(slot, false);
}

void MainMenuScript_QN::OnMoreAppsPanel() {
  AGameUtils::developerPageLink(engine());
}

void MainMenuScript_QN::RateUs() {
  menus::setActive(RateUsPanel, true);
}

void MainMenuScript_QN::ActivateStars(int i) {
  // Everything an earlier press may have shown is cleared first, so going from five stars to two
  // leaves neither the extra stars nor the submit button behind.
  menus::setActive(submitButton, false);
  menus::setActive(ThanksText, false);
  for (const auto& star : FilledStars)
    menus::setActive(star, false);
  // Star i and those before it; a press beyond the last star fills all that exist.
  const int last = std::min(i, static_cast<int>(FilledStars.size()) - 1);
  // With five stars, i = 7 gives last = 4 and fills all five. A negative i or an empty list gives
  // a negative last and fills none; that is why the size is cast to int before 1 is subtracted.
  for (int k = 0; k <= last; ++k)
    menus::setActive(FilledStars[static_cast<std::size_t>(k)], true);
  // Star indexes start at 0, so i = 3 means four stars and offers submit, while i = 2 means three
  // stars and shows the thanks text. The test uses the pressed index, not the clamped one.
  menus::setActive(i >= 3 ? submitButton : ThanksText, true);
}

void MainMenuScript_QN::OnSubmit() {
  CustomAnalytics::logLevelStarted(engine(), "RateUsSubmit", "MainMenu");
  OnReset();
}

// Puts the rating back to its unrated look as well as closing it, because RateUs does nothing but
// show the panel again.
void MainMenuScript_QN::OnReset() {
  menus::setActive(RateUsPanel, false);
  for (const auto& star : EmptyStars)
    menus::setActive(star, true);
  for (const auto& star : FilledStars)
    menus::setActive(star, false);
  menus::setActive(submitButton, false);
  menus::setActive(ThanksText, false);
}

void MainMenuScript_QN::describe(platform::TypeInfo<MainMenuScript_QN>& t) {
  t.field("loadingpanel", &MainMenuScript_QN::loadingpanel)
      .field("Gamesounds", &MainMenuScript_QN::Gamesounds)
      .field("WatchVideo", &MainMenuScript_QN::WatchVideo)
      .field("MoreAppsPanel", &MainMenuScript_QN::MoreAppsPanel)
      .field("Adicon", &MainMenuScript_QN::Adicon)
      .field("adiconsmoreapps", &MainMenuScript_QN::adiconsmoreapps)
      .field("RateUsPanel", &MainMenuScript_QN::RateUsPanel)
      .field("EmptyStars", &MainMenuScript_QN::EmptyStars)
      .field("FilledStars", &MainMenuScript_QN::FilledStars)
      .field("submitButton", &MainMenuScript_QN::submitButton)
      .field("ThanksText", &MainMenuScript_QN::ThanksText)
      .op("Play", &MainMenuScript_QN::Play)
      .op("YesExit", &MainMenuScript_QN::YesExit)
      .op("EnableMenu", &MainMenuScript_QN::EnableMenu)
      .op("shop", &MainMenuScript_QN::shop)
      .op("No", &MainMenuScript_QN::No)
      .op("OnSpinWheel", &MainMenuScript_QN::OnSpinWheel)
      .op("MoreApps", &MainMenuScript_QN::MoreApps)
      .op("icon", &MainMenuScript_QN::icon)
      .op("OnCancel", &MainMenuScript_QN::OnCancel)
      .op("OnMoreAppsPanel", &MainMenuScript_QN::OnMoreAppsPanel)
      .op("RateUs", &MainMenuScript_QN::RateUs)
      .op("ActivateStars", &MainMenuScript_QN::ActivateStars)
      .op("OnSubmit", &MainMenuScript_QN::OnSubmit)
      .op("OnReset", &MainMenuScript_QN::OnReset);
}

}  // namespace game
