#include <cmath>
#include <functional>
#include <vector>

#include "physics_fixture.h"
#include "platform/reflect/type_info.h"

using namespace platform;
using physics_test::Contacts;
using physics_test::PhysicsTest;

namespace {

constexpr float kDt = 0.02f;

TEST_F(PhysicsTest, GravityActsOnlyOnBodiesThatUseIt) {
  SceneObject& falling = object("falling", {0, 10, 0});
  Rigidbody& fall = body(falling);
  sphere(falling, 0.5f);
  SceneObject& floating = object("floating", {5, 10, 0});
  Rigidbody& fl = body(floating, false);
  sphere(floating, 0.5f);

  steps(10);
  EXPECT_LT(falling.transform().position().y, 9.9f);
  EXPECT_NEAR(fall.velocity().y, -9.81f * 10 * kDt, 0.05f);
  EXPECT_EQ(floating.transform().position().y, 10.0f);
  EXPECT_EQ(fl.velocity(), Vec3(0.0f));

  // Switching the body to kinematic and back re-adds it to the world: its own
  // gravity setting must survive that.
  fl.setKinematic(true);
  steps(2);
  fl.setKinematic(false);
  steps(5);
  EXPECT_EQ(floating.transform().position().y, 10.0f);
  EXPECT_EQ(fl.velocity(), Vec3(0.0f));

  // Gravity off mid-fall: the body keeps its speed and stops accelerating.
  fall.setUseGravity(false);
  steps(1);
  const float speed = fall.velocity().y;
  steps(5);
  EXPECT_NEAR(fall.velocity().y, speed, 1e-4f);
  fl.setUseGravity(true);
  steps(5);
  EXPECT_LT(fl.velocity().y, -0.5f);
}

TEST_F(PhysicsTest, KinematicBodyStandsStillPushesAndFallsWhenReleased) {
  SceneObject& pusher = object("pusher", {0, 3, 0});
  Rigidbody& k = body(pusher);
  k.setKinematic(true);
  box(pusher, Vec3(1.0f));
  SceneObject& crate = object("crate", {1.6f, 3, 0});
  Rigidbody& c = body(crate, false);
  box(crate, Vec3(1.0f));
  auto& crateSeen = crate.addComponent<Contacts>();

  steps(10);
  EXPECT_EQ(pusher.transform().position(), Vec3(0, 3, 0));  // gravity does not move it
  EXPECT_EQ(k.velocity(), Vec3(0.0f));

  // Game code moves the kinematic body into the crate, which is pushed along.
  for (int i = 0; i < 30; ++i) {
    pusher.transform().translate({0.05f, 0, 0}, Space::World);
    steps(1);
  }
  EXPECT_NEAR(pusher.transform().position().x, 1.5f, 1e-4f);
  EXPECT_EQ(pusher.transform().position().y, 3.0f);
  EXPECT_NEAR(k.velocity().x, 2.5f, 0.05f);  // what its moves make it: 0.05 m a step of 0.02 s
  EXPECT_GT(crate.transform().position().x, 2.4f);
  EXPECT_GT(c.velocity().x, 0.5f);
  // The crate was struck at the pusher's speed: a kinematic body's contacts carry the
  // velocity its moves gave it (0.05 m a step of 0.02 s).
  ASSERT_FALSE(crateSeen.collisions.empty());
  EXPECT_NEAR(crateSeen.collisions[0].relativeVelocity.x, -2.5f, 0.05f);

  k.setKinematic(false);
  steps(10);
  EXPECT_LT(pusher.transform().position().y, 2.9f);
  EXPECT_LT(k.velocity().y, -1.0f);
}

TEST_F(PhysicsTest, ReleasedBodyStartsWhereItsObjectStands) {
  // Dynamic at A, kinematic while it goes to B, back at A in the frame it is released: the
  // body must start at A, not where its kinematic moves left it.
  SceneObject& o = object("lift", {0, 0, 0});
  Rigidbody& rb = body(o, false);
  box(o, Vec3(1.0f));
  steps(2);
  rb.setKinematic(true);
  steps(1);
  o.transform().setPosition({5, 0, 0});
  steps(2);
  o.transform().setPosition({0, 0, 0});
  rb.setKinematic(false);
  steps(2);
  EXPECT_EQ(o.transform().position(), Vec3(0.0f));
  const auto hit = physics.raycast({0, 10, 0}, {0, -1, 0}, 20.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->rigidbody.get(), &rb);
}

TEST_F(PhysicsTest, PushesAddToTheVelocityTheWorldGaveTheBody) {
  SceneObject& o = object("faller", {0, 100, 0});
  Rigidbody& rb = body(o);
  sphere(o, 0.5f);
  steps(10);
  const float falling = rb.velocity().y;
  ASSERT_LT(falling, -1.0f);
  rb.addForce({0, 1, 0}, ForceMode::VelocityChange);
  EXPECT_FLOAT_EQ(rb.velocity().y, falling + 1.0f);
  rb.setAngularVelocity({0, 2, 0});
  EXPECT_FLOAT_EQ(rb.velocity().y, falling + 1.0f);
  steps(1);
  EXPECT_NEAR(rb.velocity().y, falling + 1.0f - 9.81f * kDt, 1e-3f);
  EXPECT_NEAR(rb.angularVelocity().y, 2.0f, 0.1f);
}

TEST_F(PhysicsTest, TriggerReportsOneEntryPerPassToBothSides) {
  SceneObject& gate = object("gate", {0, 0, 0}, "Finish");
  box(gate, Vec3(2.0f), true);
  auto& gateSeen = gate.addComponent<Contacts>();
  SceneObject& ball = object("ball", {-3, 0, 0}, "Player");
  Rigidbody& rb = body(ball, false);
  sphere(ball, 0.5f);
  auto& ballSeen = ball.addComponent<Contacts>();
  rb.setVelocity({5, 0, 0});

  steps(60);  // 6 m: through the gate and out
  EXPECT_EQ(gateSeen.triggers, (std::vector<std::string>{"ball/Player"}));
  EXPECT_EQ(ballSeen.triggers, (std::vector<std::string>{"gate/Finish"}));
  EXPECT_TRUE(gateSeen.collisions.empty());
  // A trigger pushes nothing.
  EXPECT_NEAR(ball.transform().position().x, 3.0f, 0.01f);
  EXPECT_EQ(rb.velocity(), Vec3(5, 0, 0));

  // Back through: a new entry.
  rb.setVelocity({-5, 0, 0});
  steps(60);
  EXPECT_EQ(gateSeen.triggers.size(), 2u);

  // Stopped inside: one entry; switched off and on while inside: another.
  rb.setVelocity({5, 0, 0});
  steps(30);
  rb.setVelocity({0, 0, 0});
  steps(10);
  EXPECT_EQ(gateSeen.triggers.size(), 3u);
  gate.getComponent<BoxCollider>()->setEnabled(false);
  steps(3);
  EXPECT_EQ(gateSeen.triggers.size(), 3u);
  gate.getComponent<BoxCollider>()->setEnabled(true);
  steps(3);
  EXPECT_EQ(gateSeen.triggers.size(), 4u);
}

TEST_F(PhysicsTest, CollisionReachesBothObjectsWithTheOthersTag) {
  SceneObject& ground = object("ground", {0, -0.5f, 0}, "Ground");
  box(ground, {20, 1, 20});
  auto& groundSeen = ground.addComponent<Contacts>();
  SceneObject& ball = object("ball", {0, 1.0f, 0}, "Player");
  Rigidbody& rb = body(ball);
  sphere(ball, 0.5f);
  auto& ballSeen = ball.addComponent<Contacts>();

  steps(60);  // falls, lands, rests
  ASSERT_EQ(ballSeen.collisions.size(), 1u);
  ASSERT_EQ(groundSeen.collisions.size(), 1u);
  const Collision& seenByBall = ballSeen.collisions[0];
  EXPECT_EQ(seenByBall.object->tag, "Ground");
  EXPECT_EQ(seenByBall.collider.get(), ground.getComponent<BoxCollider>());
  EXPECT_FALSE(seenByBall.rigidbody);
  EXPECT_EQ(seenByBall.thisCollider.get(), ball.getComponent<SphereCollider>());
  EXPECT_GT(seenByBall.normal.y, 0.9f);
  EXPECT_NEAR(seenByBall.point.y, 0.0f, 0.05f);
  EXPECT_LT(seenByBall.relativeVelocity.y, -1.0f);
  const Collision& seenByGround = groundSeen.collisions[0];
  EXPECT_EQ(seenByGround.object->tag, "Player");
  EXPECT_EQ(seenByGround.rigidbody.get(), &rb);
  EXPECT_LT(seenByGround.normal.y, -0.9f);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f);
  EXPECT_TRUE(ballSeen.triggers.empty());
}

