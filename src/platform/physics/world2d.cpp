/*
 * Runs the Box2D world behind the 2D components. Adding a body or collider merely records a slot;
 * step() then builds what is missing or changed, pushes edited settings, poses and velocities into
 * Box2D, simulates, and writes the results back to the components. Contacts are queued on the way,
 * from Box2D's callbacks and from a separate search for kinematic bodies, and handed to handlers
 * at the end, when the world may be changed again. Slots hold the last values exchanged, so a
 * difference from them means that game code made a change.
 */
#include "platform/physics/world2d.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/scene/engine.h"

namespace platform::detail {

namespace {

// The angle is that of the object's right axis seen in the XY plane, from -π to π. A quarter turn
// about Z moves that axis to (0, 1), so atan2(1, 0) gives π/2.
Pose2D pose2D(const SceneObject& o) {
  const Vec3 p = o.transform().position();
  const Vec3 x = o.transform().rotation() * kRight;
  return {{p.x, p.y}, std::atan2(x.y, x.x)};
}

b2BodyType toB2(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Kinematic:
      return b2_kinematicBody;
    case RigidbodyType2D::Static:
      return b2_staticBody;
    case RigidbodyType2D::Dynamic:
      break;
  }
  return b2_dynamicBody;
}

Collider2DSlot* slotOf(b2Fixture* f) {
  return f ? reinterpret_cast<Collider2DSlot*>(f->GetUserData().pointer) : nullptr;
}

Vec2 boundsCentre(const b2AABB& a, const b2AABB& b) {
  const b2Vec2 lo(std::max(a.lowerBound.x, b.lowerBound.x),
                  std::max(a.lowerBound.y, b.lowerBound.y));
  const b2Vec2 hi(std::min(a.upperBound.x, b.upperBound.x),
                  std::min(a.upperBound.y, b.upperBound.y));
  return {(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f};
}

// Vertices closer than this are one (Box2D welds them and a polygon could collapse).
constexpr float kWeld = 0.005f;
constexpr float kMinArea = 1e-5f;

// Twice the signed area of triangle abc: positive when the path turns left at b, zero when the
// points are in line.
float cross(const Vec2& a, const Vec2& b, const Vec2& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Shoelace sum; a positive result means counter-clockwise, which rebuildCollider uses to fix the
// winding.
float signedArea(const std::vector<Vec2>& p) {
  float a = 0.0f;
  for (std::size_t i = 0, n = p.size(); i < n; ++i)
    a += p[i].x * p[(i + 1) % n].y - p[(i + 1) % n].x * p[i].y;
  return a * 0.5f;
}

bool isConvex(const std::vector<Vec2>& p) {
  for (std::size_t i = 0, n = p.size(); i < n; ++i)
    if (cross(p[i], p[(i + 1) % n], p[(i + 2) % n]) < 0.0f) return false;
  return true;
}

// Compares all vertex pairs, not just neighbours, since a thin piece can have opposite corners
// within kWeld. The signed area also turns down a clockwise piece.
bool usablePiece(const Vec2* v, int n) {
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (glm::length(v[i] - v[j]) < kWeld) return false;
  float area = 0.0f;
  for (int i = 0; i < n; ++i)
    area += v[i].x * v[(i + 1) % n].y - v[(i + 1) % n].x * v[i].y;
  return area * 0.5f > kMinArea;
}

// Expects abc counter-clockwise; a point on an edge counts as inside, so triangulate clips no ear
// that another vertex touches.
bool insideTriangle(const Vec2& p, const Vec2& a, const Vec2& b, const Vec2& c) {
  return cross(a, b, p) >= 0.0f && cross(b, c, p) >= 0.0f && cross(c, a, p) >= 0.0f;
}

// Splits a counter-clockwise simple polygon into triangles by clipping ears.
// Returns false when it is not simple (no ear left); the triangles found so far stay.
bool triangulate(const std::vector<Vec2>& p, std::vector<std::array<Vec2, 3>>& out) {
  // The remaining corners, as indices into p, which must have at least three points. Each clipped
  // ear removes one, so a six-point L shape ends as four triangles.
  std::vector<std::size_t> idx(p.size());
  for (std::size_t i = 0; i < idx.size(); ++i)
    idx[i] = i;
  while (idx.size() > 3) {
    bool clipped = false;
    const std::size_t n = idx.size();
    for (std::size_t i = 0; i < n && !clipped; ++i) {
      const Vec2& a = p[idx[(i + n - 1) % n]];
      const Vec2& b = p[idx[i]];
      const Vec2& c = p[idx[(i + 1) % n]];
      if (cross(a, b, c) <= 0.0f) continue;  // reflex or flat corner
      bool empty = true;
      for (std::size_t k = 0; k < n && empty; ++k) {
        const Vec2& q = p[idx[k]];
        if (&q == &a || &q == &b || &q == &c) continue;
        if (insideTriangle(q, a, b, c)) empty = false;
      }
      if (!empty) continue;
      out.push_back({a, b, c});
      idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
    }
    if (!clipped) return false;
  }
  out.push_back({p[idx[0]], p[idx[1]], p[idx[2]]});
  return true;
}

}  // namespace

World2D::World2D(Engine& engine) : engine_(engine) {
  world_ = std::make_unique<b2World>(b2Vec2(0.0f, -9.81f));
  world_->SetContactListener(this);
  // A collider switched on under a resting body must be noticed at once.
  world_->SetAllowSleeping(false);
}

World2D::~World2D() {
  // Components can outlive the world, so their links are cleared first; otherwise their
  // destructors would call into a world that is gone.
  for (auto& c : colliders_)
    c->collider->slot_.reset();
  for (auto& b : bodies_)
    b->rb->slot_.reset();
  world_->SetContactListener(nullptr);
  world_.reset();  // frees every body and fixture
}

Vec2 World2D::gravity() const {
  const b2Vec2 g = world_->GetGravity();
  return {g.x, g.y};
}

void World2D::setGravity(const Vec2& g) {
  world_->SetGravity(b2Vec2(g.x, g.y));
}

// --- Membership --------------------------------------------------------------

void World2D::addCollider(Collider2D& c) {
  if (c.slot_) return;
  auto slot = std::make_unique<Collider2DSlot>();
  slot->world = this;
  slot->collider = &c;
  // Ids come from one counter shared with the bodies and are not used again, so a pair recorded
  // for a removed collider cannot match a later one.
  slot->id = nextId_++;
  c.slot_.set(slot.get());
  colliders_.push_back(std::move(slot));
}

void World2D::removeCollider(Collider2D& c) {
  Collider2DSlot* s = c.slot_.get();
  if (!s) return;
  // Must come before the slot is freed: destroying fixtures makes Box2D call EndContact, which
  // reads the slot through the fixture's user data.
  destroyFixtures(*s);
  const std::uint64_t id = s->id;
  auto involves = [id](const PairKey& k) { return k.first == id || k.second == id; };
  std::erase_if(touching_, [&](const auto& entry) { return involves(entry.first); });
  // Erasing keeps the order, so the list stays sorted for the binary search in
  // collectKinematicOverlaps.
  std::erase_if(overlapping_, involves);
  c.slot_.reset();
  std::erase_if(colliders_, [s](const auto& p) { return p.get() == s; });
}

void World2D::addBody(Rigidbody2D& rb) {
  if (rb.slot_) return;
  SceneObject& o = rb.sceneObject();
  if (bodyByObject_.count(&o)) {
    engine_.log().error("'" + o.path() +
                        "' has more than one Rigidbody2D; the extra one is ignored");
    return;
  }
  auto slot = std::make_unique<Body2DSlot>();
  slot->world = this;
  slot->rb = &rb;
  slot->object = &o;
  slot->id = nextId_++;
  rb.slot_.set(slot.get());
  bodyByObject_[&o] = slot.get();
  bodies_.push_back(std::move(slot));
}

void World2D::removeBody(Rigidbody2D& rb) {
  Body2DSlot* b = rb.slot_.get();
  if (!b) return;
  // Its colliders become static (or join a body further up) at the next step.
  for (auto& c : colliders_)
    if (c->key.body == b) {
      c->fixtures.clear();  // destroyed with the body
      // Forces a rebuild at the next step; clearing the body as well keeps destroyFixtures from
      // reaching into the slot freed below.
      c->built = false;
      c->key.body = nullptr;
    }
  if (b->body) world_->DestroyBody(b->body);
  bodyByObject_.erase(b->object);
  rb.slot_.reset();
  std::erase_if(bodies_, [b](const auto& p) { return p.get() == b; });
}

Body2DSlot* World2D::ownerOf(const SceneObject& o) const {
  for (const SceneObject* x = &o; x; x = x->parent()) {
    auto it = bodyByObject_.find(x);
    if (it != bodyByObject_.end()) return it->second;
  }
  return nullptr;
}

// --- Building ------------------------------------------------------------------

void World2D::createBody(Body2DSlot& b) {
  const Rigidbody2D& rb = *b.rb;
  b2BodyDef def;
  def.type = toB2(rb.bodyType);
  // The pose and settings given to Box2D are recorded as well, so the syncBody that follows finds
  // no difference in them and has just the mass left to apply.
  b.lastPose = pose2D(*b.object);
  def.position.Set(b.lastPose.position.x, b.lastPose.position.y);
  def.angle = b.lastPose.angle;
  def.gravityScale = rb.gravityScale;
  def.fixedRotation = rb.freezeRotation;
  if (rb.bodyType != RigidbodyType2D::Static)
    def.linearVelocity.Set(rb.velocity_.x, rb.velocity_.y);
  def.userData.pointer = reinterpret_cast<uintptr_t>(&b);
  b.body = world_->CreateBody(&def);
  b.type = rb.bodyType;
  b.gravityScale = rb.gravityScale;
  b.freezeRotation = rb.freezeRotation;
  b.lastVelocity = rb.velocity_;
  b.massDirty = true;
}

void World2D::destroyFixtures(Collider2DSlot& c) {
  // A static collider owns its Box2D body, which goes with the fixtures; on a shared body just
  // this collider's fixtures are taken off. After removeBody neither case holds, and the list and
  // flag are simply reset.
  if (c.ownBody) {
    world_->DestroyBody(c.ownBody);  // and its fixtures
    c.ownBody = nullptr;
  } else if (c.key.body && c.key.body->body) {
    for (b2Fixture* f : c.fixtures)
      c.key.body->body->DestroyFixture(f);
    c.key.body->massDirty = true;
  }
  c.fixtures.clear();
  c.built = false;
}

void World2D::rebuildCollider(Collider2DSlot& c) {
  destroyFixtures(c);
  // Set before the early returns: a bad outline is reported once and tried again when the key
  // changes, not at every step.
  c.built = true;
  const Collider2DKey& key = c.key;
  const SceneObject& o = c.collider->sceneObject();
  const bool relative = key.body && key.body->object != &o;

  // The outline in the frame of the body that carries the fixtures.
  points_.clear();
  for (const Vec2& v : key.outline) {
    // Box2D has no scale, so it is baked into the vertices before the child's pose: with the child
    // at (2, 0) turned a quarter left, vertex (1, 0) lands at (2, 1).
    Vec3 p(v.x * key.scale.x, v.y * key.scale.y, 0.0f);
    if (relative) p = key.relative.position + key.relative.rotation * p;
    if (!points_.empty() && glm::length(Vec2(p) - points_.back()) < kWeld) continue;
    points_.emplace_back(p.x, p.y);
  }
  while (points_.size() > 1 && glm::length(points_.front() - points_.back()) < kWeld)
    points_.pop_back();
  const std::string who = "2D collider on '" + o.path() + "'";
  if (points_.size() < 3) {
    engine_.log().error(who + ": fewer than 3 distinct points; it collides with nothing");
    return;
  }
  const float area = signedArea(points_);
  if (std::abs(area) <= kMinArea) {
    engine_.log().error(who + ": the outline has no area; it collides with nothing");
    return;
  }
  // isConvex, triangulate and usablePiece expect counter-clockwise order; a clockwise outline, or
  // one mirrored by its scale, arrives the other way round.
  if (area < 0.0f) std::reverse(points_.begin(), points_.end());

  std::vector<std::array<Vec2, 3>> triangles;
  std::vector<std::vector<Vec2>> pieces;
  if (points_.size() <= static_cast<std::size_t>(b2_maxPolygonVertices) && isConvex(points_)) {
    pieces.push_back(points_);
  } else {
    if (!triangulate(points_, triangles))
      engine_.log().error(who + ": the outline crosses itself; only part of it collides");
    for (const auto& t : triangles)
      pieces.push_back({t[0], t[1], t[2]});
  }

  // With a Rigidbody2D the fixtures join its body, which updateStructure has already created.
  // Otherwise the collider gets a static body of its own at its object's pose.
  b2Body* target = key.body ? key.body->body : nullptr;
  if (!target) {
    b2BodyDef def;
    def.type = b2_staticBody;
    c.lastPose = pose2D(o);
    def.position.Set(c.lastPose.position.x, c.lastPose.position.y);
    def.angle = c.lastPose.angle;
    c.ownBody = world_->CreateBody(&def);
    target = c.ownBody;
  }
  b2FixtureDef fd;
  // Density 1 makes Box2D derive centre and inertia from the shape; applyMass then scales the
  // inertia to the real mass.
  fd.density = 1.0f;
  fd.friction = 0.2f;
  fd.isSensor = key.trigger;
  fd.userData.pointer = reinterpret_cast<uintptr_t>(&c);
  for (const auto& piece : pieces) {
    if (!usablePiece(piece.data(), static_cast<int>(piece.size()))) continue;
    b2Vec2 v[b2_maxPolygonVertices];
    for (std::size_t i = 0; i < piece.size(); ++i)
      v[i].Set(piece[i].x, piece[i].y);
    b2PolygonShape shape;
    shape.Set(v, static_cast<int32>(piece.size()));
    fd.shape = &shape;
    c.fixtures.push_back(target->CreateFixture(&fd));
  }
  if (c.fixtures.empty())
    engine_.log().error(who + ": the outline is too thin; it collides with nothing");
  if (key.body) key.body->massDirty = true;
}

void World2D::updateStructure() {
  // Bodies come first, because rebuildCollider attaches fixtures to the Box2D body of the owner.
  for (auto& b : bodies_)
    if (!b->body) createBody(*b);
  for (auto& c : colliders_) {
    const Collider2D& col = *c->collider;
    const SceneObject& o = col.sceneObject();
    // The key holds what the fixtures depend on, gathered anew at every step and compared with the
    // one they were built from. That is how a changed field, scale, parent or body is noticed
    // without setters.
    col.outline(scratch_.outline);
    scratch_.scale = o.transform().lossyScale();
    scratch_.trigger = col.isTrigger;
    scratch_.body = ownerOf(o);
    scratch_.relative = scratch_.body && scratch_.body->object != &o
                            ? relativePose(o, *scratch_.body->object)
                            : Pose{};
    if (c->built && scratch_ == c->key) continue;
    destroyFixtures(*c);  // while the key still names the old body
    c->key = scratch_;
    rebuildCollider(*c);
  }
}

void World2D::applyMass(Body2DSlot& b) {
  b.massDirty = false;
  // The raw value is kept, not the replacement for 0 or less, or syncBody would see a difference
  // at every step.
  b.mass = b.rb->mass;
  if (b.type != RigidbodyType2D::Dynamic) return;
  // Fixtures have density 1: scale what Box2D computes to the body's mass.
  const float mass = b.rb->mass > 0.0f ? b.rb->mass : 1e-4f;
  b.body->ResetMassData();
  b2MassData md;
  b.body->GetMassData(&md);
  if (md.mass > 0.0f) {
    // A 2 by 1 box has mass 2 at density 1; for a body of 6 kg its inertia is multiplied by 3.
    md.I *= mass / md.mass;
  } else {
    md.center.SetZero();
    md.I = 0.0f;
  }
  md.mass = mass;
  b.body->SetMassData(&md);
}

void World2D::syncBody(Body2DSlot& b) {
  Rigidbody2D& rb = *b.rb;
  b2Body& body = *b.body;
  // Type and rotation lock come before the mass, because changing either makes Box2D reset the
  // mass data.
  if (rb.bodyType != b.type) {
    body.SetType(toB2(rb.bodyType));
    b.type = rb.bodyType;
    b.massDirty = true;
  }
  if (rb.gravityScale != b.gravityScale) {
    body.SetGravityScale(rb.gravityScale);
    b.gravityScale = rb.gravityScale;
  }
  if (rb.freezeRotation != b.freezeRotation) {
    body.SetFixedRotation(rb.freezeRotation);  // resets the mass data
    b.freezeRotation = rb.freezeRotation;
    b.massDirty = true;
  }
  if (b.massDirty || rb.mass != b.mass) applyMass(b);
  const Pose2D p = pose2D(*b.object);
  // step() stores the pose it wrote to the object, so a difference means that the object was moved
  // since, and the body is placed there.
  if (!(p == b.lastPose)) {
    body.SetTransform(b2Vec2(p.position.x, p.position.y), p.angle);
    b.lastPose = p;
  }
  if (rb.velocity_ != b.lastVelocity) {
    if (b.type != RigidbodyType2D::Static)
      body.SetLinearVelocity(b2Vec2(rb.velocity_.x, rb.velocity_.y));
    // Recorded for static bodies too: a velocity set while static is dropped instead of coming to
    // life when the type changes later.
    b.lastVelocity = rb.velocity_;
  }
}

// --- Stepping ------------------------------------------------------------------

void World2D::step(float dt) {
  updateStructure();
  // Nothing meets anything without a body: a world of static colliders alone, or of
  // nothing, is not stepped (the colliders are placed when a body joins).
  if (bodies_.empty()) return;
  for (auto& b : bodies_)
    syncBody(*b);
  for (auto& c : colliders_) {
    if (!c->ownBody) continue;
    const Pose2D p = pose2D(c->collider->sceneObject());
    if (p == c->lastPose) continue;
    c->ownBody->SetTransform(b2Vec2(p.position.x, p.position.y), p.angle);
    c->lastPose = p;
  }

  world_->Step(dt, 8, 3);

  for (auto& b : bodies_) {
    if (b->type == RigidbodyType2D::Static) continue;
    const b2Vec2 v = b->body->GetLinearVelocity();
    // Both copies get the value, so the next syncBody takes it for unchanged unless setVelocity
    // steps in.
    b->rb->velocity_ = b->lastVelocity = Vec3(v.x, v.y, 0.0f);
    Transform& tr = b->object->transform();
    const b2Vec2 pos = b->body->GetPosition();
    const Pose2D now{{pos.x, pos.y}, b->body->GetAngle()};
    if (now == b->lastPose) continue;
    tr.setPosition({pos.x, pos.y, tr.position().z});
    // Turn about world Z only, so any tilt out of the plane is kept.
    const float turn = now.angle - pose2D(*b->object).angle;
    // Box2D's angle keeps growing while pose2D wraps at π: body 3.3 against object -3.083 gives
    // 6.383, a full turn plus 0.1, which rotates the object by the same 0.1.
    if (turn != 0.0f) tr.setRotation(glm::angleAxis(turn, Vec3(0, 0, 1)) * tr.rotation());
    // Read back from the object, not copied from now: rounding in the transform would otherwise
    // look like a move to syncBody.
    b->lastPose = pose2D(*b->object);
  }
  collectKinematicOverlaps();
  deliverEvents();
}

void World2D::queueEvent(Collider2DSlot& a, Collider2DSlot& b, Vec2 point) {
  Event e;
  e.a = Ref<Collider2D>(a.collider);
  e.b = Ref<Collider2D>(b.collider);
  e.bodyA = Ref<Rigidbody2D>(a.key.body ? a.key.body->rb : nullptr);
  e.bodyB = Ref<Rigidbody2D>(b.key.body ? b.key.body->rb : nullptr);
  e.point = point;
  e.trigger = a.key.trigger || b.key.trigger;
  events_.push_back(std::move(e));
}

void World2D::BeginContact(b2Contact* contact) {
  // Inside the step: only record.
  Collider2DSlot* a = slotOf(contact->GetFixtureA());
  Collider2DSlot* b = slotOf(contact->GetFixtureB());
  if (!a || !b || a == b) return;
  // Counts fixture contacts per collider pair, since a split polygon has several fixtures. If two
  // of its triangles touch the floor, the count goes 1, 2 and one event is queued.
  if (++touching_[pairKey(a->id, b->id)] != 1) return;
  Vec2 point(0.0f);
  const int count = contact->GetManifold()->pointCount;
  if (count > 0) {
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    for (int i = 0; i < count; ++i)
      point += Vec2(wm.points[i].x, wm.points[i].y);
    point /= static_cast<float>(count);
  } else {
    point = boundsCentre(contact->GetFixtureA()->GetAABB(contact->GetChildIndexA()),
                         contact->GetFixtureB()->GetAABB(contact->GetChildIndexB()));
  }
  queueEvent(*a, *b, point);
}

void World2D::EndContact(b2Contact* contact) {
  Collider2DSlot* a = slotOf(contact->GetFixtureA());
  Collider2DSlot* b = slotOf(contact->GetFixtureB());
  if (!a || !b) return;
  auto it = touching_.find(pairKey(a->id, b->id));
  // The pair is forgotten when its last fixture contact ends, so the next touch counts as a new
  // beginning.
  if (it != touching_.end() && --it->second <= 0) touching_.erase(it);
}

void World2D::collectKinematicOverlaps() {
  // Box2D pairs only fixtures where one body is dynamic; a kinematic body (a
  // wheel's pointer) must still notice static and kinematic colliders.
  struct Query : b2QueryCallback {
    World2D* self = nullptr;
    Body2DSlot* body = nullptr;
    b2Fixture* fixture = nullptr;
    int child = 0;
    bool ReportFixture(b2Fixture* other) override {
      b2Body* ob = other->GetBody();
      if (ob == body->body || ob->GetType() == b2_dynamicBody) return true;
      auto* otherBody = reinterpret_cast<Body2DSlot*>(ob->GetUserData().pointer);
      // Two kinematic bodies: the one with the lower id looks.
      if (otherBody && ob->GetType() == b2_kinematicBody && otherBody->id < body->id) return true;
      Collider2DSlot* a = slotOf(fixture);
      Collider2DSlot* b = slotOf(other);
      if (!a || !b) return true;
      for (int oc = 0; oc < other->GetShape()->GetChildCount(); ++oc) {
        if (!b2TestOverlap(fixture->GetShape(), child, other->GetShape(), oc,
                           body->body->GetTransform(), ob->GetTransform()))
          continue;
        self->overlapsNow_.push_back({pairKey(a->id, b->id), a, b,
                                      boundsCentre(fixture->GetAABB(child), other->GetAABB(oc))});
        break;
      }
      return true;
    }
  };
  overlapsNow_.clear();
  Query q;
  q.self = this;
  for (auto& b : bodies_) {
    if (b->type != RigidbodyType2D::Kinematic) continue;
    q.body = b.get();
    for (b2Fixture* f = b->body->GetFixtureList(); f; f = f->GetNext()) {
      q.fixture = f;
      for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) {
        q.child = i;
        world_->QueryAABB(&q, f->GetAABB(i));
      }
    }
  }
  overlapKeys_.clear();
  for (const Overlap& o : overlapsNow_) {
    // Several fixtures can report the same pair; the first report stands. Pairs already
    // overlapping at the previous step are not news and queue nothing.
    if (std::find(overlapKeys_.begin(), overlapKeys_.end(), o.key) != overlapKeys_.end()) continue;
    overlapKeys_.push_back(o.key);
    if (std::binary_search(overlapping_.begin(), overlapping_.end(), o.key)) continue;
    queueEvent(*o.a, *o.b, o.point);
  }
  // Sorted for the next step's binary search. The swap also drops pairs that have parted, so they
  // can begin again.
  std::sort(overlapKeys_.begin(), overlapKeys_.end());
  overlapping_.swap(overlapKeys_);
}

void World2D::deliverEvents() {
  // Events are queued by BeginContact and collectKinematicOverlaps, both finished by now, so the
  // list does not grow under this loop while handlers switch colliders on or off. A handler must
  // not call step().
  for (Event& e : events_) {
    // A handler of an earlier pair may have switched one of these colliders off:
    // that pair is dropped.
    if (!e.a || !e.b || !e.a->slot_ || !e.b->slot_) continue;
    Collider2D& a = *e.a;
    Collider2D& b = *e.b;
    SceneObject* bodyObjA = e.bodyA ? &e.bodyA->sceneObject() : nullptr;
    SceneObject* bodyObjB = e.bodyB ? &e.bodyB->sceneObject() : nullptr;
    Collision2D forA;
    forA.object = Ref<SceneObject>(&b.sceneObject());
    forA.collider = e.b;
    forA.rigidbody = e.bodyB;
    forA.thisCollider = e.a;
    forA.point = e.point;
    forA.isTrigger = e.trigger;
    Collision2D forB = forA;
    forB.object = Ref<SceneObject>(&a.sceneObject());
    forB.collider = e.a;
    forB.rigidbody = e.bodyA;
    forB.thisCollider = e.b;
    deliverToCollider(&a.sceneObject(), bodyObjA,
                      [&](Component& c) { c.onCollisionEnter2D(forA); });
    deliverToCollider(&b.sceneObject(), bodyObjB,
                      [&](Component& c) { c.onCollisionEnter2D(forB); });
  }
  events_.clear();
}

}  // namespace platform::detail
