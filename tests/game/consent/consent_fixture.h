#pragma once

#include <turbojpeg.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "consent/AGameUtils.h"
#include "consent/PrivacyCipher.h"
#include "game/game_fixture.h"
#include "platform/app/application.h"
#include "platform/assets/assets.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "state/PrefKeys.h"

// A game engine with a scratch data folder, the application services, the privacy pass
// phrase and scenes built by functions: "Consent" (0), "MainMenu3" (1), "Later" (2) and
// "Later2" (3).
struct ConsentFixture : GameFixture {
  static constexpr const char* kPass = "Qx7Lm2Vt9Rb4Kp8Z";
  static constexpr double kDt = 0.1;

  struct Scenes : platform::SceneSource {
    std::map<std::string, std::function<std::vector<std::unique_ptr<platform::SceneObject>>()>>
        roots;
    bool build(platform::Engine&, const std::string& name, platform::BuiltScene& out,
               std::string&) override {
      if (auto it = roots.find(name); it != roots.end()) out.roots = it->second();
      return true;
    }
  } scenes;
  std::filesystem::path data;
  platform::Assets* assets = nullptr;
  platform::Application* app = nullptr;

  ConsentFixture() {
    data = dataDir / "data";
    std::filesystem::create_directories(data);
    assets = &platform::installAssets(*engine, data);
    app = &platform::installApplication(*engine);
    engine->addService<game::PrivacyPassPhrase>(kPass);
    engine->scenes().setBuildList({"Consent", "MainMenu3", "Later", "Later2"});
    engine->scenes().setSource(&scenes);
  }

  void android() {
    app->setPlatform(platform::Platform::Android);
    assets->setPackaged(true);
  }

  // A JPEG of one colour, `w` x `h`.
  static std::string jpeg(int w, int h, unsigned char shade) {
    std::vector<unsigned char> px(static_cast<std::size_t>(w * h * 3), shade);
    tjhandle t = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    tjCompress2(t, px.data(), w, 0, h, TJPF_RGB, &out, &size, TJSAMP_444, 90, 0);
    std::string bytes(reinterpret_cast<char*>(out), size);
    tjFree(out);
    tjDestroy(t);
    return bytes;
  }
  void write(const std::string& relative, const std::string& content) {
    const auto file = data / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
  }
  static std::string sealed(const std::string& text, const std::string& pass = kPass) {
    std::array<std::uint8_t, 32> salt{}, iv{};
    salt.fill(7);
    iv.fill(9);
    return game::PrivacyCipher::seal(text, pass, salt, iv);
  }
  // The three images (of widths 64, 32 and 16, so each can be told by its texture) and the
  // privacy text, under `prefix`.
  void shipFiles(const std::string& prefix, const std::string& text = "Our privacy policy.") {
    write(prefix + "ConsentS1.jpg", jpeg(64, 36, 200));
    write(prefix + "ConsentS2.jpg", jpeg(32, 18, 120));
    write(prefix + "UserSplash.jpg", jpeg(16, 9, 40));
    write(prefix + "UserContent.txt", sealed(text));
  }

  std::unique_ptr<platform::SceneObject> object(std::string name) {
    return std::make_unique<platform::SceneObject>(*engine, std::move(name));
  }
  // A panel whose image component is off until an image is loaded into it.
  std::unique_ptr<platform::SceneObject> imagePanel(std::string name, bool active) {
    auto o = object(std::move(name));
    o->addComponent<platform::Image>().setEnabled(false);
    o->setActive(active);
    return o;
  }

  void loadNow(const std::string& name) { engine->scenes().loadSceneNow(name); }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i)
      engine->step(kDt);
  }
  void run(double seconds) { engine->runFor(seconds, kDt); }

  // Width of the texture an object's image shows, or 0 for none or a disabled image.
  static int shownWidth(const platform::SceneObject* o) {
    auto* image = o ? o->getComponent<platform::Image>() : nullptr;
    if (!image || !image->enabled() || !image->sprite.get()) return 0;
    auto* texture = image->sprite.get()->texture();
    return texture ? texture->width() : 0;
  }
  int count(std::string_view text) const {
    int n = 0;
    for (const auto& l : engine->log().lines())
      n += l.text.find(text) != std::string::npos;
    return n;
  }
  int errorLines() const {
    int n = 0;
    for (const auto& l : engine->log().lines())
      n += l.level == platform::LogLevel::Error;
    return n;
  }
};
