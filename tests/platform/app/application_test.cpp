/*
 * Checks the application service: which addresses it agrees to open, how it starts and collects
 * the external opener process, and its quit flag, identifier and platform. The address and opener
 * tests build an Application directly on a captured log, where an accepted address must be
 * recorded silently and a refused one must leave an error. The last test installs it as an engine
 * service instead and steps the engine.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/app/application.h"
#include "platform/scene/engine.h"

using namespace platform;

namespace {

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log.setSink({});
    log.setCapture(true);
  }
  Log log;
};

}  // namespace

TEST_F(ApplicationTest, OpensOnlyTheSchemesTheGameUses) {
  struct Case {
    std::string address;
    bool allowed;
  };
  const Case cases[] = {
      {"market://details?id=com.robocity.game", true},
      {"market://details?id=", true},
      {"market://search?q=pub:", true},
      {"https://store.example.com/store/apps/developer?id=Kestrel+Row", true},
      {"mailto:feedback@example.com", true},
      {"MARKET://details?id=x", true},
      {"http://store.example.com/", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"", false},
      {"market", false},
      {" https://store.example.com/", false},
      {"https:", false},
      {"https:///path", false},
      {"intent://scan#Intent;end", false},
      {"https://store.example.com/\nrm -rf /", false},
      {"HTTPS://store.example.com/", true},
      {"https://user@store.example.com:443/x", true},
      {"https://a b c", false},
      {"https://@", false},
      {"https://@/path", false},
      {"https://:443/", false},
      {"market:", false},
      {"market://", false},
      {"mailto:", false},
      {"https://" + std::string(10 << 20, 'x') + " y", false},
  };
  // One application serves all the cases, so its list of opened addresses grows through the loop,
  // while the log is cleared for each case.
  Application app(log);
  for (const Case& c : cases) {
    log.clear();
    EXPECT_EQ(app.openUrl(c.address), c.allowed) << c.address;
    if (c.allowed) {
      ASSERT_FALSE(app.openedUrls().empty());
      EXPECT_EQ(app.openedUrls().back(), c.address);
      EXPECT_EQ(log.lineCount(), 0u) << c.address;
    } else {
      ASSERT_EQ(log.lineCount(), 1u) << c.address;
      EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
      EXPECT_NE(log.lines()[0].text.find("cannot open address"), std::string::npos);
      // One of the refused addresses contains a line break, which must not split the log entry in
      // two.
      EXPECT_EQ(log.lines()[0].text.find('\n'), std::string::npos);
      EXPECT_LT(log.lines()[0].text.size(), 300u) << "a message quotes a short excerpt";
    }
  }
  // The total shows that refused addresses were never recorded, which the check of the last entry
  // alone cannot tell.
  std::size_t allowed = 0;
  for (const Case& c : cases)
    allowed += c.allowed ? 1 : 0;
  EXPECT_EQ(app.openedUrls().size(), allowed);
}

TEST_F(ApplicationTest, DesktopLaunchesTheOpenerAndCollectsIt) {
  ApplicationSettings settings;
  settings.headless = false;
  settings.opener = "true";  // exits at once, whatever the argument
  Application app(log, settings);
  ASSERT_TRUE(app.openUrl("https://store.example.com/"))
      << (log.lineCount() ? log.lines()[0].text : "");
  // The opener may already have exited by now; it still counts as running until betweenFrames
  // collects it.
  EXPECT_EQ(app.runningOpeners(), 1u);
  // Waits at most 200 * 10 ms = 2 s, since the moment the process ends is up to the system. No
  // engine is running here, so the test calls betweenFrames itself.
  for (int i = 0; i < 200 && app.runningOpeners() > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    app.betweenFrames();
  }
  EXPECT_EQ(app.runningOpeners(), 0u);
  EXPECT_EQ(app.openedUrls().size(), 1u);
}

TEST_F(ApplicationTest, AMissingOpenerIsAnErrorLine) {
  ApplicationSettings settings;
  settings.headless = false;
  settings.opener = "robocity-no-such-opener";
  Application app(log, settings);
  // The address passes the scheme check, so the failure comes from starting the program. The
  // address must then stay out of the opened list.
  EXPECT_FALSE(app.openUrl("mailto:someone@example.com"));
  EXPECT_TRUE(app.openedUrls().empty());
  ASSERT_EQ(log.lineCount(), 1u);
  EXPECT_NE(log.lines()[0].text.find("robocity-no-such-opener"), std::string::npos);
}

TEST_F(ApplicationTest, QuitIdentifierAndPlatform) {
  TypeRegistry types;
  Engine engine(types);
  engine.log().setSink({});
  Application& app = installApplication(engine);
  EXPECT_EQ(engine.service<Application>(), &app);
  EXPECT_EQ(app.identifier(), "com.robocity.game");
  EXPECT_EQ(app.platform(), Platform::Desktop);
  EXPECT_TRUE(app.headless());
  EXPECT_FALSE(app.quitRequested());
  app.quit();
  // The request has to outlast a frame so that whoever runs the loop can still see it afterwards.
  engine.step(1.0 / 60);
  EXPECT_TRUE(app.quitRequested());

  app.setIdentifier("");
  EXPECT_EQ(app.identifier(), "");
  app.setPlatform(Platform::Android);
  EXPECT_TRUE(app.isAndroid());

  EXPECT_EQ(parsePlatform("android"), Platform::Android);
  EXPECT_EQ(parsePlatform("desktop"), Platform::Desktop);
  // Platform names must match in case, unlike the address schemes above; an unknown name gives
  // nullopt rather than a default.
  EXPECT_EQ(parsePlatform("Android"), std::nullopt);
  EXPECT_EQ(platformName(Platform::Android), "android");
}