TEST_F(PhysicsTest, ChildCollidersMoveWithTheirBodyAndReportToBoth) {
  SceneObject& ground = object("ground", {0, -0.5f, 0}, "Ground");
  box(ground, {20, 1, 20});
  SceneObject& rig = object("rig", {0, 3, 0});
  body(rig).setFreezeRotation(true);
  auto& rigSeen = rig.addComponent<Contacts>();
  SceneObject& foot = object("foot", {0, -1, 0}, "Untagged", &rig);
  sphere(foot, 0.5f);
  auto& footSeen = foot.addComponent<Contacts>();

  steps(100);
  // The foot rests on the ground, 1 below the body.
  EXPECT_NEAR(rig.transform().position().y, 1.5f, 0.02f);
  EXPECT_EQ(foot.getComponent<Collider>()->attachedRigidbody(), rig.getComponent<Rigidbody>());
  ASSERT_EQ(rigSeen.collisions.size(), 1u);
  ASSERT_EQ(footSeen.collisions.size(), 1u);
  EXPECT_EQ(footSeen.collisions[0].object.get(), &ground);
  EXPECT_EQ(footSeen.collisions[0].thisCollider.get(), foot.getComponent<Collider>());

  auto hit = physics.raycast({0, 10, 0}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object.get(), &foot);
  EXPECT_EQ(hit->rigidbody.get(), rig.getComponent<Rigidbody>());
}

