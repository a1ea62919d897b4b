/*
 * Decides at start-up, from the stored consent value, whether to ask the player or go straight on
 * to the main menu. Image loads and the menu delay run as sequences, so button handlers can run
 * while they are pending. The consent value in the preferences is what these parts share: the
 * handlers write it through one helper, and the image callback reads it again before showing the
 * panel.
 */
#include "consent/AdsConsentFirstController.h"

#include "ads/VellumAds.h"
#include "consent/ConsentFiles.h"
#include "platform/scene/engine.h"
#include "state/GamePrefs.h"
#include "state/PrefKeys.h"

namespace game {

namespace {
constexpr std::string_view kOwner = "AdsConsentFirstController";
}  // namespace

void AdsConsentFirstController::onFirstRun() {
  // Only 0 leads to the question; any other stored value counts as consent given.
  if (prefs(engine()).getInt(keys::ConsentAd) == 0) {
    loadSplash();
    // The splash image is already loading, but its panel stays hidden until OK is pressed.
    ConsentFiles::show(UserSplash, false);
    imagePath1 = ConsentFiles::imageAddress(engine(), kOwner, ConsentFiles::ConsentS1);
    // The callback receives a sprite pointer that converts to bool, so a null sprite arrives as
    // "not loaded".
    startSequence(ConsentFiles::loadImage(engine(), imagePath1, consentad_untickpanel,
                                          [this](platform::Sprite* s) { firstConsentLoaded(s); }));
    // This replaces the splash address that loadSplash() put in the same field. The splash load is
    // unaffected, because loadImage() took its own copy of the address.
    imagePath2 = ConsentFiles::imageAddress(engine(), kOwner, ConsentFiles::ConsentS2);
    startSequence(ConsentFiles::loadImage(engine(), imagePath2, consenttad_tickpanel));
  } else {
    ConsentFiles::show(consentad_untickpanel, false);
    loadSplash();
    startSequence(MainMenuWait());
  }
}

void AdsConsentFirstController::loadSplash() {
  imagePath2 = ConsentFiles::imageAddress(engine(), kOwner, ConsentFiles::UserSplash);
  startSequence(ConsentFiles::loadImage(engine(), imagePath2, UserSplash));
}

void AdsConsentFirstController::firstConsentLoaded(bool loaded) {
  // Without its image the panel still has its buttons: showing it keeps a first start
  // from sitting on a blank screen for ever, with the splash already hidden.
  if (!loaded)
    engine().log().error(std::string(kOwner) +
                         ": the first consent image did not load; the consent panel shows its "
                         "scene content");
  // The value is read again because consent may have been stored while the image was loading; the
  // panel must not then reappear over the splash.
  if (prefs(engine()).getInt(keys::ConsentAd) == 0) ConsentFiles::show(consentad_untickpanel, true);
}

void AdsConsentFirstController::On_tickbutton() {
  // Ticking only changes what is shown; nothing is stored until a consent button is pressed.
  ConsentFiles::show(consenttad_tickpanel, true);
}

void AdsConsentFirstController::On_Untickbutton() {
  ConsentFiles::show(consenttad_tickpanel, false);
}

void AdsConsentFirstController::On_consentokbutton() {
  ConsentFiles::show(UserSplash, true);
  ConsentFiles::show(consentad_untickpanel, false);
  ConsentFiles::show(consenttad_tickpanel, false);
  // Stored before the wait begins, so the answer does not depend on the menu being reached.
  storeConsent(1);
  startSequence(MainMenuWait());
}

void AdsConsentFirstController::On_withdraw() {
  // No panel changes here; the question returns the next time onFirstRun() finds the value 0.
  storeConsent(0);
}

void AdsConsentFirstController::On_consentokMainbutton() {
  storeConsent(1);
}

void AdsConsentFirstController::storeConsent(int value) {
  // The value must be written before UpdateConsent() is called, since the advert side follows the
  // stored answer. Without an advert instance only the preference changes.
  prefs(engine()).setInt(keys::ConsentAd, value);
  // The advert SDK follows the stored answer from now on, not only from the next start.
  if (VellumAds* ads = VellumAds::Instance(engine())) ads->UpdateConsent();
}

platform::Sequence AdsConsentFirstController::MainMenuWait() {
  // The sequence gives control back to the engine here, so the splash keeps being drawn while the
  // time passes.
  co_await platform::wait(kMainMenuWait);
  engine().scenes().loadScene(kMainMenuIndex);
}

void AdsConsentFirstController::describe(platform::TypeInfo<AdsConsentFirstController>& t) {
  using T = AdsConsentFirstController;
  t.field("consentad_untickpanel", &T::consentad_untickpanel)
      .field("consenttad_tickpanel", &T::consenttad_tickpanel)
      .field("UserSplash", &T::UserSplash)
      .field("imagePath1", &T::imagePath1)
      .field("imagePath2", &T::imagePath2)
      .op("On_tickbutton", &T::On_tickbutton)
      .op("On_Untickbutton", &T::On_Untickbutton)
      .op("On_consentokbutton", &T::On_consentokbutton)
      .op("On_withdraw", &T::On_withdraw)
      .op("On_consentokMainbutton", &T::On_consentokMainbutton);
}

}  // namespace game
