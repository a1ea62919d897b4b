/*
 * Simulates pooled particles and hands the live ones out for drawing. Joining a ParticleWorld
 * sizes and seeds an emitter's pool; before that the pool is empty, and emitting or advancing
 * returns at once. Each render call of the world then advances its emitters: existing particles
 * age and move first, and after that the ones due in the current cycle are spawned through
 * emitAt(), which trails also call directly. The pool is a ring, with next_ marking both the slot
 * to fill next and the start of the drawing order.
 */
#include "platform/particles/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/engine.h"
#include "platform/ui/ui_fields.h"

namespace platform {

namespace {
constexpr int kMaxAmount = 4096;
constexpr float kPi = 3.14159265f;

// A unit vector within `spreadDegrees` of `axis`, from two uniform numbers in 0..1; the
// cosine is drawn uniformly, so the directions spread evenly over the cone's cap.
Vec3 inCone(Vec3 axis, float spreadDegrees, float u, float v) {
  const float len = glm::length(axis);
  // A near-zero axis cannot be normalised without dividing by almost nothing, so it falls back to
  // straight up.
  axis = len > 1e-6f ? axis / len : kUp;
  const float spread = std::clamp(spreadDegrees, 0.0f, 180.0f);
  const float cosMax = std::cos(glm::radians(spread));
  // u = 0 gives the axis itself and u = 1 the cone's rim. At 180 degrees cosMax is -1, so c runs
  // from 1 to -1 and covers the whole sphere.
  const float c = 1.0f - u * (1.0f - cosMax);
  // Rounding can push 1 - c * c slightly below zero, which would make the root NaN.
  const float s = std::sqrt(std::max(0.0f, 1.0f - c * c));
  const float around = v * 2.0f * kPi;
  // Two axes across `axis`.
  const Vec3 helper = std::abs(axis.y) < 0.99f ? kUp : kRight;
  // The helper changes for a nearly vertical axis because the cross product of parallel vectors is
  // zero and has no direction.
  const Vec3 a = glm::normalize(glm::cross(helper, axis));
  const Vec3 b = glm::cross(axis, a);
  return axis * c + (a * std::cos(around) + b * std::sin(around)) * s;
}
}  // namespace

float ParticleEmitter::random01() {
  // xorshift32: the emitter's own sequence, so the engine's seeded source is never drawn.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The top 24 bits convert to float exactly, so the largest result is 16777215 / 16777216 and 1
  // is never returned.
  return static_cast<float>(rng_ >> 8) * (1.0f / 16777216.0f);
}

void ParticleEmitter::attach(ParticleWorld& world, std::uint32_t seed) {
  const auto size = static_cast<std::size_t>(std::clamp(amount, 1, kMaxAmount));
  // A pool of unchanged size keeps its particles when the emitter rejoins; a new amount discards
  // them all. Editing `amount` therefore has no effect until the next attach.
  if (pool_.size() != size) {
    pool_.assign(size, Particle{});
    next_ = 0;
  }
  // Xorshift maps zero to zero, so a zero state would return 0 forever.
  rng_ = seed ? seed : 1u;
  world_ = &world;
  // Makes the next advance() only record the position, so a move made while outside the world is
  // not measured as speed.
  placed_ = false;
  cycleTime_ = 0.0f;
  emittedInCycle_ = 0;
}

void ParticleEmitter::onEnabled() {
  // With no ParticleWorld the emitter stays without a pool; installParticles() picks it up if the
  // service comes later.
  if (ParticleWorld* w = engine().service<ParticleWorld>()) w->add(*this);
}

void ParticleEmitter::onDisabled() {
  if (world_) world_->remove(*this);
}

void ParticleEmitter::onDestroyed() {
  // May follow onDisabled(); remove() ignores an emitter that is no longer listed.
  if (world_) world_->remove(*this);
}

void ParticleEmitter::restart() {
  emitting = true;
  // Only the cycle is rewound: particles already alive stay in the pool.
  cycleTime_ = 0.0f;
  emittedInCycle_ = 0;
}

Vec3 ParticleEmitter::toWorld(const Vec3& local) const {
  const Transform& t = transform();
  return t.position() + t.rotation() * (local * t.lossyScale());
}

void ParticleEmitter::emitAt(const Vec3& position, const Vec3& v) {
  if (pool_.empty()) return;
  Particle& p = pool_[next_];
  next_ = (next_ + 1) % pool_.size();
  const float r = std::clamp(randomness, 0.0f, 1.0f);
  p.age = 0.0f;
  // Lifetime 2 with randomness 0.5 gives lives from just over 1 up to 2. The floor keeps life
  // above zero, since instances() divides by it.
  p.life = std::max(lifetime * (1.0f - r * random01()), 1e-3f);
  p.scale = 1.0f - 0.5f * r * random01();
  if (localSpace) {
    const Transform& t = transform();
    const Quat inv = glm::inverse(t.rotation());
    p.position = inv * (position - t.position());
    p.velocity = inv * v;
  } else {
    p.position = position;
    p.velocity = v;
  }
}

void ParticleEmitter::spawn() {
  if (pool_.empty()) return;
  const float r = std::clamp(randomness, 0.0f, 1.0f);
  Vec3 local = offset;
  switch (shape) {
    case EmissionShape::Point:
      break;
    case EmissionShape::Sphere: {
      const Vec3 d = inCone(kUp, 180.0f, random01(), random01());
      // Volume grows with the cube of the radius, so the cube root spreads points evenly: a draw
      // of 0.125 lands at half the radius, which encloses an eighth of the volume.
      local += d * (shapeSize.x * std::cbrt(random01()));
      break;
    }
    case EmissionShape::Box:
      local += Vec3(random01() * 2.0f - 1.0f, random01() * 2.0f - 1.0f, random01() * 2.0f - 1.0f) *
               shapeSize;
      break;
    case EmissionShape::Ring: {
      const float a = random01() * 2.0f * kPi;
      local += Vec3(std::cos(a) * shapeSize.x, (random01() - 0.5f) * shapeSize.y,
                    std::sin(a) * shapeSize.x);
      break;
    }
  }
  const Vec3 dir = inCone(direction, spread, random01(), random01());
  const Vec3 v = dir * (velocity * (1.0f - r * random01()));
  // The velocity is rotated but not scaled, whereas toWorld() also scales the birth point.
  emitAt(toWorld(local), transform().rotation() * v);
}

void ParticleEmitter::advance(float dt) {
  // Returning on a zero step also protects the division by dt in the speed below.
  if (pool_.empty() || dt <= 0.0f) return;
  // The object's own speed, for emitters that only emit while it moves.
  const Vec3 here = transform().position();
  if (placed_) speed_ = glm::length(here - lastPosition_) / dt;
  lastPosition_ = here;
  placed_ = true;

  // Clamped so strong damping stops a particle instead of reversing it: damping 2 over 0.1 s keeps
  // 0.8 of the velocity, damping 20 keeps none.
  const float keep = std::max(0.0f, 1.0f - damping * dt);
  for (Particle& p : pool_) {
    if (!p.alive()) continue;
    p.age += dt;
    p.velocity = (p.velocity + gravity * dt) * keep;
    p.position += p.velocity * dt;
  }

  if (!emitting) return;
  const float life = std::max(lifetime, 1e-3f);
  const int count = static_cast<int>(pool_.size());
  // Particle i of a cycle is due at i / count of the cycle's stream part.
  const float stream = life * (1.0f - std::clamp(explosiveness, 0.0f, 1.0f));
  const bool moving = minSpeed <= 0.0f || speed_ >= minSpeed;
  cycleTime_ += dt;
  for (;;) {
    // With 4 particles, life 1 and explosiveness 0.5, the stream lasts 0.5 s and they fall due at
    // 0, 0.125, 0.25 and 0.375 s. At explosiveness 1 all are due at once.
    while (emittedInCycle_ < count &&
           stream * static_cast<float>(emittedInCycle_) / static_cast<float>(count) <= cycleTime_) {
      if (moving) spawn();
      // Counted even when the object is too slow to emit, so no backlog bursts out once it speeds
      // up.
      ++emittedInCycle_;
    }
    if (cycleTime_ < life) break;
    if (oneShot) {
      emitting = false;
      break;
    }
    // Carries the remainder over instead of resetting to zero. A 2.5 s step with life 1 runs two
    // whole cycles and ends 0.5 s into the third.
    cycleTime_ -= life;
    emittedInCycle_ = 0;
  }
}

int ParticleEmitter::liveCount() const {
  return static_cast<int>(
      std::count_if(pool_.begin(), pool_.end(), [](const Particle& p) { return p.alive(); }));
}

Vec4 ParticleEmitter::colorAt(float t) const {
  // Each half of life is stretched to 0..1: t = 0.25 is midway between start and mid colour, and
  // both branches meet at midColor for t = 0.5.
  if (t < 0.5f) return glm::mix(startColor, midColor, t * 2.0f);
  return glm::mix(midColor, endColor, (t - 0.5f) * 2.0f);
}

int ParticleEmitter::instances(std::span<ParticleInstance> out) const {
  int n = 0;
  const std::size_t count = pool_.size();
  // Oldest first, so the newest draw on top.
  for (std::size_t k = 0; k < count && static_cast<std::size_t>(n) < out.size(); ++k) {
    const Particle& p = pool_[(next_ + k) % count];
    if (!p.alive()) continue;
    const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
    ParticleInstance& i = out[static_cast<std::size_t>(n++)];
    i.position = localSpace ? toWorld(p.position) : p.position;
    i.size = (startSize + (endSize - startSize) * t) * p.scale;
    i.color = colorAt(t);
  }
  return n;
}

void ParticleEmitter::describe(TypeInfo<ParticleEmitter>& t) {
  t.field("amount", &ParticleEmitter::amount)
      .field("lifetime", &ParticleEmitter::lifetime)
      .field("oneShot", &ParticleEmitter::oneShot)
      .field("emitting", &ParticleEmitter::emitting)
      .field("explosiveness", &ParticleEmitter::explosiveness)
      .field("randomness", &ParticleEmitter::randomness)
      .field("shape", &ParticleEmitter::shape, {"Point", "Sphere", "Box", "Ring"})
      .field("shapeSize", &ParticleEmitter::shapeSize)
      .field("offset", &ParticleEmitter::offset)
      .field("direction", &ParticleEmitter::direction)
      .field("spread", &ParticleEmitter::spread)
      .field("velocity", &ParticleEmitter::velocity)
      .field("gravity", &ParticleEmitter::gravity)
      .field("damping", &ParticleEmitter::damping)
      .field("startSize", &ParticleEmitter::startSize)
      .field("endSize", &ParticleEmitter::endSize)
      .field("localSpace", &ParticleEmitter::localSpace)
      .field("additive", &ParticleEmitter::additive)
      .field("minSpeed", &ParticleEmitter::minSpeed)
      .op("restart", &ParticleEmitter::restart);
  addColorField(t, "startColor", &ParticleEmitter::startColor);
  addColorField(t, "midColor", &ParticleEmitter::midColor);
  addColorField(t, "endColor", &ParticleEmitter::endColor);
}

ParticleWorld::ParticleWorld(Engine& engine) : engine_(engine) {
  emitters_.reserve(256);
}

void ParticleWorld::add(ParticleEmitter& e) {
  // An emitter listed twice would be advanced twice per frame.
  if (std::find(emitters_.begin(), emitters_.end(), &e) != emitters_.end()) return;
  // Each emitter gets a seed of its own from the order it joined in.
  seeds_ = seeds_ * 1664525u + 1013904223u;
  e.attach(*this, seeds_);
  emitters_.push_back(&e);
  // Only ever grows; remove() does not lower it.
  largest_ = std::max(largest_, static_cast<int>(e.particles().size()));
}

void ParticleWorld::remove(ParticleEmitter& e) {
  auto it = std::find(emitters_.begin(), emitters_.end(), &e);
  // The last entry fills the gap, so removal does not preserve the order of the list.
  if (it == emitters_.end()) return;
  *it = emitters_.back();
  emitters_.pop_back();
}

void ParticleWorld::render() {
  const float dt = engine_.time().deltaTime;
  for (ParticleEmitter* e : emitters_)
    e->advance(dt);
}

ParticleWorld& installParticles(Engine& engine) {
  if (ParticleWorld* w = engine.service<ParticleWorld>()) return *w;
  ParticleWorld& w = engine.addService<ParticleWorld>(engine);
  // Emitters enabled before the service existed found no world in onEnabled(), so they are added
  // here.
  for (ParticleEmitter* e : engine.findObjectsOfType<ParticleEmitter>())
    if (e->enabled()) w.add(*e);
  return w;
}

void registerParticleTypes(TypeRegistry& registry) {
  registry.add<ParticleEmitter>("ParticleEmitter");
}

}  // namespace platform