TEST_F(PhysicsTest, RaycastFindsTheFirstSolidColliderBehindTriggers) {
  SceneObject& mist = object("mist", {0, 0, 2});
  box(mist, Vec3(1.0f), true);
  SceneObject& wall = object("wall", {0, 0, 5}, "Wall");
  box(wall, Vec3(1.0f));
  SceneObject& far = object("far", {0, 0, 10});
  box(far, Vec3(1.0f));

  // Colliders added this frame count before any step.
  auto hit = physics.raycast({0, 0, 0}, {0, 0, 2});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object.get(), &wall);
  EXPECT_EQ(hit->collider.get(), wall.getComponent<BoxCollider>());
  EXPECT_FALSE(hit->rigidbody);
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit->point.z, 4.5f, 1e-3f);
  EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);

  EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, 4.0f));
  EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 0}));
  EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, -1}));
  // Starting inside a collider: that one is not hit.
  auto fromInside = physics.raycast({0, 0, 5}, {0, 0, 1});
  ASSERT_TRUE(fromInside);
  EXPECT_EQ(fromInside->object.get(), &far);

  // A switched-off collider is out of the world; one moved by game code is found
  // where it went after the next step.
  wall.getComponent<BoxCollider>()->setEnabled(false);
  hit = physics.raycast({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object.get(), &far);
  far.transform().setPosition({0, 0, 20});
  steps(1);
  hit = physics.raycast({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 19.5f, 1e-3f);
}

TEST_F(PhysicsTest, ForceModesChangeVelocityAsDocumented) {
  struct Case {
    ForceMode mode;
    Vec3 push;
    float expectedBeforeStep;
    float expectedAfterStep;
  };
  // Mass 2, one step of 0.02 s.
  const Case cases[] = {
      {ForceMode::Impulse, {2, 0, 0}, 1.0f, 1.0f},
      {ForceMode::VelocityChange, {3, 0, 0}, 3.0f, 3.0f},
      {ForceMode::Force, {100, 0, 0}, 0.0f, 1.0f},
      {ForceMode::Acceleration, {50, 0, 0}, 0.0f, 1.0f},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    SceneObject& o = object("b" + std::to_string(n), {0, 0, 10.0f * static_cast<float>(n)});
    ++n;
    Rigidbody& rb = body(o, false);
    rb.setMass(2.0f);
    sphere(o, 0.5f);
    steps(1);
    rb.addForce(c.push, c.mode);
    EXPECT_NEAR(rb.velocity().x, c.expectedBeforeStep, 1e-4f);
    steps(1);
    EXPECT_NEAR(rb.velocity().x, c.expectedAfterStep, 1e-4f);
    steps(1);  // a force acts for one step only
    EXPECT_NEAR(rb.velocity().x, c.expectedAfterStep, 1e-4f);
  }

  SceneObject& fixed = object("fixed", {50, 0, 0});
  Rigidbody& k = body(fixed);
  k.setKinematic(true);
  k.addForce({10, 0, 0}, ForceMode::VelocityChange);
  steps(2);
  EXPECT_EQ(fixed.transform().position(), Vec3(50, 0, 0));
}

TEST_F(PhysicsTest, GameCodeMovesBodiesThroughTheirTransform) {
  SceneObject& o = object("car", {0, 0, 0});
  Rigidbody& rb = body(o, false);
  box(o, Vec3(1.0f));
  rb.setVelocity({1, 0, 0});
  steps(5);
  EXPECT_NEAR(o.transform().position().x, 0.1f, 1e-4f);
  o.transform().setPosition({10, 5, 0});
  o.transform().setEulerAngles({0, 90, 0});
  steps(1);
  EXPECT_NEAR(o.transform().position().x, 10.02f, 1e-4f);  // velocity kept
  EXPECT_NEAR(o.transform().position().y, 5.0f, 1e-4f);
  EXPECT_NEAR(o.transform().eulerAngles().y, 90.0f, 1e-2f);

  // Deactivated, the body leaves the world and comes back at rest.
  o.setActive(false);
  steps(3);
  EXPECT_NEAR(o.transform().position().x, 10.02f, 1e-4f);
  EXPECT_FALSE(physics.raycast({10, 5, -5}, {0, 0, 1}));
  o.setActive(true);
  steps(3);
  EXPECT_EQ(rb.velocity(), Vec3(0.0f));
  EXPECT_TRUE(physics.raycast({10, 5, -5}, {0, 0, 1}));
}

TEST_F(PhysicsTest, DestroyedObjectsReceiveNothingAndLeaveTheWorld) {
  SceneObject& ground = object("ground", {0, -0.5f, 0}, "Ground");
  box(ground, {20, 1, 20});
  auto& groundSeen = ground.addComponent<Contacts>();

  // Destroyed just before it lands.
  SceneObject& early = object("early", {0, 1.2f, 0});
  body(early);
  sphere(early, 0.5f);
  Ref<Contacts> earlySeen(&early.addComponent<Contacts>());
  steps(5);
  engine.destroy(early);
  steps(40);
  EXPECT_FALSE(earlySeen);
  EXPECT_TRUE(groundSeen.collisions.empty());

  // A handler destroys what hit it: the hit is reported once to both sides,
  // later steps report nothing and the body is out of the world.
  struct Destroyer : Component {
    int hits = 0;
    void onCollisionEnter(const Collision& c) override {
      ++hits;
      engine().destroy(*c.object);
    }
  };
  auto& destroyer = ground.addComponent<Destroyer>();
  SceneObject& rocket = object("rocket", {3, 2, 0});
  body(rocket);
  sphere(rocket, 0.5f);
  Ref<Contacts> rocketSeen(&rocket.addComponent<Contacts>());
  for (int i = 0; i < 60 && destroyer.hits == 0; ++i)
    steps(1);
  ASSERT_EQ(destroyer.hits, 1);
  EXPECT_FALSE(rocketSeen);  // gone at the end of that frame
  steps(30);
  EXPECT_EQ(destroyer.hits, 1);
  EXPECT_EQ(groundSeen.collisions.size(), 1u);
  auto hit = physics.raycast({3, 5, 0}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object.get(), &ground);
}

TEST_F(PhysicsTest, SceneFieldsAreReadAtTheNextStep) {
  for (const char* name : {"Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider",
                           "Rigidbody2D", "PolygonCollider2D", "BoxCollider2D"})
    EXPECT_NE(types.find(name), nullptr) << name;

  // As the scene loader would: create by name, set fields by name, attach.
  const TypeDesc* rbType = types.find("Rigidbody");
  const TypeDesc* capType = types.find("CapsuleCollider");
  SceneObject& o = object("pillar", {0, 5, 0});
  auto rb = rbType->create();
  rbType->findField("useGravity")->set(instanceOf(*rbType, *rb), Value(false));
  auto cap = capType->create();
  capType->findField("direction")->set(instanceOf(*capType, *cap), Value(2));
  capType->findField("height")->set(instanceOf(*capType, *cap), Value(4.0f));
  Component& rbc = o.attach(std::move(rb), rbType->hookBits);
  o.attach(std::move(cap), capType->hookBits);
  steps(5);
  EXPECT_EQ(o.transform().position().y, 5.0f);
  // Lying along Z, 4 long: a ray along Z meets its end 2 from the centre.
  auto hit = physics.raycast({0, 5, -10}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 8.0f, 1e-3f);

  // A script writes the velocity field: the body moves from the next step.
  rbType->findField("velocity")->set(instanceOf(*rbType, rbc), Value(Vec3(0, 0, 2)));
  steps(1);
  EXPECT_NEAR(o.transform().position().z, 2 * kDt, 1e-4f);
}

}  // namespace

