#include "platform/physics/world3d.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/engine.h"

namespace platform::detail {

namespace {

btVector3 toBt(const Vec3& v) {
  return {v.x, v.y, v.z};
}
btQuaternion toBt(const Quat& q) {
  return {q.x, q.y, q.z, q.w};
}
btTransform toBt(const Pose& p) {
  return btTransform(toBt(p.rotation), toBt(p.position));
}
Vec3 fromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
Quat fromBt(const btQuaternion& q) {
  return {q.w(), q.x(), q.y(), q.z()};
}

// Smallest extent a shape gets, so a collider sized 0 still has a volume.
constexpr float kMinExtent = 0.001f;

std::unique_ptr<btCollisionShape> makeShape(const ColliderShape& s, const Vec3& scale) {
  switch (s.kind) {
    case ColliderShape::Kind::Box: {
      const Vec3 half = glm::max(absScale(s.size) * scale * 0.5f, Vec3(kMinExtent));
      auto box = std::make_unique<btBoxShape>(toBt(half));
      // The default margin sits inside the box; keep it small against thin boxes.
      const float smallest = std::min({half.x, half.y, half.z});
      box->setMargin(std::min(0.04f, std::max(kMinExtent * 0.5f, smallest * 0.1f)));
      return box;
    }
    case ColliderShape::Kind::Sphere: {
      const float r = std::abs(s.radius) * std::max({scale.x, scale.y, scale.z});
      return std::make_unique<btSphereShape>(std::max(r, kMinExtent));
    }
    case ColliderShape::Kind::Capsule: {
      const int axis = std::clamp(s.axis, 0, 2);
      const float along = scale[axis];
      const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
      const float r = std::max(std::abs(s.radius) * across, kMinExtent);
      const float cylinder = std::max(std::abs(s.height) * along - 2.0f * r, 0.0f);
      if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
      if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
      return std::make_unique<btCapsuleShape>(r, cylinder);
    }
  }
  return std::make_unique<btSphereShape>(kMinExtent);
}

ProxyInfo* infoOf(const btCollisionObject* o) {
  return o ? static_cast<ProxyInfo*>(o->getUserPointer()) : nullptr;
}

// Which broad-phase pairs the world looks at: triggers need a body on one side
// (kinematic ones included), solid contacts a dynamic body, and a body never
// meets its own triggers.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const ProxyInfo* a = infoOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    const ProxyInfo* b = infoOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) return false;
    if (a->body && a->body == b->body) return false;
    if (a->trigger || b->trigger) return a->body || b->body;
    return a->dynamic || b->dynamic;
  }
};

// Bullet's damping d removes a factor (1 - d)^dt per step; drag divides the
// velocity by (1 + drag * dt) per step.
float dampingFor(float drag, float dt) {
  if (!(drag > 0.0f) || !(dt > 0.0f)) return 0.0f;
  const float keep = std::pow(1.0f + drag * dt, -1.0f / dt);
  return std::clamp(1.0f - keep, 0.0f, 1.0f);
}

constexpr int kGroup = 1;
constexpr int kMask = -1;

}  // namespace

World3D::World3D(Engine& engine) : engine_(engine) {
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                     solver_.get(), config_.get());
  filter_ = std::make_unique<PairFilter>();
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
  world_->setGravity(btVector3(0, 0, 0));  // every body carries its own gravity
  // Bounds are refreshed for awake objects only; own collision objects sleep (see wake()).
  world_->setForceUpdateAllAabbs(false);
  // A moving proxy's bounds reach ahead along its motion by half its size, so a car is
  // re-sorted into the broad phase every few steps rather than at every one. Only the broad
  // phase's bounds grow; contacts are found by the exact shapes as before.
  broadphase_->setVelocityPrediction(1.0f);
}

World3D::~World3D() {
  for (auto& c : colliders_) {
    if (c->object) world_->removeCollisionObject(c->object.get());
    c->collider->slot_.reset();
  }
  for (auto& b : bodies_) {
    if (b->inWorld) world_->removeRigidBody(b->body.get());
    b->rb->slot_.reset();
  }
  bodies_.clear();
  colliders_.clear();
  world_.reset();
}

Vec3 BodySlot::velocity() const {
  return kinematic && inWorld ? fromBt(body->getLinearVelocity()) : lastVelocity;
}

Vec3 BodySlot::impactVelocity() const {
  return kinematic && inWorld ? velocity() : startVelocity;
}

