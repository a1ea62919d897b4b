/*
 * Exercises the weapon package on a real engine, advanced by hand in fixed frames so that fire
 * rates, reloads and flights can be counted exactly. The launcher tests run without physics and
 * look at what shoot() and reload() allow; the projectile tests add physics with zero gravity and
 * follow a round to its hit. Rounds take their settings from a template held in an inactive
 * branch, so a test changes the template before it fires. Damage arrives at a receiver that
 * records it, and the last test builds the same setup from scene JSON.
 */
#include <gtest/gtest.h>

#include "platform/particles/particles.h"
#include "platform/render/mesh_renderer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/packages/weapon/weapon.h"
#include "platform/physics/physics.h"
#include "platform/scene/engine.h"
#include "platform/scenefile/scene_file.h"

using namespace platform;
using namespace platform::weapon;

namespace {

constexpr double kDt = 1.0 / 60.0;

// A damage receiver as the game has them: a component that registers ApplyDamage.
struct Receiver : Component {
  // One entry per call, so comparing with a list such as {25} checks the amount and that the
  // damage came exactly once.
  std::vector<int> hits;
  void ApplyDamage(int damage) { hits.push_back(damage); }
  static void describe(TypeInfo<Receiver>& t) { t.op("ApplyDamage", &Receiver::ApplyDamage); }
};

// Owns the registry and the engine built on it. The registry is declared first and so is destroyed
// last, after the engine that was constructed from it.
struct Fixture {
  TypeRegistry types;
  std::unique_ptr<Engine> engine;
  SceneObject* bulletTemplate = nullptr;
  Projectile* bulletSettings = nullptr;

  // Pass false for tests that need no collisions. With physics on, gravity is zero, so a round
  // flies straight along +Z and its arrival can be worked out from speed and distance alone.
  explicit Fixture(bool withPhysics = true) {
    registerPhysicsTypes(types);
    registerWeaponTypes(types);
    types.add<Receiver>("Receiver");
    engine = std::make_unique<Engine>(types);
    engine->log().setSink({});
    // Captured messages are what log().contains() searches in the missing-template test; the empty
    // sink above keeps them out of the test output.
    engine->log().setCapture(true);
    if (withPhysics) {
      installPhysics(*engine).setGravity({0, 0, 0});
    }
    // The projectile template, kept out of play like a scene file's templates.
    SceneObject& holder = engine->createObject("templates");
    // Being inactive, this branch is passed over by the engine's searches, so the template's own
    // Projectile doesn't count as a round in flight and templates placed here aren't returned by
    // find().
    holder.setActive(false);
    bulletTemplate = &engine->createObject("bullet", &holder);
    bulletSettings = &bulletTemplate->addComponent<Projectile>();
  }

  WeaponLauncher& launcher(Vec3 at = {0, 0, 0}) {
    SceneObject& o = engine->createObject("launcher");
    o.transform().setPosition(at);
    auto& l = o.addComponent<WeaponLauncher>();
    // Every launcher shares the one template, so a change through bulletSettings affects whatever
    // is fired afterwards.
    l.projectile.object = bulletTemplate;
    return l;
  }
  // The box is centred on the position, so a target at z = 20 with size 2 is struck at its face, z
  // = 19. Without a size there is no collider: rounds fly past, and only a blast can reach the
  // receiver.
  Receiver& receiver(const char* name, Vec3 at, Vec3 boxSize = {0, 0, 0}) {
    SceneObject& o = engine->createObject(name);
    o.transform().setPosition(at);
    if (boxSize.x > 0) o.addComponent<BoxCollider>().setSize(boxSize);
    return o.addComponent<Receiver>();
  }
  std::size_t projectilesInFlight() const { return engine->findObjectsOfType<Projectile>().size(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i)
      engine->step(kDt);
  }
};

}  // namespace

// --- Launcher ----------------------------------------------------------------

