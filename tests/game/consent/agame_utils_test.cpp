/*
 * Tests the store links, the feedback mail and the loading of the privacy pass phrase. Links and
 * mail both draw on a set of constants that is filled on first use from the application's
 * identifier and then kept until resetFlags. Opened addresses are recorded by the application, so
 * no browser or mail program is needed; the mail goes through the native bridge to a class
 * registered by the test or by the email plugin. The pass phrase comes from an override or a
 * config file, and its tests also check that a phrase does not appear in the log.
 */
#include "consent/AGameUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "game/game_fixture.h"
#include "platform/app/application.h"
#include "platform/packages/email/email_plugin.h"

namespace {

using game::AGameUtils;
using game::PrivacyPassPhrase;

struct StoreLinksTest : GameFixture {
  platform::Application* app = nullptr;
  // The identifier has to be in the settings when the application is installed, because the
  // constants copy it the first time they are used.
  explicit StoreLinksTest(std::string identifier = "com.robocity.game") {
    platform::ApplicationSettings s;
    s.identifier = std::move(identifier);
    s.headless = true;
    app = &platform::installApplication(*engine, s);
  }
};

TEST(AGameUtils, AddressesReachTheOpenerExactly) {
  struct Case {
    std::string identifier, rating;
  } cases[] = {{"com.robocity.game", "market://details?id=com.robocity.game"},
               {"", "market://details?id="}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.identifier);
    StoreLinksTest f(c.identifier);
    AGameUtils::rateUsLink(*f.engine);
    AGameUtils::moreAppsLink(*f.engine);
    AGameUtils::developerPageLink(*f.engine);
    // The addresses are compared as one list, so their order and number count as well as their
    // text. An empty identifier still yields a link, just with nothing after "id=".
    EXPECT_EQ(
        f.app->openedUrls(),
        (std::vector<std::string>{c.rating, "market://search?q=pub:",
                                  "https://play.google.com/store/apps/developer?id=Kestrel+Row"}));
  }
}

TEST(AGameUtils, ConstantsAreFilledOnceOnFirstUse) {
  StoreLinksTest f("com.first");
  const auto& c = AGameUtils::constants(*f.engine);
  EXPECT_EQ(c.PRODUCT_NAME, "");
  EXPECT_EQ(c.PACKAGE_NAME, "com.first");
  EXPECT_EQ(c.EMAIL_VERSION, "1.0");
  EXPECT_EQ(c.EMAIL_ID, "");
  EXPECT_EQ(c.MORE_APPS_DN, "");
  f.app->setIdentifier("com.second");
  // The new identifier is ignored while the constants are filled: the address still names
  // com.first. Only after resetFlags are they filled again, with com.second.
  EXPECT_EQ(AGameUtils::rateUsAddress(*f.engine), "market://details?id=com.first");
  AGameUtils::resetFlags();
  EXPECT_EQ(AGameUtils::rateUsAddress(*f.engine), "market://details?id=com.second");
}

TEST(AGameUtils, FeedbackMailPassesFourStringsInOrderToThePlugin) {
  StoreLinksTest f("com.robocity.game");
  std::vector<platform::NativeArgs> calls;
  // The shared integer serves as an identity token; its value is irrelevant. Comparing its address
  // inside sendEmail proves that the call was made on the very object returned by instance.
  auto self = std::make_shared<int>(0);
  f.app->nativeBridge()
      .registerClass("com.qvl.emailcompose.EmailActivity")
      .staticMethod("instance", 0,
                    [self](const platform::NativeArgs&) {
                      return platform::NativeObject::wrap("com.qvl.emailcompose.EmailActivity",
                                                          self);
                    })
      .method("sendEmail", 4, [&](const platform::NativeObject& o, const platform::NativeArgs& a) {
        EXPECT_EQ(o.as<int>(), self.get());
        calls.push_back(a);
      });
  AGameUtils::SendFeedbackMail(*f.engine);
  ASSERT_EQ(calls.size(), 1u);
  // The comparison covers order as well as content: the package name is the second argument and
  // the version the third.
  EXPECT_EQ(calls[0], (platform::NativeArgs{"", "com.robocity.game", "1.0", ""}));
}

TEST(AGameUtils, FeedbackMailThroughTheStandInOpensTheComposer) {
  StoreLinksTest f("com.robocity.game");
  platform::email::registerEmailPlugin(*f.app);
  AGameUtils::SendFeedbackMail(*f.engine);
  ASSERT_EQ(f.app->openedUrls().size(), 1u);
  const std::string& mail = f.app->openedUrls()[0];
  EXPECT_EQ(mail.rfind("mailto:?subject=", 0), 0u) << mail;
  // The text is percent-encoded: %3A is a colon and %20 a space, so this looks for "Package:
  // com.robocity.game".
  EXPECT_NE(mail.find("Package%3A%20com.robocity.game"), std::string::npos) << mail;
  EXPECT_NE(mail.find("Version%3A%201.0"), std::string::npos) << mail;
}

