#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ads/VellumAds.h"
#include "game/game_fixture.h"
#include "platform/app/application.h"
#include "platform/packages/ads/ads_config.h"
#include "platform/packages/ads/ads_sdk.h"
#include "platform/ui/screen_rect.h"

// Scenes built by functions, by name.
struct AdsScenes : platform::SceneSource {
  using Builder = std::function<void(platform::Engine&, platform::BuiltScene&)>;
  std::map<std::string, Builder> scenes;
  bool build(platform::Engine& engine, const std::string& name, platform::BuiltScene& out,
             std::string&) override {
    if (auto it = scenes.find(name); it != scenes.end()) it->second(engine, out);
    return true;
  }
};

// Three placements that fill every format at once: loads take no time, so what was asked
// for is on screen after one frame. Placement 1's rewarded video plays 2 seconds.
inline constexpr const char* kAdsTestPlacements = R"({
  "seed": 5,
  "addresses": {"rateUs": "market://details?id={appId}", "moreApps": "https://example.org/apps"},
  "placements": [
    {"index": 0, "scene": "Consent",
     "banner": {"position": "topRight", "size": "large"},
     "interstitial": {"style": "static", "duration": 5},
     "native": {}, "icon": {}, "rewarded": {"duration": 2}},
    {"index": 1, "scene": "MainMenu3",
     "banner": {"position": "topLeft", "size": "large"},
     "interstitial": {"style": "static", "duration": 5},
     "native": {}, "icon": {}, "rewarded": {"duration": 2}},
    {"index": 2, "scene": "Third",
     "banner": {"position": "top", "size": "smart"},
     "interstitial": {"style": "static", "duration": 5},
     "native": {}, "icon": {}, "rewarded": {"duration": 2}}
  ]})";

// A game engine with the advert SDK, application services and scenes "Consent" (0),
// "MainMenu3" (1) and "Third" (2) that the test fills.
struct AdsFixture : GameFixture {
  AdsScenes scenes;
  platform::ads::AdsSdk* sdk = nullptr;
  platform::Application* app = nullptr;
  static constexpr double kDt = 0.1;

  explicit AdsFixture(const std::function<void(platform::ads::AdsConfig&)>& tweak = {}) {
    platform::ads::registerAdsTypes(types);
    auto config = platform::ads::parseAdsConfig(kAdsTestPlacements, "test placements");
    if (tweak) tweak(config);
    sdk = &platform::ads::installAdsSdk(*engine, std::move(config));
    app = &platform::installApplication(*engine);
    engine->scenes().setBuildList({"Consent", "MainMenu3", "Third"});
    engine->scenes().setSource(&scenes);
  }

  // A detached object.
  std::unique_ptr<platform::SceneObject> object(std::string name) {
    return std::make_unique<platform::SceneObject>(*engine, std::move(name));
  }
  // A detached object that carries the SDK's component and a facade.
  std::unique_ptr<platform::SceneObject> facadeObject(std::string name, bool consent = false) {
    auto o = object(std::move(name));
    o->addComponent<platform::ads::AdsSdkComponent>();
    o->addComponent<game::VellumAds>().userConsent = consent;
    return o;
  }
  // A detached panel with a screen rectangle.
  std::unique_ptr<platform::SceneObject> panel(std::string name) {
    auto o = object(std::move(name));
    o->addComponent<platform::ScreenRect>().size = {200.0f, 100.0f};
    return o;
  }
  // Sets what scene `name` holds.
  void scene(const std::string& name,
             std::function<std::vector<std::unique_ptr<platform::SceneObject>>()> roots) {
    scenes.scenes[name] = [roots](platform::Engine&, platform::BuiltScene& out) {
      out.roots = roots();
    };
  }
  // Loads a scene now, as at start-up, and runs one frame.
  void load(const std::string& name) {
    engine->scenes().loadSceneNow(name);
    step();
  }
  // Asks for a scene load and runs the frame that carries it out, and one more.
  void change(const std::string& name) {
    engine->scenes().loadScene(name);
    step();
    step();
  }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i)
      engine->step(kDt);
  }
  void run(double seconds) { engine->runFor(seconds, kDt); }

  int bannerPlacement() const { return sdk->banner() ? sdk->banner()->placement : -1; }
  // Captured lines from `from` on that match one of `wanted`, in order.
  std::vector<std::string> linesAmong(const std::vector<std::string>& wanted,
                                      std::size_t from = 0) const {
    std::vector<std::string> out;
    const auto all = logTexts();
    for (std::size_t i = from; i < all.size(); ++i)
      for (const auto& w : wanted)
        if (all[i] == w) out.push_back(all[i]);
    return out;
  }
  std::size_t lineCount() const { return engine->log().lines().size(); }
  int count(const std::string& text) const {
    int n = 0;
    for (const auto& l : logTexts())
      n += l == text;
    return n;
  }
  // Error-level lines.
  std::vector<std::string> errors() const {
    std::vector<std::string> out;
    for (const auto& l : engine->log().lines())
      if (l.level == platform::LogLevel::Error) out.push_back(l.text);
    return out;
  }
};