namespace {

TEST_F(PhysicsTest, BodiesAndCollidersComeAndGoInAnyOrder) {
  SceneObject& ground = object("ground", {0, -0.5f, 0}, "Ground");
  box(ground, {40, 1, 40});

  // The collider before its body: it joins the body when that arrives.
  SceneObject& crate = object("crate", {0, 3, 0});
  box(crate, Vec3(1.0f));
  Rigidbody& rb = body(crate);
  steps(80);
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);

  // The body switched off: its collider stays behind as a static one.
  rb.setEnabled(false);
  crate.transform().setPosition({0, 4, 0});
  steps(10);
  EXPECT_EQ(crate.transform().position().y, 4.0f);
  auto hit = physics.raycast({0, 10, 0}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object.get(), &crate);
  EXPECT_FALSE(hit->rigidbody);
  rb.setEnabled(true);
  steps(10);
  EXPECT_LT(crate.transform().position().y, 4.0f);

  // A body that loses its only collider falls through the ground.
  SceneObject& rig = object("rig", {5, 3, 0});
  body(rig);
  SceneObject& foot = object("foot", {0, -1, 0}, "Untagged", &rig);
  sphere(foot, 0.5f);
  steps(80);
  EXPECT_NEAR(rig.transform().position().y, 1.5f, 0.02f);
  foot.getComponent<SphereCollider>()->setEnabled(false);
  steps(40);
  EXPECT_LT(rig.transform().position().y, 0.0f);