Vec3 BodySlot::angularVelocity() const {
  return kinematic && inWorld ? fromBt(body->getAngularVelocity()) : lastAngular;
}

// --- Membership --------------------------------------------------------------

void World3D::addCollider(Collider& c) {
  if (c.slot_) return;
  auto slot = std::make_unique<ColliderSlot>();
  slot->world = this;
  slot->collider = &c;
  slot->transform = &c.transform();
  slot->id = nextId_++;
  c.slot_.set(slot.get());
  colliders_.push_back(std::move(slot));
  structureDirty_ = true;
  watchedStale_ = true;
}

void World3D::colliderEdited(ColliderSlot& c) {
  c.settingsChanged = true;
  if (c.riding) ridersEdited_ = true;
}

void World3D::removeCollider(Collider& c) {
  ColliderSlot* s = c.slot_.get();
  if (!s) return;
  detachCollider(*s, true);
  std::erase_if(tracked_,
                [id = s->id](const PairKey& k) { return k.first == id || k.second == id; });
  c.slot_.reset();
  std::erase_if(colliders_, [s](const auto& p) { return p.get() == s; });
  watchedStale_ = true;
}

void World3D::addBody(Rigidbody& rb) {
  if (rb.slot_) return;
  SceneObject& o = rb.sceneObject();
  if (bodyByObject_.count(&o)) {
    engine_.log().error("'" + o.path() + "' has more than one Rigidbody; the extra one is ignored");
    return;
  }
  auto slot = std::make_unique<BodySlot>();
  slot->world = this;
  slot->rb = &rb;
  slot->object = &o;
  slot->transform = &o.transform();
  slot->id = nextId_++;
  slot->empty = std::make_unique<btEmptyShape>();
  rb.slot_.set(slot.get());
  bodyByObject_[&o] = slot.get();
  bodies_.push_back(std::move(slot));
  structureDirty_ = true;
  dynamicStale_ = true;
}

void World3D::removeBody(Rigidbody& rb) {
  BodySlot* b = rb.slot_.get();
  if (!b) return;
  if (b->inWorld) world_->removeRigidBody(b->body.get());
  b->inWorld = false;
  // Its colliders become static (or join a body further up) at the next step.
  for (auto& c : colliders_)
    if (c->key.body == b) {
      if (c->awake) std::erase(awake_, c.get());
      c->awake = false;
      if (c->object) world_->removeCollisionObject(c->object.get());
      c->object.reset();
      c->shape.reset();
      c->built = false;
      c->onBodyObject = false;
      setRiding(*c, false);
      c->key.body = nullptr;
    }
  bodyByObject_.erase(b->object);
  rb.slot_.reset();
  std::erase_if(bodies_, [b](const auto& p) { return p.get() == b; });
  structureDirty_ = true;
  dynamicStale_ = true;
}

BodySlot* World3D::ownerOf(const SceneObject& o) const {
  for (const SceneObject* x = &o; x; x = x->parent()) {
    auto it = bodyByObject_.find(x);
    if (it != bodyByObject_.end()) return it->second;
  }
  return nullptr;
}

// --- Building ------------------------------------------------------------------

inline bool World3D::settled(ColliderSlot& c, bool membership, std::uint32_t version) {
  if (!c.built | membership | c.settingsChanged) return false;
  // Scale, relative pose and owner follow from the transforms up the chain: while the world
  // version stands (no change above, no new parent) none of them can change.
  if (version == c.keyVersion) return true;
  // On its body's own object a collider's key follows from its scale alone (the body stays,
  // the relative pose is none): a move or a turn, a moving car's every step, leaves it as
  // it is.
  if (c.onBodyObject && sameAbsScale(c.transform->lossyScale(), c.key.scale)) {
    c.keyVersion = version;
    return true;
  }
  return false;
}

bool World3D::rekey(ColliderSlot& c, bool membership, std::uint32_t version) {
  c.keyVersion = version;
  c.settingsChanged = false;
  const Collider& col = *c.collider;
  const SceneObject& o = col.sceneObject();
  ColliderKey key;
  key.shape = col.shape();
  key.center = col.center();
  key.scale = absScale(c.transform->lossyScale());
  key.trigger = col.isTrigger();
  // A collider on its body's own object stays with that body until bodies change.
  key.body = !membership && c.built && c.onBodyObject ? c.key.body : ownerOf(o);
  if (key.body && !key.trigger && key.body->object != &o)
    key.relative = relativePose(o, *key.body->object);
  if (c.built && key == c.key) return false;
  rebuildCollider(c, key);
  return true;
}

