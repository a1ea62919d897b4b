/*
 * Loads the privacy text into a static string that outlives the component. One operation resolves
 * both paths and then splits by platform: on Android a sequence hands over the text later through
 * a callback, elsewhere the text is read before the operation returns and the sequence is used for
 * the image.
 */
#include "consent/PrivacyTextGetter.h"

#include "consent/ConsentFiles.h"
#include "platform/app/application.h"
#include "platform/scene/engine.h"

namespace game {

namespace {
constexpr std::string_view kOwner = "PrivacyTextGetter";
}  // namespace

std::string PrivacyTextGetter::privacy_Content;

void PrivacyTextGetter::resetFlags() {
  privacy_Content.clear();
}

void PrivacyTextGetter::onloadprivacycontent() {
  filePath = ConsentFiles::path(engine(), kOwner, ConsentFiles::UserContent).value_or("");
  imagePath = ConsentFiles::path(engine(), kOwner, ConsentFiles::UserSplash).value_or("");
  auto* app = engine().service<platform::Application>();
  if (app && app->isAndroid()) {
    // The callback captures nothing, since it writes a static member.
    startSequence(ConsentFiles::requestPrivacyText(
        engine(), std::string(kOwner), filePath,
        [](std::string text) { privacy_Content = std::move(text); }));
    return;
  }
  // A failed read keeps the text of an earlier load.
  if (auto text = ConsentFiles::readPrivacyText(engine(), kOwner, filePath))
    privacy_Content = std::move(*text);
  // Added only to a path that was found, so an empty one stays empty.
  if (!imagePath.empty()) imagePath = std::string(ConsentFiles::kFilePrefix) + imagePath;
  startSequence(
      ConsentFiles::loadImage(engine(), imagePath, G_loadingsplash, [this](platform::Sprite* s) {
        if (s) tempaddsprite = s;
      }));
}

void PrivacyTextGetter::describe(platform::TypeInfo<PrivacyTextGetter>& t) {
  using T = PrivacyTextGetter;
  t.field("filePath", &T::filePath)
      .field("imagePath", &T::imagePath)
      .field("G_loadingsplash", &T::G_loadingsplash)
      .field("tempaddsprite", &T::tempaddsprite)
      .staticField("privacy_Content", &T::privacy_Content)
      .op("onloadprivacycontent", &T::onloadprivacycontent);
}

}  // namespace game