  // Copies of a template start unlinked and join the world on their own; the
  // velocity set right after the copy is made carries it.
  auto rocketTemplate = std::make_unique<SceneObject>(engine, "rocket");
  rocketTemplate->addComponent<Rigidbody>().setUseGravity(false);
  rocketTemplate->addComponent<SphereCollider>().setRadius(0.2f);
  for (int i = 0; i < 2; ++i) {
    SceneObject* copy = engine.instantiate(
        *rocketTemplate, {20.0f + 2.0f * static_cast<float>(i), 1, 0}, Quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->getComponent<Rigidbody>(), nullptr);
    copy->getComponent<Rigidbody>()->setVelocity({0, 0, 10});
  }
  steps(10);
  hit = physics.raycast({20, 1, -10}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.z, 2.0f - 0.2f, 1e-3f);
  EXPECT_TRUE(physics.raycast({22, 1, -10}, {0, 0, 1}));
}

}  // namespace

namespace {

TEST_F(PhysicsTest, TriggerCarriedByABodyRidesWithIt) {
  SceneObject& post = object("post", {5, 0, 1.5f}, "Post");
  box(post, Vec3(1.0f));
  auto& postSeen = post.addComponent<Contacts>();
  SceneObject& car = object("car", {0, 0, 0}, "Player");
  Rigidbody& rb = body(car, false);
  sphere(car, 0.5f);
  auto& sensor = car.addComponent<BoxCollider>();
  sensor.setSize(Vec3(3.0f));
  sensor.setTrigger(true);
  auto& carSeen = car.addComponent<Contacts>();
  rb.setVelocity({5, 0, 0});

  steps(40);  // 4 m: the sensor sweeps over the post, the solid sphere misses it
  EXPECT_EQ(carSeen.triggers, (std::vector<std::string>{"post/Post"}));
  EXPECT_EQ(postSeen.triggers, (std::vector<std::string>{"car/Player"}));
  EXPECT_TRUE(carSeen.collisions.empty());
  EXPECT_EQ(rb.velocity(), Vec3(5, 0, 0));
  EXPECT_NEAR(car.transform().position().x, 4.0f, 0.01f);
}

TEST(PhysicsInstall, ObjectsCreatedBeforeTheServiceJoinIt) {
  TypeRegistry types;
  registerPhysicsTypes(types);
  Engine engine(types);
  engine.log().setSink({});
  SceneObject& o = engine.createObject("early");
  o.transform().setPosition({0, 10, 0});
  o.addComponent<Rigidbody>();
  o.addComponent<SphereCollider>();
  engine.step(0.02);
  EXPECT_EQ(o.transform().position().y, 10.0f);  // no physics yet: nothing moves

  Physics& physics = installPhysics(engine);
  EXPECT_EQ(&installPhysics(engine), &physics);
  for (int i = 0; i < 10; ++i)
    engine.step(0.02);
  EXPECT_LT(o.transform().position().y, 9.9f);
  EXPECT_TRUE(physics.raycast({0, 20, 0}, {0, -1, 0}));
}

}  // namespace