void World3D::updateStructure(bool place) {
  // Bodies joined or left: any collider may belong to another body now.
  const bool membership = structureDirty_;
  structureDirty_ = false;
  // A riding collider is looked at only when bodies changed or a setting of one was set.
  const bool everyCollider = membership || ridersEdited_;
  ridersEdited_ = false;
  if (membership) {
    // Room for a contact per collider up front, so the steps of a settled world do not
    // grow the per-step lists as contacts come and go.
    const std::size_t room = colliders_.size();
    for (auto* list : {&tracked_, &stillTouching_, &nextTracked_})
      list->reserve(room);
    watched_.reserve(room);
    candidates_.reserve(room);
    order_.reserve(room);
    events_.reserve(room);
    awake_.reserve(room);
    // A body gets its Bullet body when it joins.
    for (auto& b : bodies_)
      if (!b->body) rebuildBody(*b);
  }
  // A body's compound changes only with its membership or a rebuilt collider.
  bool shapesChanged = membership;
  auto check = [&](ColliderSlot& c) {
    const std::uint32_t version = c.transform->worldVersion();
    if (!settled(c, membership, version)) shapesChanged |= rekey(c, membership, version);
    if (place && c.object && version != c.placedVersion) placeOwnObject(c, version);
  };
  if (everyCollider) {
    for (auto& slot : colliders_)
      check(*slot);
  } else {
    if (watchedStale_) listWatched();
    for (ColliderSlot* c : watched_)
      check(*c);
  }
  if (shapesChanged)
    for (auto& b : bodies_)
      if (b->shapeDirty) rebuildBody(*b);
}

void World3D::setRiding(ColliderSlot& c, bool riding) {
  if (c.riding == riding) return;
  c.riding = riding;
  watchedStale_ = true;
}

void World3D::listWatched() {
  watched_.clear();
  for (auto& c : colliders_)
    if (!c->riding) watched_.push_back(c.get());
  watchedStale_ = false;
}

void World3D::detachCollider(ColliderSlot& c, bool rebuildBody) {
  if (c.awake) std::erase(awake_, &c);
  c.awake = false;
  if (c.object) {
    world_->removeCollisionObject(c.object.get());
    c.object.reset();
  }
  if (BodySlot* b = c.key.body) {
    auto it = std::find(b->solids.begin(), b->solids.end(), &c);
    if (it != b->solids.end()) {
      b->solids.erase(it);
      b->shapeDirty = true;
      // The compound still points at this shape: rebuild it before the shape goes.
      if (rebuildBody) this->rebuildBody(*b);
    }
  }
  c.shape.reset();
  c.built = false;
  c.onBodyObject = false;
  c.key.body = nullptr;
}

