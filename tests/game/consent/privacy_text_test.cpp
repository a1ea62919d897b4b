/*
 * Follows the privacy text from its sealed file to the labels that show it. Off Android the file
 * is read at once; on Android it is requested and arrives in a later frame. Privacy_PolicyUIText
 * keeps its check flag and result in static members, so panels in later scenes show what an
 * earlier one read instead of reading again. PrivacyTextGetter keeps a static text of its own and,
 * off Android, also loads the splash image. Tests must set up platform, files and preferences
 * before the scene loads or the getter is called.
 */
#include <gtest/gtest.h>

#include "consent/PrivacyTextGetter.h"
#include "consent/Privacy_PolicyUIText.h"
#include "game/consent/consent_fixture.h"

namespace {

using game::Privacy_PolicyUIText;
using game::PrivacyTextGetter;
using platform::SceneObject;
using platform::Text;
namespace keys = game::keys;

// The word "robocity." with its full stop matters: a test below searches the log for it to prove
// that no policy text leaks.
const std::string kPolicy = "Privacy policy of robocity.\nWe keep your progress on this device.";

// Scenes whose one privacy panel has two labels; `labels[scene]` are the last built ones.
struct PrivacyPanels : ConsentFixture {
  // Borrowed pointers, good only while the scene they belong to is loaded.
  std::map<std::string, std::vector<Text*>> labels;

