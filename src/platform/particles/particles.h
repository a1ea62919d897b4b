#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/math.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/service.h"

namespace platform {

class Engine;

/// Where an emitter places new particles, around its object's origin.
enum class EmissionShape {
  /// At the origin.
  Point,
  /// Anywhere inside a sphere of radius `shapeSize.x`.
  Sphere,
  /// Anywhere inside a box of half extents `shapeSize`.
  Box,
  /// On a flat ring of radius `shapeSize.x` in the object's x-z plane, `shapeSize.y` thick.
  Ring,
};

/// One particle of an emitter's pool.
struct Particle {
  /// World position, or local to the emitter's object in local space.
  Vec3 position{0.0f};
  Vec3 velocity{0.0f};
  /// Seconds lived and seconds it lives.
  float age = 0.0f;
  float life = 0.0f;
  /// Size multiplier drawn at birth (randomness).
  float scale = 1.0f;
  bool alive() const { return age < life; }
};

/// What the window draws of one live particle: a camera-facing square.
struct ParticleInstance {
  Vec3 position{0.0f};
  float size = 0.0f;
  Vec4 color{1.0f};
};

/// A particle emitter: a fixed pool of `amount` particles, allocated once when
/// the window first sees the emitter, that live `lifetime` seconds each. A
/// looping emitter gives `amount` particles per lifetime, spread over the cycle
/// by `explosiveness` (0 a steady stream, 1 all at the cycle's start: a burst);
/// a one-shot emitter gives one cycle and stops. A new particle in a full pool
/// takes the oldest one's place.
///
/// Particles are a look: they advance and draw only in a window (the
/// `ParticleWorld` service the window installs), never headless, and their
/// randomness is the emitter's own, never the engine's seeded source, so a
/// headless run or a replay is the same with or without them.
class ParticleEmitter : public Component {
 public:
  /// Particles in the pool (1..4096).
  int amount = 16;
  /// Seconds a particle lives.
  float lifetime = 1.0f;
  /// One cycle, then `emitting` turns false.
  bool oneShot = false;
  /// New particles are made; clearing it lets the live ones finish.
  bool emitting = true;
  /// 0 spreads a cycle's particles evenly over it, 1 emits them all at once.
  float explosiveness = 0.0f;
  /// 0..1: how much a particle's life, speed and size vary at random (down from the set value).
  float randomness = 0.0f;
  EmissionShape shape = EmissionShape::Point;
  /// Sphere radius (x), box half extents, ring radius (x) and thickness (y).
  Vec3 shapeSize{1.0f};
  /// Where the shape's centre sits, in the object's axes.
  Vec3 offset{0.0f};
  /// Direction of launch in the object's axes.
  Vec3 direction{0.0f, 1.0f, 0.0f};
  /// Half-angle in degrees of the cone launches leave in (180: every direction).
  float spread = 45.0f;
  /// Launch speed, units per second.
  float velocity = 1.0f;
  /// Acceleration, units per second squared (in the object's axes in local space).
  Vec3 gravity{0.0f};
  /// Fraction of its speed a particle loses per second.
  float damping = 0.0f;
  /// Size (world units) at birth and at the end of life.
  float startSize = 0.3f;
  float endSize = 0.3f;
  /// Colour at birth, at half life and at the end (RGBA 0..1).
  Vec4 startColor{1.0f};
  Vec4 midColor{1.0f};
  Vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
  /// Particles move with the object (local) or stay where they were born (world).
  bool localSpace = false;
  /// Light adds up (sparks, flashes) instead of covering (smoke).
  bool additive = false;
  /// Emits only while its object moves at least this fast (units per second); 0: always.
  float minSpeed = 0.0f;

  /// Starts a new cycle now (a one-shot plays again).
  void restart();
  /// Adds one particle at a world point with a world velocity, outside the cycle (trails).
  void emitAt(const Vec3& position, const Vec3& velocity);
  /// Advances the particles and the cycle by `dt` seconds.
  void advance(float dt);
  /// The pool (empty until the window sees the emitter).
  std::span<const Particle> particles() const { return pool_; }
  /// Live particles.
  int liveCount() const;
  /// Writes the live particles as they are drawn into `out` (room for `particles().size()`);
  /// returns how many.
  int instances(std::span<ParticleInstance> out) const;

  /// The pool is made (or remade for a new amount) and the emitter joins `world`.
  void attach(class ParticleWorld& world, std::uint32_t seed);

  void onEnabled() override;
  void onDisabled() override;
  void onDestroyed() override;

  static void describe(TypeInfo<ParticleEmitter>& t);

 private:
  float random01();
  void spawn();
  Vec3 toWorld(const Vec3& local) const;
  Vec4 colorAt(float t) const;

  std::vector<Particle> pool_;
  std::size_t next_ = 0;  // the oldest slot: the next to fill
  float cycleTime_ = 0.0f;
  int emittedInCycle_ = 0;
  std::uint32_t rng_ = 1;
  Vec3 lastPosition_{0.0f};
  float speed_ = 0.0f;
  bool placed_ = false;
  class ParticleWorld* world_ = nullptr;
};

/// The emitters a window draws. Installed by the window's renderer; in each
/// frame's render step it advances every enabled emitter by the frame's scaled
/// time (a paused game holds its particles).
class ParticleWorld : public Service {
 public:
  explicit ParticleWorld(Engine& engine);
  void render() override;
  const std::vector<ParticleEmitter*>& emitters() const { return emitters_; }
  /// The most particles any one emitter holds.
  int largestPool() const { return largest_; }

  void add(ParticleEmitter& e);
  void remove(ParticleEmitter& e);

 private:
  Engine& engine_;
  std::vector<ParticleEmitter*> emitters_;
  std::uint32_t seeds_ = 0x9e3779b9u;
  int largest_ = 0;
};

/// Installs the ParticleWorld (once) and lets the emitters already enabled join it.
ParticleWorld& installParticles(Engine& engine);

/// Registers "ParticleEmitter".
void registerParticleTypes(TypeRegistry& registry);

}  // namespace platform
