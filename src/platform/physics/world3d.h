#pragma once

// The 3D world behind Rigidbody and the colliders (internal to the module).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_util.h"
#include "platform/physics/rigidbody.h"

namespace platform {
class Engine;
}

namespace platform::detail {

class World3D;
struct BodySlot;
struct ColliderSlot;

/// What the pair filter and the contact scan know of one collision object; its
/// user pointer.
struct ProxyInfo {
  /// The body: the object's own (a body proxy) or the one a trigger rides on.
  BodySlot* body = nullptr;
  /// The collider of a collider's own object; null for a body proxy.
  ColliderSlot* collider = nullptr;
  bool dynamic = false;
  bool trigger = false;
};

/// Everything a collider's built shape depends on; a change rebuilds it. What a settled
/// collider's check reads (its scale) comes first.
struct ColliderKey {
  Vec3 scale{1.0f};
  ColliderShape shape;
  Vec3 center{0.0f};
  bool trigger = false;
  BodySlot* body = nullptr;
  /// Pose in the body's frame (solid colliders on another object than their body).
  Pose relative;
  friend bool operator==(const ColliderKey&, const ColliderKey&) = default;
};

/// The world's record of one enabled collider. The fields every step reads come first, so a
/// settled collider's check and its placement touch its first cache line only.
struct alignas(64) ColliderSlot {
  Collider* collider = nullptr;
  /// The collider's object's transform (a component never changes objects).
  const Transform* transform = nullptr;
  /// World version of the collider's transform when the key was last worked out, and
  /// when the own collision object was last placed.
  std::uint32_t keyVersion = 0;
  std::uint32_t placedVersion = 0;
  bool built = false;
  /// The collider sits on its body's own object (key.body->object): its key then follows
  /// from its scale alone while the body stays.
  bool onBodyObject = false;
  /// In the world's list of own objects awake for the next step.
  bool awake = false;
  /// A setting of the collider was set since its key was last worked out.
  bool settingsChanged = false;
  /// A solid collider on its body's own object (a moving car's box): part of the body's
  /// compound, with no own collision object. The loop over the colliders passes it by; its
  /// body's sync works its key out again when the object's world scale changed.
  bool riding = false;
  /// Own collision object: static colliders and triggers. Solid colliders of a
  /// body are children of its compound instead.
  std::unique_ptr<btCollisionObject> object;
  ColliderKey key;
  /// Object pose the own collision object was last placed at.
  Pose lastPose;
  World3D* world = nullptr;
  std::uint64_t id = 0;
  std::unique_ptr<btCollisionShape> shape;
  ProxyInfo info;
  /// Shape offset from the object (own object) or from the body (compound child).
  btTransform local = btTransform::getIdentity();
};
static_assert(offsetof(ColliderSlot, key) + offsetof(ColliderKey, scale) + sizeof(Vec3) <= 64,
              "a settled collider's check reads one cache line");

/// The world's record of one enabled Rigidbody. What a kinematic body's step reads and
/// writes comes first: while nothing is set on its Rigidbody, its sync before a step touches
/// the first cache line only (the write-back after it passes kinematic bodies by).
struct alignas(64) BodySlot {
  Transform* transform = nullptr;  // of the body's object
  std::unique_ptr<btRigidBody> body;
  /// World version of the object's transform the world's pose of the body was taken at.
  std::uint32_t poseVersion = 0;
  // What the world holds now.
  bool kinematic = false;
  bool inWorld = false;
  /// A setting or a velocity was set on the Rigidbody (or it is new) since the last step:
  /// the next step reads its settings and hands its velocities to the world.
  bool edited = true;
  bool shapeDirty = true;
  /// A dynamic body's velocities as last read from the world (after a step or a rebuild).
  Vec3 lastVelocity{0.0f};
  Vec3 lastAngular{0.0f};
  /// A dynamic body's velocity at the start of the step, for contact reports.
  Vec3 startVelocity{0.0f};
  /// Scale version of the object's transform its riding colliders were last checked at.
  std::uint32_t ridersScaleVersion = 0;
  Rigidbody* rb = nullptr;
  SceneObject* object = nullptr;
  bool freezeRotation = false;
  /// Pose last handed to or read from a dynamic body (a kinematic body keeps none).
  Pose lastPose;
  float mass = 1.0f;
  Vec3 gravity{0.0f};
  float drag = -1.0f, angularDrag = -1.0f, dampingStep = -1.0f;
  World3D* world = nullptr;
  std::uint64_t id = 0;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btEmptyShape> empty;
  /// Solid colliders, in compound child order.
  std::vector<ColliderSlot*> solids;
  ProxyInfo info;

