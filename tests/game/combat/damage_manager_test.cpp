/*
 * Checks what a hit does to a DamageManager, depending on the tag of its object and the hit points
 * left. A player body that dies opens the mission dialog found through the tagged camera, while an
 * enemy spawns an effect and leaves play. The tests apply damage directly, then look at hit
 * points, log lines, live objects, sound counts and the hit marker. Outcomes that take time are
 * checked by running the engine to either side of the expected moment.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "combat/DamageManager.h"
#include "game/game_fixture.h"
#include "mission/GameDialogs_QN.h"
#include "platform/audio/audio_clip.h"
#include "platform/packages/minimap/minimap.h"

using game::DamageManager;
using platform::SceneObject;

namespace {

struct DamageFixture : GameFixture {
  // Members initialise in declaration order after the base class, so the engine exists before the
  // camera, and the camera before the dialog component added to it.
  SceneObject& camera = engine->createObject("Main Camera");
  game::GameDialogs_QN& dialogs = camera.addComponent<game::GameDialogs_QN>();

  DamageFixture() { camera.tag = "MainCamera"; }

  DamageManager& target(const std::string& tag, int hp) {
    SceneObject& o = engine->createObject("target");
    o.tag = tag;
    auto& dm = o.addComponent<DamageManager>();
    dm.HP = hp;
    return dm;
  }
  platform::AudioClip& clip(const std::string& name) {
    std::string error;
    auto* a = engine->loadAsset(
        platform::AssetKind::Sound, name,
        nlohmann::json::parse(R"({"wave": "sine", "freq": 440, "length": 0.1})"), error);
    EXPECT_NE(a, nullptr) << error;
    return *static_cast<platform::AudioClip*>(a);
  }
};

}  // namespace

TEST(DamageManager, PlayerBodyDiesOnceAndFailsTheMission) {
  DamageFixture f;
  auto& body = f.target("Player", 5);
  body.ApplyDamage(10);
  // Hit points are not clamped at zero: 5 - 10 gives -5, and that negative value is what makes the
  // next hit have no effect.
  EXPECT_EQ(body.HP, -5);
  EXPECT_TRUE(f.dialogs.diaCalled);
  // Negative hit points ignore every further hit.
  body.ApplyDamage(10);
  EXPECT_EQ(body.HP, -5);
  const auto lines = f.logTexts();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "misionfail"), 1);
}

TEST(DamageManager, ZeroHitPointsDieOnceThenGoNegativeWithoutASecondDeath) {
  DamageFixture f;
  auto& body = f.target("Player", 10);
  body.ApplyDamage(10);
  EXPECT_EQ(body.HP, 0);
  // At exactly zero the next hit is still subtracted (0 - 3 = -3), so the sign of HP cannot
  // prevent a second death here. The flag is already false by then, and the failure line is still
  // logged once.
  EXPECT_FALSE(body.checkonetime);
  body.ApplyDamage(3);
  EXPECT_EQ(body.HP, -3);
  const auto lines = f.logTexts();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "misionfail"), 1);
}

TEST(DamageManager, EnemyDeathSpawnsEffectDeactivatesAndDestroysEffectLater) {
  DamageFixture f;
  auto& enemy = f.target("Enemy", 10);
  enemy.transform().setPosition({3, 0, 4});
  auto effect = std::make_unique<SceneObject>(*f.engine, "boom");
  SceneObject& effectTemplate = *effect;
  f.engine->place(std::move(effect));
  effectTemplate.setActive(false);
  enemy.Effect.object = &effectTemplate;
  // A Ref tests false once its object is destroyed, so it can be checked where a plain pointer
  // would dangle.
  platform::Ref<SceneObject> enemyObj(&enemy.sceneObject());

  enemy.ApplyDamage(20);
  EXPECT_FALSE(enemyObj->activeSelf());
  SceneObject* spawned = nullptr;
  // The spawned copy keeps the template's name, and the template is itself a root here, so the two
  // are told apart by address.
  for (const auto& r : f.engine->roots())
    if (r->name == "boom" && r.get() != &effectTemplate) spawned = r.get();
  ASSERT_NE(spawned, nullptr);
  EXPECT_FLOAT_EQ(spawned->transform().position().x, 3.0f);
  platform::Ref<SceneObject> spawnedRef(spawned);
  // The two runs bracket a lifetime of five seconds: the effect is alive at 4.9 s and gone at 5.2
  // s.
  f.engine->runFor(4.9, 0.1);
  EXPECT_TRUE(spawnedRef);
  f.engine->runFor(0.3, 0.1);
  EXPECT_FALSE(spawnedRef);
  EXPECT_TRUE(enemyObj);  // no map marker: deactivated, not destroyed
}

TEST(DamageManager, EnemyWithMapMarkerIsDestroyed) {
  DamageFixture f;
  auto& enemy = f.target("TrafficCar", 1);
  enemy.sceneObject().addComponent<platform::minimap::MapMarker>();
  platform::Ref<SceneObject> enemyObj(&enemy.sceneObject());
  // One point of damage on one hit point lands on exactly zero, which already counts as death.
  enemy.ApplyDamage(1);
  // Destruction is checked after a frame has run, not straight after the hit.
  f.engine->step(0.1);
  EXPECT_FALSE(enemyObj);
}

TEST(DamageManager, HitSoundPlaysOncePerHitAndAnEmptyListStillTakesDamage) {
  DamageFixture f;
  auto& withSound = f.target("Enemy", 100);
  auto& hit = f.clip("hit");
  withSound.HitSound = {platform::Ref<platform::AudioClip>(&hit)};
  withSound.ApplyDamage(1);
  withSound.ApplyDamage(1);
  EXPECT_EQ(f.audio->playCount(hit), 2u);
  auto& silent = f.target("Enemy", 100);
  silent.ApplyDamage(7);
  EXPECT_EQ(silent.HP, 93);
  EXPECT_EQ(f.audio->playCount(hit), 2u);
}

TEST(DamageManager, AHitOnAnEnemyFlashesTheHitMarkerAndOneOnThePlayerDoesNot) {
  DamageFixture f;
  auto& marker = f.engine->createObject("HitMarker").addComponent<platform::HitMarker>();
  auto& car = f.target("TrafficCar", 100);
  auto& turret = f.target("Enemy", 100);
  auto& body = f.target("Player", 100);
  // The player is hit first, while the marker is untouched, so a flash caused by that hit would
  // show as a non-zero count.
  body.ApplyDamage(5);
  EXPECT_EQ(marker.flashes(), 0);
  EXPECT_EQ(marker.strength(), 0.0f);
  car.ApplyDamage(5);
  turret.ApplyDamage(5);
  EXPECT_EQ(marker.flashes(), 2);
  EXPECT_EQ(marker.strength(), 1.0f);
  // It fades over its duration of game time.
  marker.duration = 0.5f;
  // A quarter second of the half-second duration leaves half the strength. The next step brings
  // the total to 0.55 s, past the end, where the strength is exactly zero.
  f.engine->step(0.25f);
  EXPECT_NEAR(marker.strength(), 0.5f, 0.02f);
  f.engine->step(0.3f);
  EXPECT_EQ(marker.strength(), 0.0f);
}