TEST(WeaponLauncher, AHeldFireButtonFiresAtTheLaunchersOwnRate) {
  Fixture f(false);
  WeaponLauncher& gun = f.launcher();
  gun.fireInterval = 0.25f;
  gun.magazineSize = 0;  // endless: only the rate limits
  int fired = 0;
  // A shot on frame 1 and another every 15 frames gives frames 1, 16, 31 and 46; a fifth would be
  // due on frame 61, just past the loop.
  for (int i = 0; i < 60; ++i) {  // one second, asking every frame
    f.frames(1);
    fired += gun.shoot() ? 1 : 0;
  }
  EXPECT_EQ(fired, 4);
  EXPECT_EQ(gun.shotsFired(), 4);
  // With no physics there is nothing to hit, and the default lifetime outlasts this second, so all
  // four rounds are still there.
  EXPECT_EQ(f.projectilesInFlight(), 4u);
}

TEST(WeaponLauncher, RunsOutReloadsFromItsReserveAndThenStaysEmpty) {
  Fixture f(false);
  WeaponLauncher& gun = f.launcher();
  gun.fireInterval = 0.0f;
  gun.magazineSize = 3;
  gun.reserveAmmo = 4;
  gun.reloadTime = 1.0f;
  // Creation fills the magazine.
  SceneObject& fresh = f.engine->createObject("fresh");
  WeaponLauncher& other = fresh.addComponent<WeaponLauncher>();
  EXPECT_EQ(other.ammo, 10);

  // Steps a frame before each ask, so a burst also moves a running reload forward by as many
  // frames.
  auto burst = [&](int asks) {
    int fired = 0;
    for (int i = 0; i < asks; ++i) {
      f.frames(1);
      fired += gun.shoot() ? 1 : 0;
    }
    return fired;
  };
  // Creation had already loaded the default 10 rounds, and lowering magazineSize afterwards
  // doesn't take them out.
  gun.ammo = 3;
  EXPECT_EQ(burst(5), 3);  // the magazine runs dry and the reload starts at once
  EXPECT_TRUE(gun.reloading());
  EXPECT_EQ(gun.ammo, 0);
  // The last asks of the burst already ran on reload time, so this half second leaves it
  // unfinished and the next one carries it just past the full second.
  f.engine->runFor(0.5, kDt);
  EXPECT_FALSE(gun.shoot());
  f.engine->runFor(0.5, kDt);
  EXPECT_FALSE(gun.reloading());
  EXPECT_EQ(gun.ammo, 3);
  // Three of the four spare rounds went into the magazine.
  EXPECT_EQ(gun.reserveAmmo, 1);

  EXPECT_EQ(burst(4), 3);
  f.engine->runFor(1.0, kDt);
  EXPECT_EQ(gun.ammo, 1);  // only one spare round was left
  EXPECT_EQ(gun.reserveAmmo, 0);
  EXPECT_EQ(burst(3), 1);
  EXPECT_FALSE(gun.reload());
  f.engine->runFor(2.0, kDt);
  EXPECT_EQ(burst(3), 0);
  // 3 loaded plus 4 in reserve: refused asks are not counted, and no round is lost or gained
  // across the two reloads.
  EXPECT_EQ(gun.shotsFired(), 7);
}

TEST(WeaponLauncher, ManualReloadTopsUpAndAPauseHoldsIt) {
  Fixture f(false);
  WeaponLauncher& gun = f.launcher();
  gun.fireInterval = 0.0f;
  gun.magazineSize = 5;
  gun.ammo = 5;  // the magazine was filled at creation, with the default size
  gun.autoReload = false;
  gun.reloadTime = 1.0f;
  f.frames(1);
  ASSERT_TRUE(gun.shoot());
  ASSERT_TRUE(gun.reload());
  EXPECT_TRUE(gun.reloading());
  EXPECT_FALSE(gun.reload());  // one at a time
  // The reload runs on scaled time: three seconds of frames at scale 0 must not finish a
  // one-second reload, and it completes once the scale is back.
  f.engine->time().timeScale = 0.0f;
  f.engine->runFor(3.0, kDt);
  EXPECT_TRUE(gun.reloading());
  f.engine->time().timeScale = 1.0f;
  f.engine->runFor(1.0, kDt);
  EXPECT_EQ(gun.ammo, 5);
  EXPECT_FALSE(gun.reload());  // full
}

