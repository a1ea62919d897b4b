#pragma once

// The 2D world behind Rigidbody2D and the 2D colliders (internal to the module).

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include <box2d/box2d.h>

#include "platform/physics/physics2d.h"
#include "platform/physics/physics_util.h"

namespace platform {
class Engine;
}

namespace platform::detail {

class World2D;
struct Body2DSlot;

/// A 2D pose: world x, y and the turn about Z in radians.
struct Pose2D {
  Vec2 position{0.0f};
  float angle = 0.0f;
  friend bool operator==(const Pose2D&, const Pose2D&) = default;
};

/// Everything a 2D collider's fixtures depend on; a change rebuilds them.
struct Collider2DKey {
  std::vector<Vec2> outline;
  Vec3 scale{1.0f};
  bool trigger = false;
  Body2DSlot* body = nullptr;
  /// Pose in the body's frame (colliders on another object than their body).
  Pose relative;
  friend bool operator==(const Collider2DKey&, const Collider2DKey&) = default;
};

/// The world's record of one enabled 2D collider.
struct Collider2DSlot {
  World2D* world = nullptr;
  Collider2D* collider = nullptr;
  std::uint64_t id = 0;
  bool built = false;
  Collider2DKey key;
  /// Own static body, for a collider without a Rigidbody2D.
  b2Body* ownBody = nullptr;
  std::vector<b2Fixture*> fixtures;
  Pose2D lastPose;
};

/// The world's record of one enabled Rigidbody2D.
struct Body2DSlot {
  World2D* world = nullptr;
  Rigidbody2D* rb = nullptr;
  SceneObject* object = nullptr;
  std::uint64_t id = 0;
  b2Body* body = nullptr;
  bool massDirty = true;
  // What the world holds now.
  RigidbodyType2D type = RigidbodyType2D::Dynamic;
  float gravityScale = 1.0f;
  float mass = 1.0f;
  bool freezeRotation = false;
  Pose2D lastPose;
  Vec3 lastVelocity{0.0f};
};

/// The Box2D world. Contacts are collected in the contact listener and
/// delivered after the step; the world is never changed inside a callback.
class World2D : b2ContactListener {
 public:
  explicit World2D(Engine& engine);
  ~World2D() override;
  World2D(const World2D&) = delete;
  World2D& operator=(const World2D&) = delete;

  void addCollider(Collider2D& c);
  void removeCollider(Collider2D& c);
  void addBody(Rigidbody2D& rb);
  void removeBody(Rigidbody2D& rb);

  /// Sync, step by `dt` seconds, write back, report contact begins.
  void step(float dt);

  Vec2 gravity() const;
  void setGravity(const Vec2& g);

 private:
  struct Event {
    Ref<Collider2D> a, b;
    Ref<Rigidbody2D> bodyA, bodyB;
    Vec2 point{0.0f};
    bool trigger = false;
  };
  struct Overlap {
    PairKey key;
    Collider2DSlot* a = nullptr;
    Collider2DSlot* b = nullptr;
    Vec2 point{0.0f};
  };

  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;

  Body2DSlot* ownerOf(const SceneObject& o) const;
  void updateStructure();
  void rebuildCollider(Collider2DSlot& c);
  void destroyFixtures(Collider2DSlot& c);
  void createBody(Body2DSlot& b);
  void syncBody(Body2DSlot& b);
  void applyMass(Body2DSlot& b);
  void collectKinematicOverlaps();
  void queueEvent(Collider2DSlot& a, Collider2DSlot& b, Vec2 point);
  void deliverEvents();

  Engine& engine_;
  std::unique_ptr<b2World> world_;
  std::vector<std::unique_ptr<Collider2DSlot>> colliders_;
  std::vector<std::unique_ptr<Body2DSlot>> bodies_;
  std::unordered_map<const SceneObject*, Body2DSlot*> bodyByObject_;
  std::uint64_t nextId_ = 1;

  /// Fixture contacts Box2D reports as touching, counted per collider pair (a
  /// split polygon has several fixtures).
  std::map<PairKey, int> touching_;
  /// Overlaps of kinematic bodies with static and kinematic colliders, which
  /// Box2D does not pair; found after each step. Sorted by key.
  std::vector<PairKey> overlapping_;
  std::vector<Overlap> overlapsNow_;
  std::vector<PairKey> overlapKeys_;
  std::vector<Event> events_;
  Collider2DKey scratch_;
  std::vector<Vec2> points_;
};

}  // namespace platform::detail
