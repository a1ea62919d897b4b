/*
 * Runs a hero's health through its bar display and its death, with sound and effect counted
 * separately. The fixture supplies a bar, a sound and an effect template but no audio source, so a
 * test adds one where it needs it. A first step lets the component start up; after that the tests
 * write the health directly and step again to see the reaction.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/game_fixture.h"
#include "mission/PlayerHealth.h"

using game::PlayerHealth;
using platform::SceneObject;

namespace {

struct HealthFixture : GameFixture {
  SceneObject& holder = engine->createObject("Templates");
  SceneObject& sparks = engine->createObject("Sparks", &holder);
  SceneObject& bar = engine->createObject("Bar");
  platform::Image& image = bar.addComponent<platform::Image>();
  SceneObject& object = engine->createObject("Hero");
  PlayerHealth& health = object.addComponent<PlayerHealth>();
  platform::AudioClip* boom = nullptr;

  HealthFixture() {
    // Keeps the effect template out of play; the copies made from it appear as roots.
    holder.setActive(false);
    std::string error;
    boom = static_cast<platform::AudioClip*>(engine->loadAsset(
        platform::AssetKind::Sound, "boom",
        nlohmann::json::parse(R"({"wave": "noise", "freq": 90, "length": 0.3})"), error));
    health.maxHealth = 50;
    health.healthProgress = &image;
    health.deathSound = boom;
    health.particles.object = &sparks;
    object.transform().setPosition({2, 0, 5});
  }
  // Looks at root objects only, so the template under its holder is not counted.
  int spawned() const {
    int n = 0;
    for (const auto& r : engine->roots())
      if (r->name == "Sparks") ++n;
    return n;
  }
};

}  // namespace

TEST(PlayerHealth, BarShowsHealthOutOfAHundred) {
  // The bar divides by 100 whatever the maximum is: 80 of 200 fills 0.8, not 0.4. The result is
  // held between 0 and 1, so 200 reads as full and -20 as empty.
  struct Case {
    float max;
    float now;
    float fill;
  } cases[] = {{50, 50, 0.5f}, {200, 200, 1.0f}, {200, 80, 0.8f}, {100, -20, 0.0f}};
  for (const auto& c : cases) {
    HealthFixture f;
    f.health.maxHealth = c.max;
    f.engine->step(0.1);
    // Written after the first step, so that start-up cannot replace it.
    f.health.currentHealth = c.now;
    f.engine->step(0.1);
    EXPECT_FLOAT_EQ(f.image.fillAmount(), c.fill) << c.max << " " << c.now;
  }
}

TEST(PlayerHealth, DeathPlaysTheSoundAndTheEffectOnceUsingItsOwnAudioSource) {
  HealthFixture f;
  auto& own = f.object.addComponent<platform::AudioSource>();
  own.playOnAwake = false;
  f.engine->step(0.1);
  // The test never assigns the source; the component finds the one on its own object.
  EXPECT_EQ(f.health.audioSource.get(), &own);
  EXPECT_TRUE(f.health.explode);
  f.health.currentHealth = 0;
  // Five steps at zero health, yet one sound and one effect: the flag that was true before the
  // death is cleared by it.
  f.engine->runFor(0.5, 0.1);
  EXPECT_EQ(f.audio->playCount(*f.boom), 1u);
  EXPECT_EQ(f.spawned(), 1);
  EXPECT_FALSE(f.health.explode);
  // The newest root is the copy, and it stands at the hero's z of 5.
  EXPECT_FLOAT_EQ(f.engine->roots().back()->transform().position().z, 5.0f);
}

TEST(PlayerHealth, UnsetSoundSourceOrEffectIsSkippedAndTheRestStillPlays) {
  {
    HealthFixture f;  // no audio source anywhere
    f.engine->step(0.1);
    f.health.currentHealth = 0;
    f.engine->step(0.1);
    EXPECT_EQ(f.spawned(), 1);
    EXPECT_FALSE(f.health.explode);
  }
  {
    HealthFixture f;
    auto& own = f.object.addComponent<platform::AudioSource>();
    own.playOnAwake = false;
    // Clears the template, so that only the sound is left to play.
    f.health.particles = {};
    f.engine->step(0.1);
    f.health.currentHealth = -5;
    f.engine->step(0.1);
    EXPECT_EQ(f.audio->playCount(*f.boom), 1u);
    EXPECT_EQ(f.spawned(), 0);
  }
}
