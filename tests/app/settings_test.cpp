// The desktop settings: changed on the main menu's panel, stored, applied at once to the
// sound buses, and read again at the next start.

#include <gtest/gtest.h>

#include "app/frontend/settings.h"
#include "app_fixture.h"
#include "platform/audio/audio.h"
#include "platform/packages/ads/ads_sdk.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

using platform::AudioBus;

TEST(Settings, ThePanelStoresAndAppliesAndTheNextStartReadsThem) {
  AppFixture first("settings");
  ASSERT_TRUE(first.install());
  auto* settings = first.engine->service<app::Settings>();
  ASSERT_NE(settings, nullptr);
  std::vector<bool> window;  // what the window was asked
  settings->onFullScreen = [&](bool on) { return window.push_back(on), true; };
  ASSERT_TRUE(first.engine->scenes().loadSceneNow("MainMenu3"));
  auto* panelObject = first.engine->findIncludingInactive("Canvas/SettingsPanel");
  ASSERT_NE(panelObject, nullptr);
  panelObject->setActive(true);
  auto* panel = panelObject->getComponent<app::SettingsPanel>();
  ASSERT_NE(panel, nullptr);
  for (int i = 0; i < 3; ++i)
    panel->MusicDown();
  panel->EffectsDown();
  for (int i = 0; i < 5; ++i)
    panel->EffectsUp();  // held at the top
  panel->EffectsDown();
  panel->ToggleFullScreen();
  // A dragged slider sets its volume too (in tenths, as the buttons do).
  auto* musicSlider =
      first.engine->find("Canvas/SettingsPanel/Music/Slider")->getComponent<platform::Slider>();
  musicSlider->setValue(0.33f);
  EXPECT_FLOAT_EQ(settings->musicVolume(), 0.3f);
  EXPECT_FLOAT_EQ(musicSlider->value(), 0.3f);
  panel->MusicUp();
  panel->MusicUp();
  panel->MusicUp();
  panel->MusicUp();

  auto* audio = first.engine->service<platform::Audio>();
  EXPECT_FLOAT_EQ(audio->busVolume(AudioBus::Music), 0.7f);
  EXPECT_FLOAT_EQ(audio->busVolume(AudioBus::Effects), 0.9f);
  EXPECT_EQ(window, std::vector<bool>{true});
  auto text = [&](const char* path) {
    return first.engine->find(path)->getComponent<platform::Text>()->text;
  };
  EXPECT_EQ(text("Canvas/SettingsPanel/Music/Value"), "70 %");
  EXPECT_EQ(text("Canvas/SettingsPanel/Effects/Value"), "90 %");
  EXPECT_EQ(text("Canvas/SettingsPanel/FullScreen/Label"), "Full screen: on");

  // A window that cannot go full screen leaves the setting as it was.
  settings->onFullScreen = [](bool) { return false; };
  panel->ToggleFullScreen();
  EXPECT_TRUE(settings->fullScreen());

  first.engine.reset();  // the store closes; the data directory stays until `first` goes
  AppFixture next("settings");
  next.options.dataDir = first.dataDir;
  ASSERT_TRUE(next.install());
  auto* again = next.engine->service<app::Settings>();
  EXPECT_FLOAT_EQ(again->musicVolume(), 0.7f);
  EXPECT_FLOAT_EQ(again->effectsVolume(), 0.9f);
  EXPECT_TRUE(again->fullScreen());
  EXPECT_FLOAT_EQ(next.engine->service<platform::Audio>()->busVolume(AudioBus::Music), 0.7f);
}

TEST(Settings, AFullScreenAdvertLowersTheSoundUntilItCloses) {
  AppFixture app("ducking");
  ASSERT_TRUE(app.install());
  auto& ads = platform::ads::adsSdk(*app.engine);
  auto* audio = app.engine->service<platform::Audio>();
  ads.initialize(false);
  for (int p = 0; p < 8; ++p)
    ads.loadRewardedVideo(p);
  app.frames(200);
  EXPECT_FALSE(audio->ducked());
  int ready = 0;
  while (ready < 8 && !ads.isRewardedVideoAvailable(ready))
    ++ready;
  ASSERT_LT(ready, 8) << "a rewarded video filled";
  ads.showRewardedVideo(ready);
  app.frames(2);
  ASSERT_TRUE(ads.fullScreen().has_value());
  EXPECT_TRUE(audio->ducked());
  EXPECT_FLOAT_EQ(audio->masterGain(), platform::Audio::kDuckGain);
  ads.closeFullScreen();
  app.frames(2);
  EXPECT_FALSE(audio->ducked());
}
