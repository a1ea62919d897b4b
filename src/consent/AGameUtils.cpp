/*
 * Supplies the build's store identity and privacy pass phrase, and uses them to open store pages
 * and compose feedback mail. The phrase is chosen at start-up from an override or a settings file
 * and installed as an engine service. The constants copy it, with the application identifier, on
 * first use and keep that copy until they are reset. The phrase service therefore has to be
 * installed before anything asks for the constants. The link operations log an error when no
 * application service exists, whereas the mail operation throws.
 */
#include "consent/AGameUtils.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/app/application.h"
#include "platform/app/native_bridge.h"
#include "platform/core/log.h"
#include "platform/scene/engine.h"

namespace game {

// Empty until constants() first runs; an engaged value is returned as it is, without asking the
// services again.
std::optional<AGameUtils::Constants> AGameUtils::constants_;

namespace {

// Plain range tests keep the result independent of the C locale and accept negative char values,
// which std::isalnum does not allow.
bool isAsciiAlnum(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

constexpr std::string_view kWhy = " must be 16 letters and digits";

// The phrase of the settings file, or "" with the reason logged.
std::string fromFile(const std::filesystem::path& file, platform::Log& log) {
  const std::string where = "AGameUtils: the privacy pass phrase setting " + file.string();
  std::ifstream in(file);
  if (!in) {
    log.error(where + " cannot be read; the privacy text cannot be deciphered");
    return {};
  }
  // With exceptions off, malformed JSON comes back as a discarded value, so the test below handles
  // it together with valid JSON that is not an object.
  const nlohmann::json doc = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) {
    log.error(where + " is not a JSON object; the privacy text cannot be deciphered");
    return {};
  }
  const auto it = doc.find(PrivacyPassPhrase::kMember);
  if (it == doc.end() || !it->is_string()) {
    log.error(where + " has no string \"" + PrivacyPassPhrase::kMember +
              "\"; the privacy text cannot be deciphered");
    return {};
  }
  std::string value = it->get<std::string>();
  // The messages here name the file and the member but never the value, which keeps the phrase out
  // of the log even when it is rejected.
  if (!PrivacyPassPhrase::isValid(value)) {
    log.error(where + ": \"" + PrivacyPassPhrase::kMember + "\"" + std::string(kWhy) +
              "; the privacy text cannot be deciphered");
    return {};
  }
  return value;
}

// Returns null after logging the address, so a caller only needs to test the pointer.
platform::Application* opener(platform::Engine& engine, std::string_view address) {
  auto* app = engine.service<platform::Application>();
  if (!app)
    engine.log().error("AGameUtils: no address opener is installed; " + std::string(address) +
                       " is not opened");
  return app;
}

void open(platform::Engine& engine, const std::string& address) {
  if (auto* app = opener(engine, address)) app->openUrl(address);
}

}  // namespace

bool PrivacyPassPhrase::isValid(std::string_view phrase) {
  // The length is compared first, so the loop only runs over exactly kLength characters.
  if (phrase.size() != kLength) return false;
  for (char c : phrase)
    if (!isAsciiAlnum(c)) return false;
  return true;
}

std::string PrivacyPassPhrase::load(const std::filesystem::path& configDir,
                                    std::optional<std::string_view> override, platform::Log& log) {
  // A valid override wins and the file is never opened. A rejected one is logged and the file is
  // tried next, so a 15-character override still ends with the file's phrase if that one is valid.
  if (override) {
    if (isValid(*override)) return std::string(*override);
    log.error(std::string("AGameUtils: the privacy pass phrase in ") + kEnvVar + std::string(kWhy) +
              "; using the shipped setting");
  }
  return fromFile(configDir / kFileName, log);
}

PrivacyPassPhrase& installPrivacyPassPhrase(platform::Engine& engine,
                                            const std::filesystem::path& configDir) {
  std::optional<std::string_view> override;
  // The view points into the environment's own storage; load() copies it into a string before this
  // function returns. A variable that is set but empty still counts as an override and is rejected
  // for its length.
  if (const char* env = std::getenv(PrivacyPassPhrase::kEnvVar)) override = env;
  // The service is installed even when load() returned an empty phrase, so users must test the
  // value and not just the service's presence.
  return engine.addService<PrivacyPassPhrase>(
      PrivacyPassPhrase::load(configDir, override, engine.log()));
}

const AGameUtils::Constants& AGameUtils::constants(platform::Engine& engine) {
  if (!constants_) {
    // Built in a local and stored only at the end. Missing services leave their fields empty, and
    // that result is kept too: a service added later is not picked up until resetFlags() is
    // called.
    Constants c;
    if (auto* app = engine.service<platform::Application>()) c.PACKAGE_NAME = app->identifier();
    if (auto* phrase = engine.service<PrivacyPassPhrase>())
      c.Cipher_Passwords = phrase->value();
    else
      engine.log().error("AGameUtils: no privacy pass phrase setting is installed");
    constants_ = std::move(c);
  }
  return *constants_;
}

std::string AGameUtils::rateUsAddress(platform::Engine& engine) {
  return std::string(kRatePrefix) + constants(engine).PACKAGE_NAME;
}

std::string AGameUtils::moreAppsAddress(platform::Engine& engine) {
  return std::string(kSearchPrefix) + constants(engine).MORE_APPS_DN;
}

std::string AGameUtils::developerPageAddress() {
  std::string id(kDeveloperName);
  // Only spaces are replaced; any other character that is special in a query would go into the
  // address unchanged.
  for (char& ch : id)
    if (ch == ' ') ch = '+';
  return std::string(kStoreWebHost) + std::string(kDeveloperPagePath) + "?id=" + id;
}

void AGameUtils::rateUsLink(platform::Engine& engine) {
  open(engine, rateUsAddress(engine));
}

void AGameUtils::moreAppsLink(platform::Engine& engine) {
  open(engine, moreAppsAddress(engine));
}

void AGameUtils::developerPageLink(platform::Engine& engine) {
  open(engine, developerPageAddress());
}

void AGameUtils::SendFeedbackMail(platform::Engine& engine) {
  auto* app = engine.service<platform::Application>();
  if (!app)
    throw platform::NativeBridgeError(std::string(kEmailPluginClass) +
                                      ": there is no bridge to native classes");
  const platform::NativeBridge& bridge = app->nativeBridge();
  // The plugin is reached in three steps: find the class, ask its static member for the instance,
  // then call the send method on that object.
  const platform::NativeClass plugin = bridge.findClass(kEmailPluginClass);
  const platform::NativeObject object = plugin.callStatic(kEmailPluginInstance);
  const Constants& c = constants(engine);
  // The argument list is a temporary of this call: it is released when the call returns.
  bridge.callMethod(object, kEmailPluginSend,
                    {c.PRODUCT_NAME, c.PACKAGE_NAME, c.EMAIL_VERSION, c.EMAIL_ID});
}

void AGameUtils::resetFlags() {
  // References obtained earlier from constants() dangle after this, so callers must fetch them
  // again.
  constants_.reset();
}

void AGameUtils::describe(platform::TypeInfo<AGameUtils>& t) {
  // Operations are bound without arguments, so the private wrappers are used; they pass the
  // component's own engine to the static functions.
  t.op("rateUsLink", &AGameUtils::opRateUsLink)
      .op("moreAppsLink", &AGameUtils::opMoreAppsLink)
      .op("SendFeedbackMail", &AGameUtils::opSendFeedbackMail);
}

}  // namespace game