  PrivacyPanels() {
    // All four scenes get the same panel, so differences between them come from the scene name.
    // "Consent" is the first scene; the others stand for later ones.
    for (const char* name : {"Consent", "MainMenu3", "Later", "Later2"})
      scenes.roots[name] = [this, name] {
        std::vector<std::unique_ptr<SceneObject>> roots;
        auto panel = object("PrivacyPanel");
        auto& ui = panel->addComponent<Privacy_PolicyUIText>();
        // A scene may be built more than once, and the pointers of the earlier build must not
        // linger.
        labels[name].clear();
        for (const char* l : {"Text", "Text2"}) {
          auto label = object(l);
          auto& t = label->addComponent<Text>();
          t.text = "scene text";
          ui.privacyUI.push_back(&t);
          labels[name].push_back(&t);
          panel->addChild(std::move(label));
        }
        roots.push_back(std::move(panel));
        return roots;
      };
    prefs->setString(keys::GameId, "robocity/");
  }
  // A scene that was never built yields an empty list, because operator[] creates the missing
  // entry.
  std::vector<std::string> shown(const std::string& scene) {
    std::vector<std::string> out;
    for (Text* t : labels[scene])
      out.push_back(t->text);
    return out;
  }
  void show(const std::string& scene) {
    // This only asks for the change; the frames after it let the scene switch and its panel run.
    engine->scenes().loadScene(scene);
    step(2);
  }
};

using Texts = std::vector<std::string>;

TEST(Privacy_PolicyUIText, FirstSceneLoadsOnlyWhileConsentIsMissing) {
  for (int consent : {0, 1}) {
    SCOPED_TRACE(consent);
    PrivacyPanels p;
    p.shipFiles("robocity/", kPolicy);
    p.prefs->setInt(keys::ConsentAd, consent);
    p.loadNow("Consent");
    p.step();
    // The flag records that a load was started. With consent stored, the first scene starts none
    // and the labels keep their scene text.
    EXPECT_EQ(Privacy_PolicyUIText::check, consent == 0);
    const Texts want = consent == 0 ? Texts{kPolicy, kPolicy} : Texts{"scene text", "scene text"};
    EXPECT_EQ(p.shown("Consent"), want);
    // A panel of the first scene shows nothing kept: it only ever loads.
    Privacy_PolicyUIText::result = "kept";
    // A second load would show the policy and a reused result would show "kept"; the scene text
    // proves that neither happens.
    p.loadNow("Consent");
    p.step();
    EXPECT_EQ(p.shown("Consent")[0], "scene text");
  }
}

TEST(Privacy_PolicyUIText, LaterPanelsShowTheTextReadOnce) {
  PrivacyPanels p;
  p.shipFiles("robocity/", kPolicy);
  // With consent stored the first scene does not load the text, so the main menu's panel is the
  // first to read it.
  p.prefs->setInt(keys::ConsentAd, 1);
  p.loadNow("Consent");
  p.step();
  p.show("MainMenu3");
  EXPECT_EQ(p.shown("MainMenu3"), (Texts{kPolicy, kPolicy}));
  EXPECT_EQ(p.engine->findObjectOfType<Privacy_PolicyUIText>()->filePath,
            p.assets->folder().root().string() + "/robocity/UserContent.txt");
  // Gone from the folder, the text still reaches the next panel: it is not read again.
  std::filesystem::remove(p.data / "robocity/UserContent.txt");
  p.show("Later");
  EXPECT_EQ(p.shown("Later"), (Texts{kPolicy, kPolicy}));
  // Reading again would have logged the missing file, so a count of 0 confirms that the kept text
  // was used.
  EXPECT_EQ(p.count("filenotfound"), 0);
}

TEST(Privacy_PolicyUIText, AndroidRequestsTheTextAndALaterPanelShowsWhatIsThereThen) {
  PrivacyPanels p;
  p.android();
  p.shipFiles("robocity/", kPolicy);
  p.prefs->setInt(keys::ConsentAd, 1);
  p.loadNow("MainMenu3");
  p.step();  // first run: the request is made
  // The flag is set when the request is made, not when the text arrives, as the unchanged label on
  // the next line shows.
  EXPECT_TRUE(Privacy_PolicyUIText::check);
  EXPECT_EQ(p.shown("MainMenu3")[0], "scene text");
  p.step();  // carried out, deciphered, shown
  EXPECT_EQ(p.shown("MainMenu3"), (Texts{kPolicy, kPolicy}));

  // A panel that runs while the request is still under way shows the result of that
  // moment: empty. (Here the scene goes in the frame of the request, which goes with it.)
  PrivacyPanels q;
  // Constructing q resets the process-wide flags, so the text that p loaded does not show up in
  // this second half.
  q.android();
  q.shipFiles("robocity/", kPolicy);
  q.loadNow("MainMenu3");
  q.engine->scenes().loadScene("Later");
  q.step(3);
  EXPECT_TRUE(Privacy_PolicyUIText::check);
  // The later panel finds the flag already set, so it makes no request and copies the result as it
  // stands, replacing its scene text with nothing.
  EXPECT_EQ(q.shown("Later"), (Texts{"", ""}));
}

TEST(Privacy_PolicyUIText, MissingTextLeavesTheLabelsAndIsNotRetried) {
  for (bool android : {false, true}) {
    SCOPED_TRACE(android);
    PrivacyPanels p;
    if (android) p.android();
    p.loadNow("MainMenu3");
    p.step(2);
    EXPECT_EQ(p.count("filenotfound no file"), 1);
    EXPECT_EQ(p.shown("MainMenu3")[0], "scene text");
    // Supplying the file now changes nothing: the first attempt counts as the only one. The later
    // panel shows the empty result, whereas the panel that failed kept its scene text.
    p.shipFiles("robocity/", kPolicy);
    p.show("Later");
    EXPECT_EQ(p.count("filenotfound"), 1);
    EXPECT_EQ(p.shown("Later")[0], "");
  }
}

// A text that does not decode or decipher: the labels show "", and one error line says
// why without giving away the pass phrase or any of the text.
TEST(Privacy_PolicyUIText, UndecipherableTextShowsEmptyAndSaysWhy) {
  const std::string good = ConsentFixture::sealed(kPolicy);
  struct Case {
    const char* what;
    std::string file;
    const char* why;
  };
  // Sixty characters of Base64 decode to 45 bytes, fewer than the 64 that the salt and IV need.
  const Case cases[] = {
      {"wrong pass phrase", ConsentFixture::sealed(kPolicy, "Zz9Zz9Zz9Zz9Zz9Z"), "bad padding"},
      {"bad Base64", "@@" + good, "not Base64"},
      {"truncated", good.substr(0, 60), "too short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrivacyPanels p;
    p.write("robocity/UserContent.txt", c.file);
    p.loadNow("MainMenu3");
    p.step();
    // Unlike a missing file, which leaves the scene text alone, a file that cannot be deciphered
    // blanks the labels.
    EXPECT_EQ(p.shown("MainMenu3"), (Texts{"", ""}));
    EXPECT_EQ(p.errorLines(), 1);
    EXPECT_EQ(p.count(std::string("Privacy_PolicyUIText: the privacy text cannot be deciphered: ") +
                      c.why),
              1);
    // The log may name paths such as "robocity/UserContent.txt", which is why the search text ends
    // in a full stop and not just in the name.
    for (const auto& line : p.logTexts()) {
      EXPECT_EQ(line.find(ConsentFixture::kPass), std::string::npos);
      EXPECT_EQ(line.find("robocity."), std::string::npos);
    }
  }
}

TEST(Privacy_PolicyUIText, ButtonsOfThePanel) {
  PrivacyPanels p;
  p.shipFiles("robocity/", kPolicy);
  p.loadNow("MainMenu3");
  p.step();
  auto* ui = p.engine->findObjectOfType<Privacy_PolicyUIText>();
  // Noted beforehand to show that OnPrivacyClick logs nothing at all.
  const auto lines = p.engine->log().lineCount();
  ui->OnPrivacyClick();
  EXPECT_EQ(p.engine->log().lineCount(), lines);
  ui->PrivacyEnd();
  EXPECT_EQ(p.logTexts().back(), "PrivacyEnd");
}

struct Getter : ConsentFixture {
  SceneObject* splash = nullptr;
  PrivacyTextGetter* getter = nullptr;
  Getter() {
    auto s = imagePanel("LoadingSplash", true);
    // The raw pointers are taken before the objects are handed to the engine, which owns them from
    // then on.
    splash = s.get();
    auto o = object("Getter");
    getter = &o->addComponent<PrivacyTextGetter>();
    getter->G_loadingsplash = splash;
    engine->place(std::move(s));
    engine->place(std::move(o));
    prefs->setString(keys::GameId, "robocity/");
  }
};

TEST(PrivacyTextGetter, ReadsTheTextAndLoadsTheSplashOffAndroid) {
  Getter g;
  g.shipFiles("robocity/", kPolicy);
  g.getter->onloadprivacycontent();
  EXPECT_EQ(PrivacyTextGetter::privacy_Content, kPolicy);  // at once
  const std::string root = g.assets->folder().root().string();
  EXPECT_EQ(g.getter->filePath, root + "/robocity/UserContent.txt");
  EXPECT_EQ(g.getter->imagePath, "file:///" + root + "/robocity/UserSplash.jpg");
  // The text is there on return, but the image is only requested and needs a frame to arrive.
  g.step();
  EXPECT_EQ(ConsentFixture::shownWidth(g.splash), 16);
  // Rules out null first; otherwise the next check could pass with both sprites missing.
  ASSERT_NE(g.getter->tempaddsprite.get(), nullptr);
  EXPECT_EQ(g.getter->tempaddsprite.get(), g.splash->getComponent<platform::Image>()->sprite.get());
}

TEST(PrivacyTextGetter, OnAndroidRequestsTheTextAndLoadsNoImage) {
  Getter g;
  g.android();
  g.shipFiles("robocity/", kPolicy);
  g.getter->onloadprivacycontent();
  EXPECT_EQ(PrivacyTextGetter::privacy_Content, "");
  g.step(2);
  EXPECT_EQ(PrivacyTextGetter::privacy_Content, kPolicy);
  // The splash file is shipped here too, so a width of 0 means it was not loaded, not that it was
  // absent.
  EXPECT_EQ(ConsentFixture::shownWidth(g.splash), 0);
  EXPECT_EQ(g.getter->tempaddsprite.get(), nullptr);
}

}  // namespace