TEST(WeaponLauncher, WithoutAutoReloadAnEmptyMagazineJustStopsFiring) {
  Fixture f(false);
  WeaponLauncher& gun = f.launcher();
  gun.fireInterval = 0.0f;
  gun.magazineSize = 1;
  gun.ammo = 1;
  gun.autoReload = false;
  f.frames(1);
  EXPECT_TRUE(gun.shoot());
  f.engine->runFor(5.0, kDt);
  // The refused shot comes before the reloading() check on purpose: asking on an empty magazine
  // must not start a reload either.
  EXPECT_FALSE(gun.shoot());
  EXPECT_FALSE(gun.reloading());
}

TEST(WeaponLauncher, ADisabledOrHiddenLauncherDoesNotFire) {
  Fixture f(false);
  WeaponLauncher& gun = f.launcher();
  // With no interval between shots, a refusal below can only come from the disabled or inactive
  // state, not from the fire rate.
  gun.fireInterval = 0.0f;
  f.frames(1);
  gun.setEnabled(false);
  EXPECT_FALSE(gun.shoot());
  gun.setEnabled(true);
  gun.sceneObject().setActive(false);
  EXPECT_FALSE(gun.shoot());
  gun.sceneObject().setActive(true);
  EXPECT_TRUE(gun.shoot());
  EXPECT_EQ(gun.shotsFired(), 1);
}

TEST(WeaponLauncher, FiresFromItsMuzzleWithinTheSpreadCone) {
  Fixture f(false);
  WeaponLauncher& gun = f.launcher();
  SceneObject& muzzle = f.engine->createObject("muzzle");
  muzzle.transform().setPosition({1, 2, 3});
  // Turned to face +X while the launcher stays at the origin facing +Z, so a round that used the
  // launcher's own pose would fail both the position and the angle checks.
  muzzle.transform().setEulerAngles({0, 90, 0});
  gun.muzzle = &muzzle;
  gun.projectilesPerShot = 12;
  gun.spread = 10.0f;
  f.frames(1);
  ASSERT_TRUE(gun.shoot());
  EXPECT_EQ(gun.ammo, 9);  // one round for the whole volley
  const auto shots = f.engine->findObjectsOfType<Projectile>();
  ASSERT_EQ(shots.size(), 12u);
  float widest = 0.0f;
  for (Projectile* p : shots) {
    // Exact equality works because no frame has run since the shot, so the rounds haven't moved
    // yet.
    EXPECT_EQ(p->transform().position(), Vec3(1, 2, 3));
    const float cosAngle = glm::dot(p->transform().forward(), Vec3(1, 0, 0));
    // Rounding can push the dot product of two unit vectors slightly above 1, where acos returns
    // NaN; the clamp prevents that.
    const float angle = glm::degrees(std::acos(std::min(1.0f, cosAngle)));
    EXPECT_LE(angle, 10.0f + 1e-3f);
    widest = std::max(widest, angle);
  }
  EXPECT_GT(widest, 1.0f);  // the cone is used, not a single line
}

TEST(WeaponLauncher, AMissingTemplateIsReportedAndFiresNothing) {
  Fixture f(false);
  WeaponLauncher& gun = f.launcher();
  gun.projectile = TemplateRef{};
  f.frames(1);
  EXPECT_FALSE(gun.shoot());
  EXPECT_TRUE(f.engine->log().contains("no projectile template"));
}

// --- Projectiles ---------------------------------------------------------------