void World3D::rebuildCollider(ColliderSlot& c, const ColliderKey& key) {
  detachCollider(c, true);
  c.key = key;
  c.built = true;
  c.onBodyObject = key.body && key.body->object == &c.collider->sceneObject();
  c.shape = makeShape(key.shape, key.scale);
  const Vec3 offset = key.center * key.scale;
  if (key.body && !key.trigger) {
    c.local = btTransform(toBt(key.relative.rotation),
                          toBt(key.relative.position + key.relative.rotation * offset));
    key.body->solids.push_back(&c);
    key.body->shapeDirty = true;
    setRiding(c, c.onBodyObject);
    return;
  }
  setRiding(c, false);
  c.local = btTransform(btQuaternion::getIdentity(), toBt(offset));
  c.object = std::make_unique<btCollisionObject>();
  c.object->setCollisionShape(c.shape.get());
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (key.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  c.object->setCollisionFlags(flags);
  c.info = ProxyInfo{key.body, &c, false, key.trigger};
  c.object->setUserPointer(&c.info);
  c.lastPose = worldPose(c.collider->sceneObject());
  c.placedVersion = c.collider->sceneObject().transform().worldVersion();
  c.object->setWorldTransform(toBt(c.lastPose) * c.local);
  world_->addCollisionObject(c.object.get(), kGroup, kMask);
  wake(c);
}

void World3D::rebuildBody(BodySlot& b) {
  if (b.inWorld) world_->removeRigidBody(b.body.get());
  b.inWorld = false;
  if (b.shapeDirty || !b.compound) {
    auto compound = std::make_unique<btCompoundShape>();
    for (ColliderSlot* c : b.solids)
      compound->addChildShape(c->local, c->shape.get());
    // Swap the body over before the old compound goes.
    if (b.body)
      b.body->setCollisionShape(b.solids.empty() ? static_cast<btCollisionShape*>(b.empty.get())
                                                 : compound.get());
    b.compound = std::move(compound);
    b.shapeDirty = false;
  }
  btCollisionShape* shape = b.solids.empty() ? static_cast<btCollisionShape*>(b.empty.get())
                                             : static_cast<btCollisionShape*>(b.compound.get());
  Rigidbody& rb = *b.rb;
  const bool kinematic = rb.isKinematic_;
  if (!(rb.mass_ > 0.0f) && !kinematic)
    engine_.log().error("Rigidbody on '" + b.object->path() +
                        "': mass must be above 0; a tiny mass is used");
  const float mass = rb.effectiveMass();
  btVector3 inertia(0, 0, 0);
  if (!kinematic && !b.solids.empty()) shape->calculateLocalInertia(mass, inertia);

  const bool created = !b.body;
  if (created) {
    btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0.0f : mass, nullptr, shape, inertia);
    b.body = std::make_unique<btRigidBody>(info);
    b.kinematic = kinematic;
  } else {
    b.body->setCollisionShape(shape);
  }
  if (created || (b.kinematic && !kinematic)) {
    // A new body, or one released: it starts where its object stands, and a dynamic body
    // keeps that pose (a kinematic one has kept none).
    b.lastPose = worldPose(*b.object);
    b.poseVersion = b.transform->worldVersion();
    b.body->setWorldTransform(toBt(b.lastPose));
  }
  if (!created && kinematic != b.kinematic) {
    // A switch starts the body at rest: a kinematic body's derived velocity
    // must not fling it once it is dynamic again.
    b.body->setLinearVelocity(btVector3(0, 0, 0));
    b.body->setAngularVelocity(btVector3(0, 0, 0));
    rb.velocity_ = rb.angularVelocity_ = Vec3(0.0f);
  }
  // No stale interpolation pose: a kinematic body derives its velocity from it.
  b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
  b.body->setInterpolationLinearVelocity(b.body->getLinearVelocity());
  b.body->setInterpolationAngularVelocity(b.body->getAngularVelocity());

  int flags = b.body->getCollisionFlags() &
              ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  b.body->setCollisionFlags(flags);
  b.body->setMassProps(kinematic ? 0.0f : mass, inertia);
  b.body->updateInertiaTensor();
  // Gravity is per body: the world's own is zero and never copied onto bodies.
  b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  b.gravity = rb.useGravity_ ? gravity_ : Vec3(0.0f);
  b.body->setGravity(toBt(b.gravity));  // after the mass: Bullet scales it by the mass
  b.body->forceActivationState(kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
  b.body->setDeactivationTime(0);
  b.info = ProxyInfo{&b, nullptr, !kinematic, false};
  b.body->setUserPointer(&b.info);
  b.kinematic = kinematic;
  b.mass = mass;
  b.lastVelocity = fromBt(b.body->getLinearVelocity());
  b.lastAngular = fromBt(b.body->getAngularVelocity());
  world_->addRigidBody(b.body.get(), kGroup, kMask);
  b.inWorld = true;
  dynamicStale_ = true;
}

// --- Stepping ------------------------------------------------------------------

void World3D::syncDynamics(BodySlot& b, float dt) {
  Rigidbody& rb = *b.rb;
  btRigidBody& body = *b.body;
  const Vec3 g = rb.useGravity_ ? gravity_ : Vec3(0.0f);
  if (g != b.gravity) {
    b.gravity = g;
    body.setGravity(toBt(g));
    body.activate(true);
  }
  if (rb.drag_ != b.drag || rb.angularDrag_ != b.angularDrag || dt != b.dampingStep) {
    b.drag = rb.drag_;
    b.angularDrag = rb.angularDrag_;
    b.dampingStep = dt;
    body.setDamping(dampingFor(rb.drag_, dt), dampingFor(rb.angularDrag_, dt));
  }
  if (rb.freezeRotation_ != b.freezeRotation) {
    b.freezeRotation = rb.freezeRotation_;
    body.setAngularFactor(rb.freezeRotation_ ? 0.0f : 1.0f);
  }
}

// A kinematic body nothing was set on: it goes where its transform says, with no activation,
// interpolation pose or Rigidbody to look at. Kept small, so the step's loop takes it in
// without a call.
inline void World3D::syncKinematic(BodySlot& b) {
  const Transform& t = *b.transform;
  const std::uint32_t version = t.worldVersion();
  if (version != b.poseVersion) {
    refitIfScaled(b, t);
    b.poseVersion = version;
    b.body->setWorldTransform(toBt(Pose{t.position(), t.rotation()}));
  }
}

void World3D::syncBody(BodySlot& b, float dt) {
  Rigidbody& rb = *b.rb;
  if (rb.isKinematic_ != b.kinematic || (!b.kinematic && rb.effectiveMass() != b.mass))
    rebuildBody(b);
  const bool edited = b.edited;
  b.edited = false;
  if (b.kinematic) {
    // Sets and pushes do not act on it: it takes the world's velocities from here on.
    rb.force_ = Vec3(0.0f);
    syncKinematic(b);
    return;
  }
  btRigidBody& body = *b.body;
  // Gravity, drag and a frozen rotation act on a dynamic body only: a kinematic one goes
  // where its transform says, and takes them at the step it is released (its rebuild above).
  syncDynamics(b, dt);

  const Transform& t = *b.transform;
  const std::uint32_t version = t.worldVersion();
  if (version != b.poseVersion) {
    refitIfScaled(b, t);
    b.poseVersion = version;
    const Pose p{t.position(), t.rotation()};
    if (!(p == b.lastPose)) {
      // Moved by game code since the last step.
      const btTransform t = toBt(p);
      body.setWorldTransform(t);
      body.setInterpolationWorldTransform(t);
      body.activate(true);
      b.lastPose = p;
    }
  }
  b.startVelocity = b.lastVelocity;
  if (!edited) return;
  if (rb.velocity_ != b.lastVelocity) {
    body.setLinearVelocity(toBt(rb.velocity_));
    body.activate(true);
  }
  if (rb.angularVelocity_ != b.lastAngular) {
    body.setAngularVelocity(toBt(rb.angularVelocity_));
    body.activate(true);
  }
  if (rb.force_ != Vec3(0.0f)) {
    body.applyCentralForce(toBt(rb.force_));
    body.activate(true);
    rb.force_ = Vec3(0.0f);
  }
  b.startVelocity = rb.velocity_;
}

inline void World3D::refitIfScaled(BodySlot& b, const Transform& t) {
  const std::uint32_t scale = t.scaleVersion();
  if (scale != b.ridersScaleVersion) refitRiders(b, scale);
}

void World3D::refitRiders(BodySlot& b, std::uint32_t scaleVersion) {
  b.ridersScaleVersion = scaleVersion;
  // A rebuilt collider leaves the body's list and joins it again at the end: go by a copy.
  riders_.clear();
  for (ColliderSlot* c : b.solids)
    if (c->riding) riders_.push_back(c);
  bool rebuilt = false;
  for (ColliderSlot* c : riders_) {
    const std::uint32_t version = c->transform->worldVersion();
    if (!settled(*c, false, version)) rebuilt |= rekey(*c, false, version);
  }
  if (rebuilt && b.shapeDirty) rebuildBody(b);
}

void World3D::placeOwnObject(ColliderSlot& c, std::uint32_t version) {
  const Transform& t = *c.transform;
  c.placedVersion = version;
  const Pose p{t.position(), t.rotation()};
  if (p == c.lastPose) return;
  c.lastPose = p;
  c.object->setWorldTransform(toBt(p) * c.local);
  world_->updateSingleAabb(c.object.get());
  wake(c);
}

void World3D::wake(ColliderSlot& c) {
  if (c.awake) return;
  c.awake = true;
  c.object->forceActivationState(ACTIVE_TAG);
  awake_.push_back(&c);
}

void World3D::step(float dt) {
  updateStructure(true);
  for (auto& b : bodies_) {
    if (b->kinematic && !b->edited)
      syncKinematic(*b);
    else
      syncBody(*b, dt);
  }
  world_->stepSimulation(dt, 0);
  for (ColliderSlot* c : awake_) {
    c->object->forceActivationState(ISLAND_SLEEPING);
    c->awake = false;
  }
  awake_.clear();
  writeBack();
  collectContacts();
  deliverEvents();
}

void World3D::writeBack() {
  if (dynamicStale_) {
    dynamic_.clear();
    for (auto& b : bodies_)
      if (!b->kinematic) dynamic_.push_back(b.get());
    dynamicStale_ = false;
  }
  for (BodySlot* b : dynamic_) {
    if (!b->inWorld) continue;
    btRigidBody& body = *b->body;
    b->lastVelocity = fromBt(body.getLinearVelocity());
    b->lastAngular = fromBt(body.getAngularVelocity());
    // A sleeping body has not moved.
    if (!body.isActive()) continue;
    const btTransform& t = body.getWorldTransform();
    Transform& tr = *b->transform;
    tr.setPosition(fromBt(t.getOrigin()));
    tr.setRotation(fromBt(t.getRotation()));
    b->lastPose = worldPose(*b->object);
    b->poseVersion = tr.worldVersion();
  }
}

ColliderSlot* World3D::colliderOf(const btCollisionObject* o, int childIndex) const {
  const ProxyInfo* info = infoOf(o);
  if (!info) return nullptr;
  if (info->collider) return info->collider;
  const auto& solids = info->body->solids;
  if (childIndex >= 0 && static_cast<std::size_t>(childIndex) < solids.size())
    return solids[static_cast<std::size_t>(childIndex)];
  return solids.size() == 1 ? solids.front() : nullptr;
}

void World3D::collectContacts() {
  // A pair begins when a contact point reaches distance 0; it holds while its
  // manifold keeps any point, so resting contacts that hover about 0 do not
  // report again and again.
  candidates_.clear();
  stillTouching_.clear();
  const int manifolds = dispatcher_->getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    btPersistentManifold* mf = dispatcher_->getManifoldByIndexInternal(m);
    const int points = mf->getNumContacts();
    for (int i = 0; i < points; ++i) {
      const btManifoldPoint& pt = mf->getContactPoint(i);
      ColliderSlot* a = colliderOf(mf->getBody0(), pt.m_index0);
      ColliderSlot* b = colliderOf(mf->getBody1(), pt.m_index1);
      if (!a || !b || a == b) continue;
      const PairKey key = pairKey(a->id, b->id);
      stillTouching_.push_back(key);
      if (pt.getDistance() <= 0.0f)
        candidates_.push_back({key, a, b,
                               fromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f),
                               fromBt(pt.m_normalWorldOnB), true});
    }
  }
  std::sort(stillTouching_.begin(), stillTouching_.end());
  stillTouching_.erase(std::unique(stillTouching_.begin(), stillTouching_.end()),
                       stillTouching_.end());

  // One candidate per pair: the first found. Ties sort by index, so a plain sort (which
  // needs no scratch buffer, unlike a stable one) keeps the order found.
  order_.resize(candidates_.size());
  for (std::uint32_t i = 0; i < order_.size(); ++i)
    order_[i] = i;
  std::sort(order_.begin(), order_.end(), [this](std::uint32_t x, std::uint32_t y) {
    const PairKey& kx = candidates_[x].key;
    const PairKey& ky = candidates_[y].key;
    return kx < ky || (kx == ky && x < y);
  });
  for (std::size_t i = 1; i < order_.size(); ++i)
    if (candidates_[order_[i]].key == candidates_[order_[i - 1]].key)
      candidates_[order_[i]].keep = false;

  events_.clear();
  nextTracked_.clear();
  for (const PairKey& k : tracked_)
    if (std::binary_search(stillTouching_.begin(), stillTouching_.end(), k))
      nextTracked_.push_back(k);
  for (const Candidate& c : candidates_) {
    if (!c.keep) continue;
    if (!std::binary_search(tracked_.begin(), tracked_.end(), c.key)) {
      Event e;
      e.a = Ref<Collider>(c.a->collider);
      e.b = Ref<Collider>(c.b->collider);
      BodySlot* ba = c.a->key.body;
      BodySlot* bb = c.b->key.body;
      e.bodyA = Ref<Rigidbody>(ba ? ba->rb : nullptr);
      e.bodyB = Ref<Rigidbody>(bb ? bb->rb : nullptr);
      e.trigger = c.a->key.trigger || c.b->key.trigger;
      e.point = c.point;
      e.normal = c.normalOnB;
      e.velocityA = ba ? ba->impactVelocity() : Vec3(0.0f);
      e.velocityB = bb ? bb->impactVelocity() : Vec3(0.0f);
      events_.push_back(std::move(e));
    }
    nextTracked_.push_back(c.key);
  }
  std::sort(nextTracked_.begin(), nextTracked_.end());
  nextTracked_.erase(std::unique(nextTracked_.begin(), nextTracked_.end()), nextTracked_.end());
  tracked_.swap(nextTracked_);
}

