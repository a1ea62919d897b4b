/*
 * Shares one deciphered text among panels through the statics `result` and `check`. A panel's
 * first run decides whether to start the load or show what is kept; the load stores the text and
 * then fills the labels, at once or, on Android, from a callback. resetFlags puts both statics
 * back, so a later panel can load again.
 */
#include "consent/Privacy_PolicyUIText.h"

#include "consent/ConsentFiles.h"
#include "platform/app/application.h"
#include "platform/scene/engine.h"
#include "state/GamePrefs.h"
#include "state/PrefKeys.h"

namespace game {

namespace {
constexpr std::string_view kOwner = "Privacy_PolicyUIText";
}  // namespace

std::string Privacy_PolicyUIText::result;
bool Privacy_PolicyUIText::check = false;

void Privacy_PolicyUIText::resetFlags() {
  result.clear();
  check = false;
}

void Privacy_PolicyUIText::onFirstRun() {
  if (engine().scenes().activeBuildIndex() == 0) {
    // When a nonzero ConsentAd ends the run here, check is still false, so a panel in a later
    // scene can start the load.
    if (check || prefs(engine()).getInt(keys::ConsentAd) != 0) return;
    // Set before the load, so a panel that runs while an Android request is pending does not start
    // another.
    check = true;
    onloadprivacycontent();
    return;
  }
  if (check) {
    loadtext_to_ui();
    return;
  }
  check = true;
  onloadprivacycontent();
}

void Privacy_PolicyUIText::onloadprivacycontent() {
  filePath = ConsentFiles::path(engine(), kOwner, ConsentFiles::UserContent).value_or("");
  auto* app = engine().service<platform::Application>();
  if (app && app->isAndroid()) {
    startSequence(ConsentFiles::requestPrivacyText(engine(), std::string(kOwner), filePath,
                                                   [this](std::string text) {
                                                     result = std::move(text);
                                                     loadtext_to_ui();
                                                   }));
    return;
  }
  // On failure `result` and the labels keep what they had.
  if (auto text = ConsentFiles::readPrivacyText(engine(), kOwner, filePath)) {
    result = std::move(*text);
    loadtext_to_ui();
  }
}

void Privacy_PolicyUIText::loadtext_to_ui() {
  // Labels whose reference is empty are passed over.
  for (const auto& label : privacyUI)
    if (platform::Text* t = label.get()) t->text = result;
}

void Privacy_PolicyUIText::PrivacyEnd() {
  engine().log().info("PrivacyEnd");
}

void Privacy_PolicyUIText::OnPrivacyClick() {}

void Privacy_PolicyUIText::describe(platform::TypeInfo<Privacy_PolicyUIText>& t) {
  using T = Privacy_PolicyUIText;
  t.field("privacyUI", &T::privacyUI)
      .field("filePath", &T::filePath)
      .staticField("result", &T::result)
      .staticField("check", &T::check)
      .op("onloadprivacycontent", &T::onloadprivacycontent)
      .op("loadtext_to_ui", &T::loadtext_to_ui)
      .op("PrivacyEnd", &T::PrivacyEnd)
      .op("OnPrivacyClick", &T::OnPrivacyClick);
}

}  // namespace game
