/*
 * Holds the advert placement file and its parser to each other. The shipped file is compared with
 * the scene build list, one inline text checks how settings turn into typed values, and a table of
 * broken texts checks the error messages. Texts given to parseAdsConfig() come with a file name
 * that is never opened; it is there to prefix errors. loadAdsConfig() starts from a path instead,
 * so the path has to turn up in its error.
 */
#include "platform/packages/ads/ads_config.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/errors.h"

namespace platform::ads {
namespace {

namespace fs = std::filesystem;

// The environment variable wins when it is set. Otherwise the root is found by climbing from this
// source file: four parent_path() calls strip the file name, then ads, packages and tests. Moving
// the file to another depth means changing the number of calls.
fs::path sourceDir() {
  if (const char* dir = std::getenv("ROBOCITY_SOURCE_DIR")) return dir;
  return fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
}

TEST(AdsConfig, ShippedPlacementsCoverEveryScene) {
  const AdsConfig config = loadAdsConfig(sourceDir() / "assets/config/placements.json");
  // Order matters as much as content, because placement i is compared with scene i. This list
  // applies when there is no build.json; otherwise it is overwritten below.
  std::vector<std::string> scenes = {
      "Consent",  "MainMenu3", "vehicleSelection", "LevelSelection", "Mission1",
      "Mission2", "Mission3",  "The City 1",       "The City 3",     "SpinWheel"};
  // The build list is the truth once it exists.
  const fs::path build = sourceDir() / "assets/scenes/build.json";
  if (fs::exists(build)) {
    const auto j = nlohmann::json::parse(std::ifstream(build));
    // The build list may be a bare array or an object that holds the array under "scenes".
    const auto& list = j.is_object() && j.contains("scenes") ? j.at("scenes") : j;
    scenes = list.get<std::vector<std::string>>();
  }
  // Fatal on a mismatch, since the loop uses the scene index to reach into placements and would
  // run past the end of a shorter list.
  ASSERT_EQ(config.placements.size(), scenes.size());
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    const PlacementConfig& p = config.placements[i];
    SCOPED_TRACE(scenes[i]);
    EXPECT_EQ(p.scene, scenes[i]);
    EXPECT_TRUE(p.banner && p.interstitial && p.native && p.icon && p.rewarded);
  }
  // The two large banners: placement 1 top left, placement 0 top right.
  EXPECT_EQ(config.placements[1].banner->position, BannerPosition::TopLeft);
  EXPECT_EQ(config.placements[0].banner->position, BannerPosition::TopRight);
  // The rewards scene's videos come from placements 1 and 0 and must fill.
  EXPECT_EQ(config.placements[0].rewarded->fill, 1.0);
  EXPECT_EQ(config.placements[1].rewarded->fill, 1.0);
  // rateUsAddress() puts the application identifier in place of this token, so an address without
  // it could not lead to the game's own page.
  EXPECT_NE(config.rateUsAddress.find("{appId}"), std::string::npos);
}

TEST(AdsConfig, ReadsEveryFormatSetting) {
  const AdsConfig c = parseAdsConfig(R"({
    "seed": 9,
    "addresses": {"rateUs": "market://details?id={appId}", "moreApps": "market://search?q=pub:X"},
    "placements": [
      {"index": 0, "scene": "A",
       "banner": {"position": "bottomRight", "size": [300, 60], "fill": 0.25, "loadDelay": 1.5},
       "interstitial": {"style": "popup", "fill": false, "duration": 3},
       "native": {"fill": true}, "rewarded": {"loadDelay": 2, "duration": 12}},
      {"index": 1, "banner": {"size": "smart"}}
    ]})",
                                     "test.json");
  EXPECT_EQ(c.seed, 9u);
  EXPECT_EQ(c.moreAppsAddress, "market://search?q=pub:X");
  ASSERT_EQ(c.placements.size(), 2u);
  const PlacementConfig& a = c.placements[0];
  EXPECT_EQ(a.banner->position, BannerPosition::BottomRight);
  EXPECT_EQ(a.banner->size.width, 300.0f);
  EXPECT_EQ(a.banner->size.height, 60.0f);
  // Exact comparison works here because 0.25 and 1.5 have exact binary forms; a value such as 0.1
  // would depend on how it is rounded.
  EXPECT_EQ(a.banner->fill, 0.25);
  EXPECT_EQ(a.banner->loadDelay, 1.5);
  EXPECT_EQ(a.interstitial->style, InterstitialStyle::Popup);
  // A fill may be written as a boolean as well as a number: false reads as 0 and, for the native
  // advert below, true reads as 1.
  EXPECT_EQ(a.interstitial->fill, 0.0);
  EXPECT_EQ(a.interstitial->duration, 3.0);
  EXPECT_EQ(a.native->fill, 1.0);
  // A format left out of a placement stays an empty optional, which is different from one that is
  // present with a fill of 0.
  EXPECT_FALSE(a.icon);
  EXPECT_EQ(a.rewarded->duration, 12.0);
  EXPECT_EQ(c.placements[1].banner->size.width, 0.0f);  // spans the screen
  EXPECT_FALSE(c.placements[1].rewarded);
}