TEST(Projectile, ADirectHitCallsApplyDamageOnceWithItsDamage) {
  Fixture f;
  f.bulletSettings->speed = 100.0f;
  f.bulletSettings->damage = 25;
  Receiver& target = f.receiver("target", {0, 0, 20}, {2, 2, 2});
  Receiver& behind = f.receiver("behind", {0, 0, 30}, {2, 2, 2});
  WeaponLauncher& gun = f.launcher();
  f.frames(1);
  ASSERT_TRUE(gun.shoot());
  // At 100 units/s the round meets the first face after 0.19 s and would meet the second at 0.29
  // s, so an unhurt "behind" means the round ended at the first hit.
  f.engine->runFor(1.0, kDt);
  EXPECT_EQ(target.hits, std::vector<int>{25});
  EXPECT_TRUE(behind.hits.empty());
  EXPECT_EQ(f.projectilesInFlight(), 0u);
}

TEST(Projectile, AHitFlashesTheLooksOfWhatItHitsAndNothingElse) {
  Fixture f;
  registerRenderTypes(f.types);
  f.bulletSettings->speed = 100.0f;
  Receiver& target = f.receiver("target", {0, 0, 20}, {2, 2, 2});
  Receiver& other = f.receiver("other", {10, 0, 20}, {2, 2, 2});
  // The renderer sits on a child of the receiver's object, so the flash has to reach the looks
  // below what was hit.
  auto& look = f.engine->createObject("body", &target.sceneObject()).addComponent<MeshRenderer>();
  auto& otherLook = other.sceneObject().addComponent<MeshRenderer>();
  // Pure red has no green, so a rise in green shows the blend toward white.
  look.color = otherLook.color = Vec4(1, 0, 0, 1);
  WeaponLauncher& gun = f.launcher();
  f.frames(1);
  ASSERT_TRUE(gun.shoot());
  double hitAt = -1.0;
  // Steps frame by frame to catch the time of the hit, because the flash fades and a later sample
  // could miss it. The -1 marks "not hit yet".
  for (int i = 0; i < 60 && hitAt < 0.0; ++i) {
    f.frames(1);
    if (!target.hits.empty()) hitAt = f.engine->time().time;
  }
  ASSERT_GE(hitAt, 0.0);
  EXPECT_GT(look.drawnColor(hitAt).g, 0.5f) << "the child's look flashes toward white";
  EXPECT_EQ(otherLook.drawnColor(hitAt), otherLook.color);
  EXPECT_EQ(look.drawnColor(hitAt + kHitFlashSeconds), look.color) << "and fades back";
}

TEST(Projectile, ARoundLaysItsTrailIntoTheSharedPoolOnlyInAWindow) {
  for (bool window : {false, true}) {
    Fixture f;
    registerParticleTypes(f.types);
    if (window) installParticles(*f.engine);
    auto& pool = f.engine->createObject("Tracers").addComponent<ParticleEmitter>();
    // The pool makes nothing by itself, so each particle counted below was laid by the round. Ten
    // units at 0.5 spacing need about 20 of the 64 places, and the long lifetime keeps them alive
    // until the count.
    pool.emitting = false;
    pool.amount = 64;
    pool.lifetime = 10.0f;
    // Switched off and on after the fields are set, so the emitter is enabled with these values
    // and not those it was added with.
    pool.setEnabled(false);
    pool.setEnabled(true);
    f.bulletSettings->speed = 50.0f;
    f.bulletSettings->trail = &pool;
    f.bulletSettings->trailSpacing = 0.5f;
    WeaponLauncher& gun = f.launcher();
    f.frames(1);
    ASSERT_TRUE(gun.shoot());
    f.engine->runFor(0.2, kDt);  // 10 units of flight
    if (!window) {
      EXPECT_TRUE(pool.particles().empty()) << "no pool, no trail, headless";
      continue;
    }
    const auto rounds = f.engine->findObjectsOfType<Projectile>();
    ASSERT_EQ(rounds.size(), 1u);
    const float flown = rounds[0]->transform().position().z;
    ASSERT_GT(flown, 5.0f);
    EXPECT_NEAR(pool.liveCount(), flown / 0.5f, 1.0f) << "one particle per half unit of path";
    ParticleInstance out[64];
    const int n = pool.instances(out);
    ASSERT_GE(n, 2);
    EXPECT_NEAR(out[1].position.z - out[0].position.z, 0.5f, 1e-3) << "evenly along the path";
    EXPECT_EQ(f.engine->findObjectsOfType<ParticleEmitter>().size(), 1u) << "no emitter per shot";
  }
}