TEST(AGameUtils, FeedbackMailWithoutThePluginRaisesTheBridgeError) {
  StoreLinksTest f;
  EXPECT_THROW(AGameUtils::SendFeedbackMail(*f.engine), platform::NativeBridgeError);
  // The class is now known but has no instance method. Failing at this later stage raises the same
  // exception type as the missing class did.
  f.app->nativeBridge().registerClass("com.qvl.emailcompose.EmailActivity");
  EXPECT_THROW(AGameUtils::SendFeedbackMail(*f.engine), platform::NativeBridgeError);
  EXPECT_TRUE(f.app->openedUrls().empty());
}

// A config folder in the fixture's scratch directory with the given privacy.json text
// (none when `text` is null).
std::filesystem::path configWith(const GameFixture& f, const char* text) {
  const auto dir = f.dataDir / "config";
  // The folder is created even when there is no text, so the "no file" row tests a missing file
  // inside an existing folder.
  std::filesystem::create_directories(dir);
  if (text) std::ofstream(dir / "privacy.json") << text;
  return dir;
}

TEST(PrivacyPassPhrase, SourcesAndRejections) {
  constexpr const char* kFile = "Ab3De6Gh9Jk2Mn5P";
  constexpr const char* kEnv = "Zz9Yy8Xx7Ww6Vv5U";
  const std::string valid = std::string(R"({"passPhrase": ")") + kFile + "\"}";
  // A source that is present but unusable costs one error line. A bad override then falls back to
  // the file, while a bad file with no override gives an empty phrase. The "too long" row has 17
  // characters, one more than the accepted 16.
  struct Case {
    const char* name;
    std::optional<std::string> file;  // nullopt: no file
    std::optional<std::string> env;
    std::string want;
    std::size_t errors;
  } cases[] = {
      {"file", valid, std::nullopt, kFile, 0},
      {"override wins", valid, std::string(kEnv), kEnv, 0},
      {"bad override falls back", valid, std::string("short1"), kFile, 1},
      {"no file", std::nullopt, std::nullopt, "", 1},
      {"not json", std::string("{pass"), std::nullopt, "", 1},
      {"no member", std::string(R"({"other": 1})"), std::nullopt, "", 1},
      {"too long", std::string(R"({"passPhrase": "Ab3De6Gh9Jk2Mn5PQ"})"), std::nullopt, "", 1},
      {"not alphanumeric", std::string(R"({"passPhrase": "Ab3De6Gh9Jk2Mn5-"})"), std::nullopt, "",
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameFixture f;
    const auto dir = configWith(f, c.file ? c.file->c_str() : nullptr);
    // The view points into the string held by the row, which outlives the call to load.
    std::optional<std::string_view> env;
    if (c.env) env = *c.env;
    EXPECT_EQ(PrivacyPassPhrase::load(dir, env, f.engine->log()), c.want);
    std::size_t errors = 0;
    for (const auto& line : f.engine->log().lines()) {
      // The comparison adds 1 for an error line and 0 for any other level.
      errors += line.level == platform::LogLevel::Error;
      EXPECT_EQ(line.text.find(kFile), std::string::npos) << line.text;
      if (c.env) {
        EXPECT_EQ(line.text.find(*c.env), std::string::npos) << line.text;
      }
      // These 15 characters are shared by the valid phrase and by the two rejected variants in the
      // last rows, so a rejected value is also caught if it is quoted in an error message.
      EXPECT_EQ(line.text.find("Ab3De6Gh9Jk2Mn5"), std::string::npos) << line.text;
    }
    EXPECT_EQ(errors, c.errors);
  }
}

TEST(PrivacyPassPhrase, ShippedSettingIsValidAndReachesTheConstants) {
  const char* src = std::getenv("ROBOCITY_SOURCE_DIR");
  // Stops the test when the variable is unset, because building a path from a null pointer is
  // undefined behaviour.
  ASSERT_NE(src, nullptr);
  StoreLinksTest f;
  ::unsetenv(PrivacyPassPhrase::kEnvVar);
  // The environment override has just been removed, so the value checked below is the one from the
  // shipped config folder.
  auto& phrase =
      game::installPrivacyPassPhrase(*f.engine, std::filesystem::path(src) / "assets" / "config");
  EXPECT_TRUE(PrivacyPassPhrase::isValid(phrase.value()));
  EXPECT_EQ(AGameUtils::constants(*f.engine).Cipher_Passwords, phrase.value());
  // An empty log shows that the shipped setting loaded without an error or even a notice.
  EXPECT_EQ(f.engine->log().lineCount(), 0u);
}

}  // namespace