  /// The body's velocities after the last step (or its rebuild): a dynamic body's as the
  /// write-back read them, a kinematic one's from the world itself, since the write-back passes
  /// kinematic bodies by and nothing sets their velocities between steps.
  Vec3 velocity() const;
  Vec3 angularVelocity() const;
  /// The velocity a contact of the step just taken reports: a dynamic body's at the start of
  /// the step (before the contact pushed it), a kinematic one's over the step (what its move
  /// made it; no contact changes it).
  Vec3 impactVelocity() const;
};
static_assert(offsetof(BodySlot, ridersScaleVersion) + sizeof(std::uint32_t) <= 64,
              "a kinematic body's step touches one cache line");

/// The Bullet world: collision objects for static colliders and triggers, one
/// rigid body (a compound of its solid colliders) per Rigidbody. Components
/// join and leave at once; shapes, settings and poses are brought up to date
/// before each step, at a cost of what changed:
/// - a collider's shape is worked out again only when its settings, its object's
///   world pose or scale, or the set of bodies changed; the body it belongs to
///   is rebuilt only when a shape of it changed;
/// - the pose of a body or an own collision object is read only when its
///   transform's world version moved, and handed to the world once per change;
/// - own collision objects (static colliders and triggers) sleep: the world does
///   not refresh their bounds each step. One that is new or was moved is awake
///   for the step after, so contacts with bodies at rest are found then too.
class World3D {
 public:
  explicit World3D(Engine& engine);
  ~World3D();
  World3D(const World3D&) = delete;
  World3D& operator=(const World3D&) = delete;

  void addCollider(Collider& c);
  void removeCollider(Collider& c);
  void addBody(Rigidbody& rb);
  void removeBody(Rigidbody& rb);
  /// A setting of the collider in slot `c` was set.
  void colliderEdited(ColliderSlot& c);

  /// Sync, step by `dt` seconds, write back, report contacts.
  void step(float dt);
  std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction, float maxDistance);

  Vec3 gravity() const { return gravity_; }
  void setGravity(const Vec3& g) { gravity_ = g; }

 private:
  struct Candidate {
    PairKey key;
    ColliderSlot* a = nullptr;  // on manifold body 0
    ColliderSlot* b = nullptr;
    Vec3 point{0.0f};
    Vec3 normalOnB{0.0f};  // from b toward a
    bool keep = true;
  };
  struct Event {
    Ref<Collider> a, b;
    Ref<Rigidbody> bodyA, bodyB;
    bool trigger = false;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};  // from b toward a
    Vec3 velocityA{0.0f}, velocityB{0.0f};
  };

  BodySlot* ownerOf(const SceneObject& o) const;
  /// Brings every collider's shape and every body's compound up to date; with `place`, also
  /// moves each own collision object to where its object stands.
  void updateStructure(bool place);
  /// Works collider `c`'s key out again, its transform at world version `version`; true when
  /// its shape was built anew.
  bool rekey(ColliderSlot& c, bool membership, std::uint32_t version);
  void rebuildCollider(ColliderSlot& c, const ColliderKey& key);
  /// Body `b`'s object is at scale version `scaleVersion`: checks its riding colliders, and
  /// rebuilds the body when a shape changed.
  void refitRiders(BodySlot& b, std::uint32_t scaleVersion);
  /// Calls refitRiders when the world scale of the body's object moved.
  void refitIfScaled(BodySlot& b, const Transform& t);
  void detachCollider(ColliderSlot& c, bool rebuildBody);
  void rebuildBody(BodySlot& b);
  void syncBody(BodySlot& b, float dt);
  void syncKinematic(BodySlot& b);
  void syncDynamics(BodySlot& b, float dt);
  /// Moves a collider's own collision object (it has one) to where its object stands, now at
  /// world version `version`.
  void placeOwnObject(ColliderSlot& c, std::uint32_t version);
  /// True when collider `c`, whose transform is at world version `version`, keeps its key:
  /// built, none of its settings set, and neither bodies nor its scale changed.
  bool settled(ColliderSlot& c, bool membership, std::uint32_t version);
  void wake(ColliderSlot& c);
  /// Lists the colliders the per-step loop looks at.
  void listWatched();
  void setRiding(ColliderSlot& c, bool riding);
  void writeBack();
  void collectContacts();
  void deliverEvents();
  ColliderSlot* colliderOf(const btCollisionObject* o, int childIndex) const;

  Engine& engine_;
  Vec3 gravity_{0.0f, -9.81f, 0.0f};
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btOverlapFilterCallback> filter_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;

  std::vector<std::unique_ptr<ColliderSlot>> colliders_;
  /// The colliders the per-step loop looks at: all but the riding ones, listed again when a
  /// collider joins, leaves, or starts or stops riding.
  std::vector<ColliderSlot*> watched_;
  bool watchedStale_ = true;
  /// A riding collider's setting was set: the next pass looks at every collider.
  bool ridersEdited_ = false;
  std::vector<ColliderSlot*> riders_;  // scratch of refitRiders
  std::vector<std::unique_ptr<BodySlot>> bodies_;
  /// The dynamic bodies, which alone the write-back after a step looks at; listed again when
  /// a body joins, leaves or is rebuilt.
  std::vector<BodySlot*> dynamic_;
  bool dynamicStale_ = true;
  std::unordered_map<const SceneObject*, BodySlot*> bodyByObject_;
  std::uint64_t nextId_ = 1;
  bool structureDirty_ = false;

  // Pairs touching after the last step (sorted), and per-step scratch.
  std::vector<PairKey> tracked_;
  std::vector<PairKey> stillTouching_;
  std::vector<PairKey> nextTracked_;
  std::vector<Candidate> candidates_;
  std::vector<std::uint32_t> order_;
  std::vector<Event> events_;
  // Own collision objects awake for this step only (new or moved): they sleep again after
  // it, so the world refreshes the bounds of none that stand still.
  std::vector<ColliderSlot*> awake_;
};

}  // namespace platform::detail