TEST(Projectile, NoSpeedPassesThroughAThinPlate) {
  // The plate's face is at z = 2: slow rounds step onto it exactly (0.2 units
  // per physics step at 10), fast ones jump 40 units per step.
  for (float speed : {10.0f, 25.0f, 100.0f, 2000.0f}) {
    SCOPED_TRACE(speed);
    Fixture f;
    f.bulletSettings->speed = speed;
    Receiver& plate = f.receiver("plate", {0, 0, 2.05f}, {4, 4, 0.1f});
    WeaponLauncher& gun = f.launcher();
    f.frames(1);
    ASSERT_TRUE(gun.shoot());
    f.engine->runFor(1.0, kDt);
    EXPECT_EQ(plate.hits, std::vector<int>{10});
    EXPECT_EQ(f.projectilesInFlight(), 0u);
  }
}

TEST(Projectile, ARoundWithItsOwnRigidBodyIsLaunchedByVelocityAndHits) {
  Fixture f;
  f.bulletSettings->speed = 60.0f;
  f.bulletTemplate->addComponent<SphereCollider>().setRadius(0.1f);
  f.bulletTemplate->addComponent<Rigidbody>().setUseGravity(false);
  Receiver& target = f.receiver("target", {0, 0, 15}, {2, 2, 2});
  WeaponLauncher& gun = f.launcher();
  f.frames(1);
  ASSERT_TRUE(gun.shoot());
  // Two frames last longer than one 0.02 s physics step, yet carry the round only about 2 units,
  // well short of the face at z = 14.
  f.frames(2);
  auto flying = f.engine->findObjectsOfType<Projectile>();
  ASSERT_EQ(flying.size(), 1u);
  EXPECT_NEAR(flying[0]->getComponent<Rigidbody>()->velocity().z, 60.0f, 1e-3);
  f.engine->runFor(1.0, kDt);
  EXPECT_EQ(target.hits, std::vector<int>{10});
  EXPECT_EQ(f.projectilesInFlight(), 0u);
}

TEST(Projectile, FliesThroughTheShootersSideAndDamagesTheReceiverAboveTheCollider) {
  Fixture f;
  f.bulletSettings->speed = 100.0f;
  f.bulletSettings->ignoreTag = "Player";
  Receiver& player = f.receiver("player", {0, 0, 3}, {2, 2, 2});
  // The player's box spans z = 2 to 4, right across the line of fire, so only the matching tag
  // lets the round through to the car.
  player.sceneObject().tag = "Player";
  // The enemy's collider sits on a child; its receiver on the car itself.
  SceneObject& car = f.engine->createObject("car");
  car.transform().setPosition({0, 0, 20});
  Receiver& carReceiver = car.addComponent<Receiver>();
  SceneObject& body = f.engine->createObject("body", &car);
  body.addComponent<BoxCollider>().setSize({3, 3, 3});
  WeaponLauncher& gun = f.launcher();
  f.frames(1);
  ASSERT_TRUE(gun.shoot());
  f.engine->runFor(1.0, kDt);
  EXPECT_TRUE(player.hits.empty());
  EXPECT_EQ(carReceiver.hits, std::vector<int>{10});
}

