#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "game/rewards/rewards_fixture.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics2d.h"
#include "rewards/MiniGame_Controller.h"
#include "rewards/MiniGamesAds.h"
#include "rewards/PrioritiesWheel.h"
#include "rewards/PrizeWheel.h"
#include "rewards/Spin_wheel_1.h"
#include "rewards/TryManager.h"

// One wheel of four tagged sectors on the 2D physics and its pointer on top. Sectors are
// wedges of the wheel's disc; `overlapping` makes each one the whole disc instead, so the
// pointer touches every sector at once, as a stop on a border touches two.
struct Wheel {
  platform::SceneObject* disc = nullptr;
  platform::prizewheel::MiniGameWheel* wheel = nullptr;
  std::vector<platform::PolygonCollider2D*> sectors;
  platform::SceneObject* pointer = nullptr;

  template <class WheelType>
  static Wheel make(platform::Engine& e, const std::string& name, float x,
                    const std::vector<std::string>& tags, bool overlapping = false) {
    Wheel w;
    w.disc = &e.createObject(name);
    w.disc->transform().setLocalPosition({x, 0.0f, 0.0f});
    auto& wheel = w.disc->addComponent<WheelType>();
    wheel.segments = tags;
    wheel.turningTime = 2.0f;
    w.wheel = &wheel;
    const int n = static_cast<int>(tags.size());
    for (int k = 0; k < n; ++k) {
      platform::SceneObject& s = e.createObject("Sector" + std::to_string(k), w.disc);
      s.tag = tags[static_cast<std::size_t>(k)];
      s.setActive(false);
      auto& c = s.addComponent<platform::PolygonCollider2D>();
      c.points.clear();
      c.points.push_back({0.0f, 0.0f, 0.0f});
      const float from = overlapping ? 0.0f : 360.0f * k / n;
      const float to = overlapping ? 359.0f : 360.0f * (k + 1) / n;
      for (int j = 0; j <= 8; ++j) {
        const float a = (from + (to - from) * j / 8.0f) * 3.14159265f / 180.0f;
        c.points.push_back({-std::sin(a) * 2.0f, std::cos(a) * 2.0f, 0.0f});
      }
      s.setActive(true);
      w.sectors.push_back(&c);
    }
    w.pointer = &e.createObject(name + "Pointer");
    w.pointer->setActive(false);
    w.pointer->transform().setLocalPosition({x, 1.7f, 0.0f});
    auto& body = w.pointer->addComponent<platform::Rigidbody2D>();
    body.bodyType = platform::RigidbodyType2D::Kinematic;
    body.gravityScale = 0.0f;
    auto& box = w.pointer->addComponent<platform::BoxCollider2D>();
    box.size = {0.1f, 0.1f, 0.0f};
    box.isTrigger = true;
    return w;
  }

  game::SectorGate::Colliders colliders() const {
    game::SectorGate::Colliders out;
    for (auto* s : sectors)
      out.emplace_back(s);
    return out;
  }
};

// A rewards scene with one prize wheel (mini-game `game`), its tries and the interstitial
// panel. The pointer's payout component is added by the test.
struct WheelFixture : WalletFixture {
  platform::Physics& physics =
      (platform::registerPhysicsTypes(types), platform::installPhysics(*engine));
  platform::SceneObject& triesObject = engine->createObject("Tries");
  game::TryManager& tries = triesObject.addComponent<game::TryManager>();
  platform::SceneObject& adsObject = engine->createObject("AdsCanvas");
  platform::SceneObject& loading = engine->createObject("Loading", &adsObject);
  platform::SceneObject& noTries = engine->createObject("NoTries");
  game::MiniGamesAds& ads = adsObject.addComponent<game::MiniGamesAds>();
  int game = 2;

  explicit WheelFixture(int game_, int coins = 10000, int tries_ = 50) : game(game_) {
    physics.setGravity2D({0.0f, 0.0f});
    ads.loadingPanal = &loading;
    tries.IntialTries = tries_;
    noTries.setActive(false);
    game::Coins_manager::MiniGamesIndex = 1;
    store(coins, 0, 0);
  }

  Wheel prizeWheel(const std::vector<std::string>& tags, bool overlapping = false, float x = 0.0f,
                   const std::string& name = "Wheel") {
    Wheel w = Wheel::make<game::PrizeWheel>(*engine, name, x, tags, overlapping);
    auto* pw = static_cast<game::PrizeWheel*>(w.wheel);
    pw->coll = w.colliders();
    pw->NoEnoughTries = &noTries;
    return w;
  }
  // Runs the first frame (the wallet loads) with mini-game `game`.
  void begin() {
    start();
    wallet.no = game;
  }
  // Puts payout component P on the wheel's pointer and lets it touch.
  template <class P>
  P& point(const Wheel& w) {
    P& p = w.pointer->addComponent<P>();
    w.pointer->setActive(true);
    return p;
  }
  game::PrizeWheel& spinner(const Wheel& w) { return *static_cast<game::PrizeWheel*>(w.wheel); }
  void run(double seconds) { engine->runFor(seconds, 1.0 / 60); }
  int spins() const { return display.SpinCount; }
};
