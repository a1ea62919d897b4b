#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/service.h"

namespace platform {
class Engine;
class Log;
}  // namespace platform

namespace game {

// The privacy pass phrase as the build ships it: read once at start-up from
// assets/config/privacy.json, or taken from the environment variable
// ROBOCITY_PRIVACY_PASSPHRASE when that is set. The value is a secret of the
// build: it is never written to the log or to the preference store.
class PrivacyPassPhrase : public platform::Service {
 public:
  // The settings file inside the config folder.
  static constexpr const char* kFileName = "privacy.json";
  // The member of the settings file that holds the phrase.
  static constexpr const char* kMember = "passPhrase";
  // The environment variable that overrides the shipped phrase.
  static constexpr const char* kEnvVar = "ROBOCITY_PRIVACY_PASSPHRASE";
  // Length of a valid phrase; letters and digits only.
  static constexpr std::size_t kLength = 16;

  explicit PrivacyPassPhrase(std::string value) : value_(std::move(value)) {}
  // "" when no valid phrase was found (the error was logged at start-up).
  const std::string& value() const { return value_; }

  // True for exactly 16 ASCII letters and digits.
  static bool isValid(std::string_view phrase);

  // The phrase from `override` when it is given and valid, else from the file in
  // `configDir`. Each rejected source is reported on `log` at error level, by
  // where it came from and why, never by its value; "" when none is usable.
  static std::string load(const std::filesystem::path& configDir,
                          std::optional<std::string_view> override, platform::Log& log);

 private:
  std::string value_;
};

// Reads the phrase (the environment first, then the file in `configDir`) and
// installs it as a service of `engine`.
PrivacyPassPhrase& installPrivacyPassPhrase(platform::Engine& engine,
                                            const std::filesystem::path& configDir);

// The store utility: the store identity of the build, the privacy pass phrase,
// and three ready operations (the app's rating page, the publisher search, the
// feedback mail through the native e-mail plugin). Its state is static; it is
// filled in once, on the first use, from the platform's application identifier
// and the installed pass phrase, and never changes after that.
class AGameUtils : public platform::Component {
 public:
  struct Constants {
    std::string PRODUCT_NAME;
    // The application identifier the platform reports; "" when it reports none.
    std::string PACKAGE_NAME;
    std::string EMAIL_VERSION = "1.0";
    // Pass phrase of the shipped privacy text; "" when the build has no valid one.
    std::string Cipher_Passwords;
    std::string EMAIL_ID;
    std::string MORE_APPS_DN;
  };

  static constexpr std::string_view kRatePrefix = "market://details?id=";
  static constexpr std::string_view kSearchPrefix = "market://search?q=pub:";
  static constexpr std::string_view kStoreWebHost = "https://play.google.com";
  static constexpr std::string_view kDeveloperPagePath = "/store/apps/developer";
  static constexpr std::string_view kDeveloperName = "Kestrel Row";
  // Full name of the native e-mail plugin class and the two members used.
  static constexpr std::string_view kEmailPluginClass = "com.qvl.emailcompose.EmailActivity";
  static constexpr std::string_view kEmailPluginInstance = "instance";
  static constexpr std::string_view kEmailPluginSend = "sendEmail";

  // The constants, filled in on the first call of the process.
  static const Constants& constants(platform::Engine& engine);

  // "market://details?id=" + PACKAGE_NAME.
  static std::string rateUsAddress(platform::Engine& engine);
  // "market://search?q=pub:" + MORE_APPS_DN.
  static std::string moreAppsAddress(platform::Engine& engine);
  // The store's web page of the developer: the developer name in the query, "+"
  // in place of each space.
  static std::string developerPageAddress();

  // Hands the rating address to the platform's address opener.
  static void rateUsLink(platform::Engine& engine);
  // Hands the publisher-search address to the platform's address opener.
  static void moreAppsLink(platform::Engine& engine);
  // Hands the developer page to the platform's address opener.
  static void developerPageLink(platform::Engine& engine);
  // Asks the native e-mail plugin to compose the feedback mail with PRODUCT_NAME,
  // PACKAGE_NAME, EMAIL_VERSION and EMAIL_ID, in that order. A missing plugin class
  // or member, or a failure inside it, reaches the caller as the bridge's
  // NativeBridgeError; no mail is composed then.
  static void SendFeedbackMail(platform::Engine& engine);

  // Forgets the constants, so that the next use fills them in again.
  static void resetFlags();

  static void describe(platform::TypeInfo<AGameUtils>& t);

 private:
  // Bindable forms of the three operations, for a scene that offers them.
  void opRateUsLink() { rateUsLink(engine()); }
  void opMoreAppsLink() { moreAppsLink(engine()); }
  void opSendFeedbackMail() { SendFeedbackMail(engine()); }

  static std::optional<Constants> constants_;
};

}  // namespace game