TEST(Projectile, ABlastDamagesEveryReceiverInRangeOnceAndNoneBeyond) {
  Fixture f;
  f.bulletSettings->speed = 100.0f;
  f.bulletSettings->damage = 40;
  f.bulletSettings->blastRadius = 5.0f;
  // A wall at z = 20 (its face at 19.5) takes the direct hit; three receivers
  // without colliders stand around the impact point (0, 0, 19.5).
  Receiver& wall = f.receiver("wall", {0, 0, 20}, {10, 10, 1});
  Receiver& near = f.receiver("near", {2, 0, 19.5f});
  Receiver& edge = f.receiver("edge", {0, 4.9f, 19.5f});
  // 7.5 units from the impact and so outside the radius. It stands on the flight path, but without
  // a collider it doesn't stop the round.
  Receiver& far = f.receiver("far", {0, 0, 12});
  WeaponLauncher& gun = f.launcher();
  f.frames(1);
  ASSERT_TRUE(gun.shoot());
  f.engine->runFor(1.0, kDt);
  EXPECT_EQ(wall.hits, std::vector<int>{40});
  EXPECT_EQ(near.hits, std::vector<int>{40});
  EXPECT_EQ(edge.hits, std::vector<int>{40});
  EXPECT_TRUE(far.hits.empty());
}

TEST(Projectile, ExpiresAfterItsLifetimeAndLeavesItsImpactEffectOnAHit) {
  Fixture f;
  f.bulletSettings->speed = 10.0f;
  f.bulletSettings->lifetime = 0.5f;
  // Placed beside the bullet template in the inactive branch, so find("spark") can only return a
  // spawned copy.
  SceneObject& fx = f.engine->createObject("spark", f.bulletTemplate->parent());
  f.bulletSettings->impactEffect.object = &fx;
  f.bulletSettings->impactEffectLifetime = 1.0f;
  WeaponLauncher& gun = f.launcher();
  gun.fireInterval = 0.0f;
  f.frames(1);
  ASSERT_TRUE(gun.shoot());
  // 0.45 s is just short of the 0.5 s lifetime, and the next 0.1 s takes the round past it.
  f.engine->runFor(0.45, kDt);
  EXPECT_EQ(f.projectilesInFlight(), 1u);
  f.engine->runFor(0.1, kDt);
  EXPECT_EQ(f.projectilesInFlight(), 0u);
  EXPECT_EQ(f.engine->find("spark"), nullptr);  // expired rounds leave no effect

  // Added only now, so the first round had nothing to hit. The face at z = 2 is reached after 0.2
  // s, well within the lifetime, and that is where the effect must appear.
  Receiver& target = f.receiver("target", {0, 0, 3}, {2, 2, 2});
  ASSERT_TRUE(gun.shoot());
  f.engine->runFor(0.4, kDt);
  EXPECT_EQ(target.hits.size(), 1u);
  EXPECT_EQ(f.projectilesInFlight(), 0u);
  SceneObject* spark = f.engine->find("spark");
  ASSERT_NE(spark, nullptr);
  EXPECT_NEAR(spark->transform().position().z, 2.0f, 1e-3);
  f.engine->runFor(1.0, kDt);
  EXPECT_EQ(f.engine->find("spark"), nullptr);
}

TEST(Projectile, PassesThroughTriggerVolumesAndHitsOnlyOnce) {
  Fixture f;
  f.bulletSettings->speed = 100.0f;
  SceneObject& zone = f.engine->createObject("zone");
  zone.transform().setPosition({0, 0, 10});
  // Stands in the line of fire with a receiver of its own, so a round that treated triggers as
  // solid would leave an entry there and never reach the target.
  zone.addComponent<BoxCollider>().setTrigger(true);
  zone.addComponent<Receiver>();
  Receiver& target = f.receiver("target", {0, 0, 20}, {2, 2, 2});
  WeaponLauncher& gun = f.launcher();
  f.frames(1);
  ASSERT_TRUE(gun.shoot());
  f.engine->runFor(1.0, kDt);
  EXPECT_TRUE(zone.getComponent<Receiver>()->hits.empty());
  EXPECT_EQ(target.hits.size(), 1u);

  // Calling hit again on a spent round changes nothing.
  SceneObject& probe = f.engine->createObject("probe");
  Projectile& p = probe.addComponent<Projectile>();
  EXPECT_TRUE(p.hit(target.sceneObject(), {0, 0, 19}));
  EXPECT_FALSE(p.hit(target.sceneObject(), {0, 0, 19}));
  // One hit from the fired round and one from the probe's first call; the refused second call
  // added nothing.
  EXPECT_EQ(target.hits.size(), 2u);
}