void World3D::deliverEvents() {
  for (Event& e : events_) {
    // A handler of an earlier pair may have switched one of these colliders off:
    // that pair is dropped.
    if (!e.a || !e.b || !e.a->slot_ || !e.b->slot_) continue;
    Collider& a = *e.a;
    Collider& b = *e.b;
    SceneObject* bodyObjA = e.bodyA ? &e.bodyA->sceneObject() : nullptr;
    SceneObject* bodyObjB = e.bodyB ? &e.bodyB->sceneObject() : nullptr;
    if (e.trigger) {
      deliverToCollider(&a.sceneObject(), bodyObjA, [&](Component& c) { c.onTriggerEnter(b); });
      deliverToCollider(&b.sceneObject(), bodyObjB, [&](Component& c) { c.onTriggerEnter(a); });
      continue;
    }
    Collision forA;
    forA.object = Ref<SceneObject>(&b.sceneObject());
    forA.collider = e.b;
    forA.rigidbody = e.bodyB;
    forA.thisCollider = e.a;
    forA.point = e.point;
    forA.normal = e.normal;
    forA.relativeVelocity = e.velocityA - e.velocityB;
    Collision forB;
    forB.object = Ref<SceneObject>(&a.sceneObject());
    forB.collider = e.a;
    forB.rigidbody = e.bodyA;
    forB.thisCollider = e.b;
    forB.point = e.point;
    forB.normal = -e.normal;
    forB.relativeVelocity = e.velocityB - e.velocityA;
    deliverToCollider(&a.sceneObject(), bodyObjA, [&](Component& c) { c.onCollisionEnter(forA); });
    deliverToCollider(&b.sceneObject(), bodyObjB, [&](Component& c) { c.onCollisionEnter(forB); });
  }
  events_.clear();
}

