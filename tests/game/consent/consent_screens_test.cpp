/*
 * Checks how image paths are built from the stored identifier, and how the consent scene reacts to
 * stored consent, missing images and button presses. ConsentScreen registers a builder for the
 * scene. Screen tests set up files, platform and preferences first and then call start, because
 * the controller picks its panel and addresses from them once the scene loads. After that, step
 * advances frames and run advances seconds, and the panels are read through pointers the builder
 * saved.
 */
#include <gtest/gtest.h>

#include "consent/AdsConsentFirstController.h"
#include "consent/ConsentFiles.h"
#include "consent/GameId.h"
#include "game/consent/consent_fixture.h"
#include "platform/assets/data_folder.h"

namespace {

using game::AdsConsentFirstController;
using game::ConsentFiles;
using platform::SceneObject;
namespace keys = game::keys;

// The first scene: three panels and the controller wired to them.
struct ConsentScreen : ConsentFixture {
  // Borrowed pointers into the loaded scene. They are null until the builder has run, and each
  // build overwrites them, so after a reload they point to the new objects.
  SceneObject* untick = nullptr;
  SceneObject* tick = nullptr;
  SceneObject* splash = nullptr;
  AdsConsentFirstController* controller = nullptr;

  ConsentScreen() {
    // The builder runs when the scene is loaded, not here, so a test can still change preferences
    // and files after constructing the fixture. It captures this, so the fixture must outlive
    // every load.
    scenes.roots["Consent"] = [this] {
      std::vector<std::unique_ptr<SceneObject>> roots;
      roots.push_back(imagePanel("ConsentPanel", false));
      roots.push_back(imagePanel("ConsentTicked", false));
      roots.push_back(imagePanel("Splash", true));
      auto c = object("ConsentController");
      auto& ctl = c->addComponent<AdsConsentFirstController>();
      // The raw pointers stay good while roots grows and is returned: moving a unique_ptr moves
      // the handle, not the object it owns.
      ctl.consentad_untickpanel = roots[0].get();
      ctl.consenttad_tickpanel = roots[1].get();
      ctl.UserSplash = roots[2].get();
      untick = roots[0].get();
      tick = roots[1].get();
      splash = roots[2].get();
      controller = &ctl;
      roots.push_back(std::move(c));
      return roots;
    };
  }
  void start(const std::string& gameId = "robocity/") {
    // The identifier goes in before the load because the image paths start with it.
    prefs->setString(keys::GameId, gameId);
    loadNow("Consent");
  }
};

TEST(ConsentFiles, PathsFollowTheStoredIdentifierAndStayInTheDataFolder) {
  ConsentFixture f;
  f.write("robocity/ConsentS1.jpg", "x");
  // A link inside the data folder that leads out of it. The identifier "out/" is relative and has
  // no '..', so it can only be refused by following the link.
  std::filesystem::create_symlink(f.dataDir, f.data / "out");
  const std::string root = f.assets->folder().root().string();
  // The identifier is put straight in front of the file name, so any slash has to be part of it:
  // "robocity/" gives robocity/ConsentS1.jpg, while "game_" gives game_ConsentS1.jpg. This test
  // does not write the latter, so a path is returned without the file having to exist.
  struct Case {
    std::string id;
    std::string path;  // "" when refused
    std::string why;
  };
  const Case cases[] = {
      {"robocity/", root + "/robocity/ConsentS1.jpg", ""},
      {"game_", root + "/game_ConsentS1.jpg", ""},
      {"", root + "/ConsentS1.jpg", ""},
      {"../robocity/", "", "has a '..' part"},
      {"robocity/../../", "", "has a '..' part"},
      {"..\\x/", "", "has a '..' part"},
      {"/etc/", "", "is an absolute path"},
      {"out/", "", "leads outside the data folder"},
      {"robo\ncity/", "", "has control characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    f.prefs->setString(keys::GameId, c.id);
    // One log serves all nine cases and the '..' reason recurs in three of them, so the checks
    // compare counts from before and after the call instead of totals.
    const int before = f.errorLines();
    const int said = c.why.empty() ? 0 : f.count(c.why);
    const auto p = ConsentFiles::path(*f.engine, "Owner", ConsentFiles::ConsentS1);
    EXPECT_EQ(p.value_or(""), c.path);
    EXPECT_EQ(f.errorLines() - before, c.path.empty() ? 1 : 0);
    if (!c.why.empty()) {
      EXPECT_EQ(f.count(c.why) - said, 1);
    }
    EXPECT_EQ(ConsentFiles::imageAddress(*f.engine, "Owner", ConsentFiles::ConsentS1),
              c.path.empty() ? "" : "file:///" + c.path);
  }
  f.android();
  f.prefs->setString(keys::GameId, "robocity/");
  EXPECT_EQ(ConsentFiles::imageAddress(*f.engine, "Owner", ConsentFiles::ConsentS2),
            std::string(platform::kPackageDataAddress) + "/robocity/ConsentS2.jpg");
}

TEST(GameId, LogsAndStoresItsIdentifierWhenCreated) {
  ConsentFixture f;
  auto o = f.object("GameId");
  // The field is set before the object is placed because placing it is what stores and logs the
  // identifier; the checks below run without stepping a frame.
  o->addComponent<game::GameId>().gameid = "robocity/";
  f.engine->place(std::move(o));
  EXPECT_EQ(f.prefs->getString(keys::GameId), "robocity/");
  EXPECT_EQ(f.logTexts().back(), "robocity/");
}

TEST(AdsConsentFirstController, FirstStartShowsTheConsentPanelOnceItsImageIsIn) {
  ConsentScreen s;
  s.shipFiles("robocity/");
  s.start();
  s.step();
  // The splash is hidden at once; the requests are carried out a frame later.
  EXPECT_FALSE(s.splash->activeSelf());
  EXPECT_FALSE(s.untick->activeSelf());
  s.step();
  EXPECT_TRUE(s.untick->activeSelf());
  EXPECT_FALSE(s.tick->activeSelf());
  // Each load kept the address it started with, though imagePath2 was reused.
  EXPECT_EQ(ConsentScreen::shownWidth(s.untick), 64);
  // The shipped images have different widths (64, 32 and 16), so a width shows which file ended up
  // on which panel. A width of 0 means no loaded image.
  EXPECT_EQ(ConsentScreen::shownWidth(s.tick), 32);
  EXPECT_EQ(ConsentScreen::shownWidth(s.splash), 16);
  const std::string dir = "file:///" + s.assets->folder().root().string() + "/robocity/";
  EXPECT_EQ(s.controller->imagePath1, dir + "ConsentS1.jpg");
  EXPECT_EQ(s.controller->imagePath2, dir + "ConsentS2.jpg");
  const platform::Sprite* sprite = s.untick->getComponent<platform::Image>()->sprite.get();
  EXPECT_EQ(sprite->pixelsPerUnit(), 128.0f);
  EXPECT_EQ(sprite->pivot(), platform::Vec2(0.5f, 0.5f));
  EXPECT_EQ(sprite->rect().width, 64);
  EXPECT_EQ(sprite->rect().height, 36);

  s.controller->On_tickbutton();
  EXPECT_TRUE(s.tick->activeSelf());
  s.controller->On_Untickbutton();
  EXPECT_FALSE(s.tick->activeSelf());
  s.controller->On_tickbutton();
  // Confirming from the ticked panel stores consent, hides both consent panels and brings the
  // splash back.
  s.controller->On_consentokbutton();
  EXPECT_EQ(s.prefs->getInt(keys::ConsentAd), 1);
  EXPECT_TRUE(s.splash->activeSelf());
  EXPECT_FALSE(s.untick->activeSelf());
  EXPECT_FALSE(s.tick->activeSelf());
  // The move to the menu is timed from the confirmation: it has not happened at 2.85 seconds and
  // has at 3.15.
  s.run(2.85);
  EXPECT_EQ(s.engine->scenes().activeName(), "Consent");
  s.run(0.3);
  EXPECT_EQ(s.engine->scenes().activeName(), "MainMenu3");
  EXPECT_EQ(s.count("filenotfound"), 0);
}

TEST(AdsConsentFirstController, StoredConsentShowsTheSplashAndMovesOnByItself) {
  ConsentScreen s;
  s.shipFiles("robocity/");
  // Consent has to be stored before the load for this start to skip the panels.
  s.prefs->setInt(keys::ConsentAd, 1);
  s.start();
  s.step(2);
  EXPECT_FALSE(s.untick->activeSelf());
  EXPECT_TRUE(s.splash->activeSelf());
  EXPECT_EQ(ConsentScreen::shownWidth(s.splash), 16);
  EXPECT_EQ(ConsentScreen::shownWidth(s.tick), 0);  // no consent image was asked for
  // Here the delay runs from the start of the scene, with no button pressed. Two frames plus 2.7
  // seconds fall short of it; two frames plus 3.0 seconds are past it.
  s.run(2.7);
  EXPECT_EQ(s.engine->scenes().activeName(), "Consent");
  s.run(0.3);
  EXPECT_EQ(s.engine->scenes().activeName(), "MainMenu3");
}

TEST(AdsConsentFirstController, ConsentGivenBeforeTheImageArrivesKeepsThePanelHidden) {
  ConsentScreen s;
  s.shipFiles("robocity/");
  s.start();
  s.step();
  // Pressed after the first frame, when the requests are made but not yet carried out.
  s.controller->On_consentokMainbutton();
  EXPECT_EQ(s.prefs->getInt(keys::ConsentAd), 1);
  s.step(2);
  EXPECT_FALSE(s.untick->activeSelf());
  // The width shows the image did arrive, so the panel stays hidden because of the consent and not
  // because a load is missing.
  EXPECT_EQ(ConsentScreen::shownWidth(s.untick), 64);
}

TEST(AdsConsentFirstController, WithdrawnConsentBringsTheScreenBackAtTheNextStart) {
  ConsentScreen s;
  s.shipFiles("robocity/");
  s.prefs->setInt(keys::ConsentAd, 1);
  s.start();
  s.step(2);
  s.controller->On_withdraw();
  EXPECT_EQ(s.prefs->getInt(keys::ConsentAd), 0);
  // The builder runs again and replaces the saved pointers, so the checks below read the new
  // panels. The identifier is still stored from start.
  s.loadNow("Consent");  // the next start
  s.step(2);
  EXPECT_TRUE(s.untick->activeSelf());
  EXPECT_FALSE(s.splash->activeSelf());
}

// A first consent image that cannot be shown (missing, refused path, not a JPEG) must not
// leave a first start on a blank screen: the panel shows its scene content.
TEST(AdsConsentFirstController, FailedFirstImageStillShowsTheConsentPanel) {
  struct Case {
    const char* what;
    std::string gameId;
    std::string consentS1;  // "" leaves it out
    const char* line;
  };
  const Case cases[] = {
      {"missing", "robocity/", "", "filenotfound no file"},
      {"refused", "../robocity/", "", "has a '..' part; ConsentS1.jpg is not read"},
      {"not a JPEG", "robocity/", "not a picture", "does not decode as an image"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConsentScreen s;
    s.shipFiles("robocity/");
    // The shipped image is removed first, so that a case either leaves it missing or puts its own
    // bytes in its place.
    std::filesystem::remove(s.data / "robocity/ConsentS1.jpg");
    if (!c.consentS1.empty()) s.write("robocity/ConsentS1.jpg", c.consentS1);
    s.start(c.gameId);
    s.step(2);
    EXPECT_TRUE(s.untick->activeSelf());
    // The panel is active but carries no loaded image.
    EXPECT_EQ(ConsentScreen::shownWidth(s.untick), 0);
    EXPECT_FALSE(s.splash->activeSelf());
    // The cause may be logged more than once, but the fallback line below must appear exactly once
    // per start.
    EXPECT_GE(s.count(c.line), 1);
    EXPECT_EQ(s.count("the first consent image did not load; the consent panel shows"), 1);
    // Consent can still be given on the fallback panel, so a failed image does not block the
    // player.
    s.controller->On_consentokbutton();
    EXPECT_EQ(s.prefs->getInt(keys::ConsentAd), 1);
  }
}

TEST(AdsConsentFirstController, OtherMissingImagesOnlyPrintFileNotFound) {
  ConsentScreen s;
  s.shipFiles("robocity/");
  std::filesystem::remove(s.data / "robocity/ConsentS2.jpg");
  std::filesystem::remove(s.data / "robocity/UserSplash.jpg");
  s.start();
  s.step(2);
  EXPECT_TRUE(s.untick->activeSelf());
  // One line for each of the two removed files. The first image did load, so the fallback line
  // must stay out.
  EXPECT_EQ(s.count("filenotfound no file"), 2);
  EXPECT_EQ(s.count("the first consent image did not load"), 0);
  EXPECT_EQ(ConsentScreen::shownWidth(s.tick), 0);
}

TEST(AdsConsentFirstController, AndroidRequestsTheImagesInsideThePackage) {
  ConsentScreen s;
  // The platform is switched before the scene loads, since it decides which addresses the
  // controller requests.
  s.android();
  s.shipFiles("robocity/");
  s.start();
  s.step(2);
  EXPECT_EQ(s.controller->imagePath1,
            std::string(platform::kPackageDataAddress) + "/robocity/ConsentS1.jpg");
  EXPECT_TRUE(s.untick->activeSelf());
  EXPECT_EQ(ConsentScreen::shownWidth(s.untick), 64);
}

}  // namespace
