/*
 * Runs particle emitters in a small engine and checks what their pools hold after a known stretch
 * of time. Each test sets an emitter's fields, then either steps whole frames, which emit and move
 * particles, or places particles by hand with emitAt(). Tests that do the latter switch emitting
 * off first, so the stream adds nothing to the same pool. Results are read from the pool itself
 * or, as they would be drawn, from instances().
 */
#include "platform/particles/particles.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/scene/engine.h"

namespace platform {
namespace {

struct ParticleScene {
  // Declared before the engine so that it is destroyed after it; the engine is built on this
  // registry.
  TypeRegistry types;
  std::unique_ptr<Engine> engine;
  // Passing false leaves the particle service out, and emitters then never allocate a pool.
  explicit ParticleScene(bool window = true) {
    registerParticleTypes(types);
    engine = std::make_unique<Engine>(types);
    engine->log().setSink({});
    if (window) installParticles(*engine);
  }
  ParticleEmitter& emitter(int amount, float lifetime) {
    SceneObject& o = engine->createObject("Fx");
    ParticleEmitter& e = o.addComponent<ParticleEmitter>();
    e.amount = amount;
    e.lifetime = lifetime;
    // The pool is sized when the emitter joins: re-join with the amount just set.
    e.setEnabled(false);
    e.setEnabled(true);
    return e;
  }
  void frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i)
      engine->step(dt);
  }
};

TEST(ParticleEmitter, AStreamFillsItsPoolOncePerLifetimeWithoutGrowingIt) {
  ParticleScene s;
  ParticleEmitter& e = s.emitter(10, 1.0f);
  s.frames(1);
  const Particle* pool = e.particles().data();
  ASSERT_EQ(e.particles().size(), 10u);
  s.frames(4);  // 0.5 s: half the cycle, half the stream
  // Ten particles over a 1 s lifetime make one every 0.1 s, so about five are out after 0.5 s. The
  // tolerance covers a birth that falls right on a frame boundary.
  EXPECT_NEAR(e.liveCount(), 5, 1);
  s.frames(20);
  EXPECT_EQ(e.liveCount(), 10) << "a steady stream keeps the whole pool alive";
  EXPECT_EQ(e.particles().data(), pool) << "the pool is allocated once";
  EXPECT_EQ(e.particles().size(), 10u);
}

TEST(ParticleEmitter, BurstsAndOneShots) {
  struct Case {
    const char* what;
    float explosiveness;
    bool oneShot;
    int liveAfterFirstFrame;
    bool emittingAfterTwoLives;
  };
  const Case cases[] = {
      {"a burst emits the whole pool at once", 1.0f, false, 8, true},
      {"a one-shot burst stops after its cycle", 1.0f, true, 8, false},
      {"a one-shot stream stops after its cycle", 0.0f, true, 1, false},
  };
  for (const Case& c : cases) {
    ParticleScene s;
    ParticleEmitter& e = s.emitter(8, 1.0f);
    e.explosiveness = c.explosiveness;
    e.oneShot = c.oneShot;
    // The frame is kept far shorter than the stream's spacing of 1 / 8 = 0.125 s, so a stream has
    // released one particle where a burst has released all eight.
    s.frames(1, 0.01f);
    EXPECT_EQ(e.liveCount(), c.liveAfterFirstFrame) << c.what;
    // Two more seconds cover the emission cycle and then a full lifetime, enough for even the last
    // particle of a one-shot stream to die.
    s.frames(20);
    EXPECT_EQ(e.emitting, c.emittingAfterTwoLives) << c.what;
    if (c.oneShot) {
      EXPECT_EQ(e.liveCount(), 0) << c.what << ": all of it has died";
      e.restart();
      s.frames(1, 0.01f);
      EXPECT_EQ(e.liveCount(), c.liveAfterFirstFrame) << c.what << ": played again";
    }
  }
}