namespace {

TEST_F(PhysicsTest, KinematicBodyEntersTriggersButDoesNotCollideWithStatics) {
  SceneObject& zone = object("zone", {2, 0, 0}, "FailZone");
  box(zone, Vec3(1.0f), true);
  auto& zoneSeen = zone.addComponent<Contacts>();
  SceneObject& wall = object("wall", {4, 0, 0});
  box(wall, Vec3(1.0f));
  auto& wallSeen = wall.addComponent<Contacts>();
  SceneObject& van = object("van", {0, 0, 0}, "Player");
  body(van).setKinematic(true);
  box(van, Vec3(1.0f));
  for (int i = 0; i < 50; ++i) {
    van.transform().translate({0.1f, 0, 0}, Space::World);
    steps(1);
  }
  EXPECT_EQ(zoneSeen.triggers, (std::vector<std::string>{"van/Player"}));
  EXPECT_TRUE(wallSeen.collisions.empty());
  EXPECT_NEAR(van.transform().position().x, 5.0f, 1e-3f);
}

}  // namespace

namespace {

// The world skips what did not change since the last step; every kind of change to a
// collider that has stood still for a long time must still reach it.
TEST_F(PhysicsTest, ALongStillColliderFollowsEveryLaterChange) {
  SceneObject& holder = object("holder", {0, 0, 0});
  SceneObject& wall = object("wall", {0, 0, 5}, "Untagged", &holder);
  BoxCollider& shape = box(wall, Vec3(1.0f));
  SceneObject& carrier = object("carrier", {0, 0, 0});
  body(carrier, false).setKinematic(true);
  steps(150);  // three seconds: long enough for the world to let anything still fall asleep

  // What a ray along +Z from z = -10 meets after each change (0: nothing).
  struct Change {
    const char* what;
    std::function<void()> apply;
    float distance;
  };
  const std::vector<Change> changes = {
      {"moved by game code",
       [&] {
         wall.transform().setPosition({0, 0, 8});
       },
       17.5f},
      {"resized",
       [&] {
         shape.setSize({1, 1, 3});
       },
       16.5f},
      {"parent scaled",
       [&] {
         holder.transform().setLocalScale({1, 1, 2});
       },
       23.0f},
      {"centre moved",
       [&] {
         shape.setCenter({0, 0, -1});
       },
       21.0f},
      {"made a trigger", [&] { shape.setTrigger(true); }, 0.0f},
      {"made solid again", [&] { shape.setTrigger(false); }, 21.0f},
      {"carried by a body", [&] { wall.setParent(&carrier); }, 21.0f},
      {"its body moved",
       [&] {
         carrier.transform().setPosition({0, 0, 3});
       },
       24.0f},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.apply();
    steps(1);
    const auto hit = physics.raycast({0, 0, -10}, {0, 0, 1});
    if (c.distance == 0.0f) {
      EXPECT_FALSE(hit);
      continue;
    }
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    EXPECT_EQ(hit->object.get(), &wall);
    steps(100);  // still again before the next change
  }
  EXPECT_EQ(physics.raycast({0, 0, -10}, {0, 0, 1})->rigidbody.get(),
            carrier.getComponent<Rigidbody>());
}

// A collider on its moving body's own object (an enemy car) keeps its shape through the moves
// of every step, and takes each change of its scale or settings made between two moves.
TEST_F(PhysicsTest, AMovingBodysOwnColliderTakesEveryScaleAndShapeChange) {
  // A kinematic car, and a dynamic one that game code moves the same way.
  for (const bool kinematic : {true, false}) {
    SCOPED_TRACE(kinematic ? "kinematic" : "dynamic");
    const float lane = kinematic ? 0.0f : 100.0f;
    SceneObject& level = object("level", {lane, 0, 0});
    SceneObject& car = object("car", {0, 0, 10}, "Untagged", &level);
    body(car, false).setKinematic(kinematic);
    BoxCollider& shape = box(car, Vec3(2.0f));
    float x = 0.0f;
    // Each step moves the car on along +X (across the ray), as a path follower does.
    auto moveAndStep = [&] {
      x += 0.01f;
      car.transform().setPosition({lane + x, 0, 10});
      steps(1);
    };
    struct Change {
      const char* what;
      std::function<void()> apply;
      float nearFace;  // distance from z = -10 along +Z to the box's near face
    };
    const std::vector<Change> changes = {
        {"moved only", [] {}, 19.0f},
        {"scaled",
         [&] {
           car.transform().setLocalScale({1, 1, 3});
         },
         17.0f},
        {"its parent scaled",
         [&] {
           level.transform().setLocalScale({1, 1, 0.5f});
         },
         18.5f},
        {"resized",
         [&] {
           shape.setSize({2, 2, 4});
         },
         17.0f},
        {"centre moved by a script",
         [&] {
           const TypeDesc* boxType = types.find("BoxCollider");
           ASSERT_TRUE(boxType->findField("center")->set(instanceOf(*boxType, shape),
                                                         Value(Vec3(0, 0, -1))));
         },
         15.5f},
        {"moved only again", [] {}, 15.5f},
    };
    for (const Change& c : changes) {
      SCOPED_TRACE(c.what);
      for (int i = 0; i < 3; ++i)
        moveAndStep();
      c.apply();
      moveAndStep();
      const auto hit = physics.raycast({lane, 0, -10}, {0, 0, 1});
      ASSERT_TRUE(hit);
      EXPECT_EQ(hit->object.get(), &car);
      EXPECT_NEAR(hit->distance, c.nearFace, 1e-3f);
    }
  }
}

// A body at rest is left alone by the world; a trigger that appears around it, or that game
// code moves onto it, still reports the entry.
TEST_F(PhysicsTest, TriggersFindABodyAtRest) {
  SceneObject& ground = object("ground", {0, -0.5f, 0});
  box(ground, {20, 1, 20});
  SceneObject& crate = object("crate", {0, 0.5f, 0}, "Crate");
  body(crate);
  box(crate, Vec3(1.0f));
  auto& crateSeen = crate.addComponent<Contacts>();
  steps(200);  // four seconds on the ground: asleep
  ASSERT_NEAR(crate.transform().position().y, 0.5f, 0.05f);

  SceneObject& zone = object("zone", {0, 0.5f, 0}, "Zone");
  box(zone, Vec3(2.0f), true);
  auto& zoneSeen = zone.addComponent<Contacts>();
  steps(2);
  EXPECT_EQ(zoneSeen.triggers, (std::vector<std::string>{"crate/Crate"}));
  EXPECT_EQ(crateSeen.triggers, (std::vector<std::string>{"zone/Zone"}));

  zone.transform().setPosition({6, 0.5f, 0});
  steps(100);
  zone.transform().setPosition({0, 0.5f, 0});
  steps(2);
  EXPECT_EQ(zoneSeen.triggers, (std::vector<std::string>{"crate/Crate", "crate/Crate"}));
}

}  // namespace