// --- Queries -------------------------------------------------------------------

std::optional<RaycastHit> World3D::raycast(const Vec3& origin, const Vec3& direction,
                                           float maxDistance) {
  const float len = glm::length(direction);
  if (!(len > 1e-12f) || !(maxDistance > 0.0f) || std::isnan(maxDistance)) return std::nullopt;
  if (structureDirty_) updateStructure(false);
  const Vec3 dir = direction / len;
  // An unbounded ray ends just past the farthest corner of everything in the world.
  btVector3 lo, hi;
  broadphase_->getBroadphaseAabb(lo, hi);
  float reach = 0.0f;
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner((i & 1) ? hi.x() : lo.x(), (i & 2) ? hi.y() : lo.y(),
                      (i & 4) ? hi.z() : lo.z());
    reach = std::max(reach, glm::length(corner - origin));
  }
  const float distance = std::min(maxDistance, reach + 1.0f);
  if (!std::isfinite(distance)) return std::nullopt;

  struct Callback : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    int childIndex = -1;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const ProxyInfo* info = infoOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
      if (!info || info->trigger) return false;
      if (!info->collider && info->body->solids.empty()) return false;
      return ClosestRayResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
      childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
  };
  const btVector3 from = toBt(origin);
  const btVector3 to = toBt(origin + dir * distance);
  Callback cb(from, to);
  world_->rayTest(from, to, cb);
  if (!cb.hasHit()) return std::nullopt;
  ColliderSlot* slot = colliderOf(cb.m_collisionObject, cb.childIndex);
  if (!slot) return std::nullopt;
  RaycastHit hit;
  hit.collider = Ref<Collider>(slot->collider);
  hit.object = Ref<SceneObject>(&slot->collider->sceneObject());
  hit.rigidbody = Ref<Rigidbody>(slot->key.body ? slot->key.body->rb : nullptr);
  hit.point = fromBt(cb.m_hitPointWorld);
  hit.normal = fromBt(cb.m_hitNormalWorld);
  hit.distance = cb.m_closestHitFraction * distance;
  return hit;
}

}  // namespace platform::detail