TEST(AdsConfig, MalformedFilesAreClearErrors) {
  struct Case {
    const char* text;
    const char* expected;  // part of the message after "bad.json: "
  };
  const Case cases[] = {
      {R"({"placements": [)", "not valid JSON"},
      {R"([])", "expected an object"},
      {R"({"seed": 1})", "placements: missing key"},
      {R"({"placements": []})", "placements: expected a list of placements"},
      {R"({"placements": [{"index": 0}], "extra": 1})", "extra: unknown key"},
      {R"({"placements": [{"index": 0, "baner": {}}]})", "placements[0].baner: unknown key"},
      {R"({"placements": [{"scene": "A"}]})", "placements[0].index: missing key"},
      {R"({"placements": [{"index": 0}, {"index": 2}]})", "placements[1].index: expected 1"},
      {R"({"placements": [{"index": 0, "banner": {"fill": 1.5}}]})",
       "placements[0].banner.fill: expected a number from 0 to 1"},
      {R"({"placements": [{"index": 0, "banner": {"fill": "yes"}}]})",
       "placements[0].banner.fill: expected a probability"},
      {R"({"placements": [{"index": 0, "banner": {"position": "left"}}]})",
       "placements[0].banner.position: expected one of top, bottom"},
      {R"({"placements": [{"index": 0, "banner": {"size": [0, 0]}}]})",
       "placements[0].banner.size: expected smart"},
      {R"({"placements": [{"index": 0, "rewarded": {"loadDelay": -1}}]})",
       "placements[0].rewarded.loadDelay: expected a number from 0 to 3600"},
      {R"({"placements": [{"index": 0, "icon": {"duration": 3}}]})",
       "placements[0].icon.duration: unknown key"},
      {R"({"placements": [{"index": 0, "native": 1}]})",
       "placements[0].native: expected an object"},
      {R"({"seed": -4, "placements": [{"index": 0}]})", "seed: expected a whole number"},
  };
  // Each text is expected to raise, and the message must give the JSON path of the offending
  // value, list index included, as in placements[1].index. ADD_FAILURE lets the remaining cases
  // run after one fails.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      parseAdsConfig(c.text, "bad.json");
      ADD_FAILURE() << "accepted";
    } catch (const PlatformError& e) {
      const std::string message = e.what();
      // Searching backwards from position 0 can match at the very start and nowhere else, so this
      // is a test for the prefix.
      EXPECT_EQ(message.rfind("bad.json: ", 0), 0u) << message;
      EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
  }
}

TEST(AdsConfig, AMissingFileNamesThePath) {
  // The parent directory is absent too, so the open fails whatever else the temporary directory
  // holds.
  const fs::path missing = fs::temp_directory_path() / "rc_no_such_dir" / "placements.json";
  try {
    loadAdsConfig(missing);
    FAIL() << "accepted";
  } catch (const PlatformError& e) {
    EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace platform::ads