TEST(BlastDamage, ReachesReceiversByPositionAndSkipsFilteredOnes) {
  // No physics here: a blast measures distance to receiver positions and needs no colliders.
  Fixture f(false);
  Receiver& a = f.receiver("a", {1, 0, 0});
  Receiver& b = f.receiver("b", {0, 3, 0});
  b.sceneObject().tag = "Player";
  Receiver& c = f.receiver("c", {0, 0, 6});
  f.engine->createObject("notAReceiver").transform().setPosition({0, 0, 0});
  // Only a counts: b is within range at 3 units but carries the filtered tag, c is 6 units away,
  // and the object at the centre has no receiver.
  EXPECT_EQ(applyBlastDamage(*f.engine, {0, 0, 0}, 5.0f, 7, DamageFilter{"Player", nullptr}), 1);
  EXPECT_EQ(a.hits, std::vector<int>{7});
  EXPECT_TRUE(b.hits.empty());
  EXPECT_TRUE(c.hits.empty());
  // The direct target is damaged once even from outside the radius.
  EXPECT_EQ(applyBlastDamage(*f.engine, {0, 0, 0}, 5.0f, 2, {}, &c.sceneObject()), 3);
  // The count of three is a and b, since the empty filter no longer spares b's tag, plus c as the
  // direct target.
  EXPECT_EQ(c.hits, std::vector<int>{2});
  EXPECT_EQ(a.hits, (std::vector<int>{7, 2}));
}

// --- Scene files -----------------------------------------------------------------

TEST(WeaponTypes, ALauncherAndItsProjectileTemplateLoadFromASceneFile) {
  Fixture f;
  const char* scene = R"({
    "objects": [
      {"name": "gun", "components": [{"type": "WeaponLauncher", "fields": {
         "projectile": {"template": "Rocket"}, "fireInterval": 0.5, "magazineSize": 2,
         "reserveAmmo": 0}}]},
      {"name": "target", "transform": {"position": [0, 0, 10]}, "components": [
         {"type": "BoxCollider", "fields": {"size": [2, 2, 2]}}, {"type": "Receiver"}]}
    ],
    "templates": [
      {"name": "Rocket", "components": [{"type": "Projectile", "fields": {
         "speed": 50, "damage": 30, "blastRadius": 0, "ignoreTag": "Player"}}]}
    ]})";
  // Keeps the Rocket template that the gun refers to, so it has to stay alive for as long as the
  // gun fires.
  BuiltScene built;
  std::vector<SceneError> errors;
  ASSERT_TRUE(
      SceneFileLoader(*f.engine).build(nlohmann::json::parse(scene), "w.json", built, errors))
      << (errors.empty() ? "" : errors[0].text());
  f.engine->placeRoots(std::move(built.roots));  // the templates stay in `built`
  auto* gun = f.engine->find("gun")->getComponent<WeaponLauncher>();
  auto* target = f.engine->find("target")->getComponent<Receiver>();
  ASSERT_NE(gun, nullptr);
  // The magazine is filled after the file's fields are applied, so it holds 2 and not the default
  // 10.
  EXPECT_EQ(gun->ammo, 2);
  f.frames(1);
  int fired = 0;
  // Two seconds at a 0.5 s interval would leave time for about four shots, so stopping at two is
  // the magazine's limit and not the fire rate's. The rounds need under 0.2 s to reach the target,
  // so both land within the loop.
  for (int i = 0; i < 120; ++i) {
    fired += gun->shoot() ? 1 : 0;
    f.frames(1);
  }
  EXPECT_EQ(fired, 2);  // the magazine of two, with nothing to reload from
  EXPECT_EQ(target->hits, (std::vector<int>{30, 30}));
}