TEST(ParticleEmitter, AFullPoolGivesTheOldestParticlesPlace) {
  ParticleScene s;
  ParticleEmitter& e = s.emitter(3, 10.0f);
  // With the stream off, the pool holds only the five particles placed below, and no time passes
  // to age them.
  e.emitting = false;
  for (int k = 0; k < 5; ++k)
    e.emitAt(Vec3(static_cast<float>(k), 0, 0), Vec3(0.0f));
  std::vector<float> xs;
  for (const Particle& p : e.particles())
    xs.push_back(p.position.x);
  // A new particle takes over the slot of the one it replaces, so pool order is not age order.
  // Sorting keeps the check free of slot positions, while instances() has to restore the age order
  // itself.
  std::sort(xs.begin(), xs.end());
  EXPECT_EQ(xs, (std::vector<float>{2, 3, 4})) << "particles 0 and 1, the oldest, made room";
  ParticleInstance out[3];
  ASSERT_EQ(e.instances(out), 3);
  EXPECT_EQ(out[0].position.x, 2) << "oldest drawn first, newest on top";
  EXPECT_EQ(out[2].position.x, 4);
}

TEST(ParticleEmitter, MotionGravityDampingAndLookOverLife) {
  ParticleScene s;
  ParticleEmitter& e = s.emitter(1, 1.0f);
  e.emitting = false;
  e.gravity = Vec3(0, -10, 0);
  e.damping = 0.5f;
  e.startSize = 1.0f;
  e.endSize = 3.0f;
  e.startColor = Vec4(1, 0, 0, 1);
  e.midColor = Vec4(0, 1, 0, 1);
  e.endColor = Vec4(0, 0, 1, 0);
  e.emitAt(Vec3(0.0f), Vec3(4, 0, 0));
  // Advancing by hand gives one exact step of 0.5 s. The damping factor is 1 - 0.5 * 0.5 = 0.75,
  // so the x speed drops from 4 to 3 and x becomes 3 * 0.5 = 1.5; using the undamped speed would
  // give 2.
  e.advance(0.5f);
  const Particle& p = e.particles()[0];
  // (v + g dt) (1 - damping dt), then moved by it.
  EXPECT_NEAR(p.velocity.x, 4 * 0.75f, 1e-5);
  EXPECT_NEAR(p.velocity.y, -5 * 0.75f, 1e-5);
  EXPECT_NEAR(p.position.x, 1.5f, 1e-5);
  ParticleInstance out[1];
  ASSERT_EQ(e.instances(out), 1);
  EXPECT_NEAR(out[0].size, 2.0f, 1e-5) << "half way from the start size to the end size";
  EXPECT_NEAR(out[0].color.g, 1.0f, 1e-5) << "the middle colour at half life";
  // The age is now 0.5 + 0.6 = 1.1 s, past the lifetime of 1 s.
  e.advance(0.6f);
  EXPECT_EQ(e.instances(out), 0) << "past its life it is not drawn";
}

TEST(ParticleEmitter, LocalParticlesMoveWithTheirObjectWorldOnesStay) {
  for (bool local : {false, true}) {
    ParticleScene s;
    ParticleEmitter& e = s.emitter(4, 5.0f);
    e.localSpace = local;
    // Without a launch speed, only the object's own move can shift what is drawn.
    e.velocity = 0.0f;
    e.explosiveness = 1.0f;
    // The whole burst is born here, before the object moves, so both modes start from the same
    // place.
    s.frames(1);
    e.transform().setPosition(Vec3(10, 0, 0));
    s.frames(1);
    ParticleInstance out[4];
    ASSERT_EQ(e.instances(out), 4);
    EXPECT_NEAR(out[0].position.x, local ? 10.0f : 0.0f, 1e-4) << "local " << local;
  }
}

TEST(ParticleEmitter, ShapesPlaceParticlesWhereTheySay) {
  struct Case {
    EmissionShape shape;
    Vec3 size;
  };
  for (const Case c :
       {Case{EmissionShape::Sphere, Vec3(2.0f)}, Case{EmissionShape::Box, Vec3(1, 2, 3)},
        Case{EmissionShape::Ring, Vec3(3, 0, 0)}}) {
    ParticleScene s;
    ParticleEmitter& e = s.emitter(64, 5.0f);
    e.shape = c.shape;
    e.shapeSize = c.size;
    // Particles that do not move are still at their birthplace after the frame, so their positions
    // show the shape itself.
    e.velocity = 0.0f;
    e.explosiveness = 1.0f;
    s.frames(1);
    for (const Particle& p : e.particles()) {
      const Vec3 q = p.position;
      if (c.shape == EmissionShape::Sphere) {
        EXPECT_LE(glm::length(q), 2.0f + 1e-4f);
      }
      // The size bounds each axis on both sides of the centre: 2 in y allows -2 to 2, not a total
      // height of 2.
      if (c.shape == EmissionShape::Box) {
        EXPECT_LE(std::abs(q.x), 1.0f + 1e-4f);
        EXPECT_LE(std::abs(q.y), 2.0f + 1e-4f);
        EXPECT_LE(std::abs(q.z), 3.0f + 1e-4f);
      }
      // The ring lies flat in the XZ plane with its radius in the x size, and particles sit on the
      // circle rather than inside it.
      if (c.shape == EmissionShape::Ring) {
        EXPECT_NEAR(std::hypot(q.x, q.z), 3.0f, 1e-3);
        EXPECT_NEAR(q.y, 0.0f, 1e-5);
      }
    }
  }
}

TEST(ParticleEmitter, SpreadKeepsLaunchesInTheirCone) {
  ParticleScene s;
  ParticleEmitter& e = s.emitter(200, 5.0f);
  e.direction = Vec3(0, 0, 1);
  // Measured from the axis to the edge of the cone, so launches may lean up to 20 degrees to any
  // side.
  e.spread = 20.0f;
  e.velocity = 3.0f;
  e.explosiveness = 1.0f;
  s.frames(1, 0.001f);
  float widest = 0.0f;
  for (const Particle& p : e.particles()) {
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN,
    // hence the clamp.
    const float angle = glm::degrees(
        std::acos(std::clamp(glm::dot(glm::normalize(p.velocity), Vec3(0, 0, 1)), -1.0f, 1.0f)));
    widest = std::max(widest, angle);
  }
  EXPECT_LE(widest, 20.0f + 0.1f);
  EXPECT_GT(widest, 10.0f) << "the cone is used, not only its axis";
}

TEST(ParticleEmitter, EmitsOnlyWhileItsObjectMovesFastEnough) {
  ParticleScene s;
  ParticleEmitter& e = s.emitter(10, 1.0f);
  e.minSpeed = 2.0f;
  s.frames(5);
  EXPECT_EQ(e.liveCount(), 0) << "standing still";
  // The position is set directly, so the speed has to come from how far the object moved between
  // frames: 1 unit in 0.1 s.
  for (int k = 1; k <= 5; ++k) {
    e.transform().setPosition(Vec3(static_cast<float>(k), 0, 0));  // 10 units per second
    s.frames(1);
  }
  EXPECT_GT(e.liveCount(), 2);
}

TEST(ParticleEmitter, WithoutAWindowNothingIsAllocatedAndTheSeededSourceIsUntouched) {
  ParticleScene headless(false);
  ParticleEmitter& h = headless.emitter(100, 1.0f);
  headless.frames(10);
  EXPECT_TRUE(h.particles().empty()) << "no pool without a window";

  // With a window the particles run, yet the engine's seeded source gives the same numbers.
  ParticleScene drawn;
  ParticleEmitter& d = drawn.emitter(100, 1.0f);
  // Full randomness and a spread to all sides make the emitter draw many random numbers, which
  // gives the comparison below something to catch.
  d.randomness = 1.0f;
  d.spread = 180.0f;
  drawn.frames(10);
  ASSERT_GT(d.liveCount(), 0);
  // Both engines start from the same default seed. Had the particles drawn from the engine's
  // source, that sequence would be further along and the numbers would differ.
  EXPECT_EQ(headless.engine->random().range(0, 1 << 30), drawn.engine->random().range(0, 1 << 30));
}

TEST(ParticleEmitter, ADisabledEmitterLeavesTheWorldAndADestroyedOneIsForgotten) {
  ParticleScene s;
  ParticleEmitter& e = s.emitter(4, 1.0f);
  auto* world = s.engine->service<ParticleWorld>();
  ASSERT_EQ(world->emitters().size(), 1u);
  e.setEnabled(false);
  EXPECT_TRUE(world->emitters().empty());
  // The emitter joins again so that destroying it, rather than the earlier disabling, has to
  // remove it from the world.
  e.setEnabled(true);
  s.engine->destroy(e.sceneObject());
  // Disabling took effect at once, but a destroy is carried out at the end of a frame, so one has
  // to run first.
  s.frames(1);
  EXPECT_TRUE(world->emitters().empty());
}

}  // namespace
}  // namespace platform
