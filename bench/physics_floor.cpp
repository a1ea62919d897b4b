/*
 * Replays a city's static boxes and first-mission cars directly on Bullet, giving the cost of the
 * physics without the engine. The constructor reads the scene file into plain lists and builds the
 * world from them only if nothing went wrong, so ok() must hold before frame() is called. Each
 * frame runs the fixed steps that are due, then moves the cars along their routes for later steps
 * to see.
 */
#include "physics_floor.h"

#include <simdjson.h>

#include <algorithm>
#include <map>
#include <string_view>

namespace bench {

namespace {

using platform::Quat;
using platform::Vec3;

// The engine's world settings (see World3D): the fixed step, the broad phase's reach ahead of a
// moving proxy, a box's margin against thin boxes, the group and mask of every object.
constexpr double kFixedStep = 0.02;
constexpr float kVelocityPrediction = 1.0f;
constexpr float kMinExtent = 0.001f;
constexpr int kGroup = 1;
constexpr int kMask = -1;

btVector3 toBt(const Vec3& v) {
  return {v.x, v.y, v.z};
}

// Half extents are kept to at least kMinExtent, so a flat box still has volume. The margin is a
// tenth of the smallest half extent, within 0.0005 and 0.04: a smallest half extent of 0.5 gives
// 0.05, cut to 0.04; one of 0.05 gives 0.005; one of 0.001 gives 0.0001, raised to 0.0005.
std::unique_ptr<btBoxShape> boxShape(const Vec3& size) {
  const Vec3 half = glm::max(glm::abs(size) * 0.5f, Vec3(kMinExtent));
  auto box = std::make_unique<btBoxShape>(toBt(half));
  const float smallest = std::min({half.x, half.y, half.z});
  box->setMargin(std::min(0.04f, std::max(kMinExtent * 0.5f, smallest * 0.1f)));
  return box;
}

using Element = simdjson::dom::element;

// Accepts exactly three numbers. On failure `out` may be partly written, which is why vecField
// reads into a copy and returns the untouched fallback.
bool readVec3(Element e, Vec3& out) {
  simdjson::dom::array a;
  if (e.get_array().get(a) || a.size() != 3) return false;
  int i = 0;
  for (Element v : a) {
    double d = 0.0;
    if (v.get_double().get(d)) {
      std::int64_t n = 0;
      if (v.get_int64().get(n)) return false;
      d = static_cast<double>(n);
    }
    out[i++] = static_cast<float>(d);
  }
  return true;
}

/// The field `key` of `object` as a T, or `fallback` when it is missing or of another kind.
template <class T>
T field(Element object, std::string_view key, T fallback) {
  T v{};
  // get() returns an error code, so a nonzero result means the fallback.
  return object[key].get(v) ? fallback : v;
}

double number(Element object, std::string_view key, double fallback) {
  if (const auto d = object[key].get_double(); !d.error()) return d.value_unsafe();
  if (const auto n = object[key].get_int64(); !n.error())
    return static_cast<double>(n.value_unsafe());
  return fallback;
}

Vec3 vecField(Element object, std::string_view key, Vec3 fallback) {
  Element e;
  if (object[key].get(e)) return fallback;
  Vec3 v = fallback;
  return readVec3(e, v) ? v : fallback;
}

/// A child of `object` by name, or an error element.
simdjson::simdjson_result<Element> child(Element object, std::string_view name) {
  // The first child of that name wins, and children without a name are passed over. The element
  // returned points into the parser's document and is good only while the parser lives.
  simdjson::dom::array children;
  if (!object["children"].get(children))
    for (Element c : children) {
      std::string_view n;
      if (!c["name"].get(n) && n == name) return c;
    }
  return simdjson::NO_SUCH_FIELD;
}

/// A component of `object` by type: its fields, or an error element.
simdjson::simdjson_result<Element> component(Element object, std::string_view type) {
  simdjson::dom::array components;
  if (!object["components"].get(components))
    for (Element c : components) {
      std::string_view t;
      if (!c["type"].get(t) && t == type) {
        Element fields;
        // A component without fields is an error to the callers as well, so read() passes over
        // such a collider or follower.
        if (c["fields"].get(fields)) return simdjson::EMPTY;
        return fields;
      }
    }
  return simdjson::NO_SUCH_FIELD;
}

}  // namespace

// Decides alone which pairs Bullet keeps: with a callback set, the pair cache no longer compares
// groups and masks. Both objects must carry a Kind as user pointer before they enter the world.
// Two solid objects with no dynamic side are dropped, while a body meeting a trigger is kept.
bool PhysicsFloor::PairRule::needBroadphaseCollision(btBroadphaseProxy* p0,
                                                     btBroadphaseProxy* p1) const {
  const auto* a = static_cast<const Kind*>(
      static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
  const auto* b = static_cast<const Kind*>(
      static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
  // Triggers need a body on one side, solid contacts a dynamic body.
  if (a->trigger || b->trigger) return a->body || b->body;
  return a->dynamic || b->dynamic;
}

PhysicsFloor::PhysicsFloor(const std::filesystem::path& cityFile) {
  read(cityFile);
  if (ok()) build();
}

PhysicsFloor::~PhysicsFloor() {
  // The world is null when reading failed. Otherwise the objects leave it here, while they and the
  // world both still exist.
  if (!world_) return;
  for (Car& c : cars_)
    world_->removeRigidBody(c.body.get());
  for (Static& s : statics_)
    world_->removeCollisionObject(s.object.get());
}

void PhysicsFloor::read(const std::filesystem::path& cityFile) {
  simdjson::dom::parser parser;
  Element doc;
  if (parser.load(cityFile.string()).get(doc)) {
    error_ = "cannot read " + cityFile.string();
    return;
  }
  simdjson::dom::array objects;
  if (doc["objects"].get(objects)) {
    error_ = cityFile.string() + " has no objects";
    return;
  }
  // Keys and elements are views into the parser's document, so this map must not outlive it. Of
  // roots with the same name, emplace keeps the first.
  std::map<std::string_view, Element> roots;
  for (Element o : objects) {
    std::string_view name;
    if (!o["name"].get(name)) roots.emplace(name, o);
  }
  // After this check every lookup in `roots` below finds an existing entry.
  for (const char* name : {"City", "MissionFail", "Routes", "Levels"})
    if (!roots.count(name)) {
      error_ = cityFile.string() + " has no " + name;
      return;
    }

  // Static boxes: the children of City and MissionFail, placed by position only (the
  // shapes of a city are not turned).
  for (const char* rootName : {"City", "MissionFail"}) {
    simdjson::dom::array children;
    if (roots[rootName]["children"].get(children)) continue;
    for (Element o : children) {
      Element box;
      if (component(o, "BoxCollider").get(box)) continue;
      Element transform;
      // The mere presence of either field is refused, even with a neutral value, because the boxes
      // below are placed without rotation or scale.
      if (!o["transform"].get(transform) &&
          (!transform["rotation"].error() || !transform["scale"].error())) {
        error_ = "a static box of the city is turned or scaled";
        return;
      }
      // `transform` is unset when the object has none, so it is read only after that check.
      const Vec3 position =
          o["transform"].error() ? Vec3(0.0f) : vecField(transform, "position", Vec3(0.0f));
      Static s;
      s.shape = boxShape(vecField(box, "size", Vec3(1.0f)));
      s.object = std::make_unique<btCollisionObject>();
      s.kind.trigger = field(box, "isTrigger", false);
      // A static box holds a single shape, so its center offset can simply be added to the
      // position.
      s.object->setWorldTransform(btTransform(
          btQuaternion::getIdentity(), toBt(position + vecField(box, "center", Vec3(0.0f)))));
      statics_.push_back(std::move(s));
    }
  }

  // The first mission's cars, each on its route.
  Element level;
  simdjson::dom::array cars;
  if (child(roots["Levels"], "Level1").get(level) || level["children"].get(cars)) {
    error_ = "no cars in Levels/Level1";
    return;
  }
  for (Element o : cars) {
    Element follower, box;
    if (component(o, "PathFollower").get(follower) || component(o, "BoxCollider").get(box))
      continue;
    const auto mode = field<std::string_view>(follower, "mode", "Loop");
    const bool snap = field(follower, "snapToStart", false);
    std::string_view ref;
    // The prefix is seven characters long, so "Routes/A" leaves "A" as the route's name. A missing
    // mode has already become "Loop".
    if (follower["path"]["ref"].get(ref) || ref.substr(0, 7) != "Routes/" || mode != "Loop") {
      error_ = "a car of Level1 does not loop along one of Routes";
      return;
    }
    Element route;
    simdjson::dom::array nodes;
    if (child(roots["Routes"], ref.substr(7)).get(route) || route["children"].get(nodes)) {
      error_ = "no route " + std::string(ref);
      return;
    }
    Car car;
    for (Element n : nodes) {
      Element t;
      car.route.push_back(n["transform"].get(t) ? Vec3(0.0f) : vecField(t, "position", Vec3(0.0f)));
    }
    car.speed = static_cast<float>(number(follower, "speed", 5.0));
    Element t;
    car.position = o["transform"].get(t) ? Vec3(0.0f) : vecField(t, "position", Vec3(0.0f));
    if (snap && !car.route.empty()) {
      // The car already stands on node 0, so it heads for node 1, or stays with node 0 on a route
      // of one node.
      car.position = car.route.front();
      car.target = car.route.size() > 1 ? 1 : 0;
    }
    car.box = boxShape(vecField(box, "size", Vec3(1.0f)));
    // The compound carries the center offset, which leaves the body's origin at the car's own
    // position, the point that move() sets. It refers to the box without owning it, so the Car
    // keeps both.
    car.compound = std::make_unique<btCompoundShape>();
    car.compound->addChildShape(
        btTransform(btQuaternion::getIdentity(), toBt(vecField(box, "center", Vec3(0.0f)))),
        car.box.get());
    cars_.push_back(std::move(car));
  }
  if (cars_.empty()) error_ = "no path-following cars in Levels/Level1";
}

void PhysicsFloor::build() {
  // The world holds plain pointers to these four, so they must outlive it.
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                     solver_.get(), config_.get());
  // Set before anything is added, so that pairs are filtered from the first object on.
  world_->getPairCache()->setOverlapFilterCallback(&rule_);
  world_->setGravity(btVector3(0, 0, 0));
  // Bounds are then refreshed for active objects only, which is what lets frame() save work by
  // putting the statics to sleep.
  world_->setForceUpdateAllAabbs(false);
  broadphase_->setVelocityPrediction(kVelocityPrediction);

  for (Static& s : statics_) {
    s.object->setCollisionShape(s.shape.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (s.kind.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    s.object->setCollisionFlags(flags);
    // This address lies inside the vector's element, so statics_ must not grow or be reordered
    // from here on; the same holds for cars_ below.
    s.object->setUserPointer(&s.kind);
    world_->addCollisionObject(s.object.get(), kGroup, kMask);
    s.object->forceActivationState(ACTIVE_TAG);  // awake for its first step, as a new one is
  }
  for (Car& c : cars_) {
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, c.compound.get());
    c.body = std::make_unique<btRigidBody>(info);
    c.body->setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(c.position)));
    // Bullet derives a kinematic body's velocity from the change between these two transforms.
    // Making them equal keeps the first step from seeing a jump from the origin.
    c.body->setInterpolationWorldTransform(c.body->getWorldTransform());
    c.body->setCollisionFlags(c.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    c.body->setFlags(c.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // The cars are moved by hand, so they must never fall asleep, or their bounds would stop
    // following them.
    c.body->forceActivationState(DISABLE_DEACTIVATION);
    c.kind.body = true;
    c.body->setUserPointer(&c.kind);
    world_->addRigidBody(c.body.get(), kGroup, kMask);
  }
}

void PhysicsFloor::move(Car& car, float dt) {
  // As the path follower goes: distance left over at a node carries on toward the next.
  const int count = static_cast<int>(car.route.size());
  if (count == 0 || car.speed <= 0.0f) return;
  const Vec3 start = car.position;
  Vec3 pos = start;
  float budget = car.speed * dt;
  Vec3 heading(0.0f);
  // Nodes that coincide use up no budget, so the hop limit is what ends the loop on a route whose
  // nodes all share one place.
  for (int hops = 0; budget > 0.0f && hops <= 2 * count; ++hops) {
    const Vec3 node = car.route[static_cast<std::size_t>(car.target)];
    const Vec3 delta = node - pos;
    const float dist = glm::length(delta);
    if (dist > 1e-6f) heading = delta / dist;
    // At speed 5 and a frame of 1/60 s the budget is about 0.083. A node 0.05 away is reached, and
    // the remaining 0.033 goes toward the next one, past the last node back to the first.
    if (dist <= budget) {
      pos = node;
      budget -= dist;
      car.target = (car.target + 1) % count;
    } else {
      pos += delta * (budget / dist);
      budget = 0.0f;
    }
  }
  // The heading has length 1, or 0 when no leg was long enough to give a direction. The rotation
  // is worked out again only when the direction changes.
  if (glm::length(heading) > 0.5f && heading != car.heading) {
    car.heading = heading;
    car.look = platform::lookRotation(heading);
  }
  // A car that did not move leaves its body untouched.
  if (pos == start) return;
  car.position = pos;
  const Quat& q = car.look;
  car.body->setWorldTransform(btTransform(btQuaternion(q.x, q.y, q.z, q.w), toBt(pos)));
}

void PhysicsFloor::frame(float dt) {
  accumulator_ += static_cast<double>(dt);
  // Frames of 1/60 s give steps of 0, 1, 1, 1, 1, 1: the first leaves 0.0167 waiting, and by the
  // sixth all 0.1 s are used up. The small tolerance keeps rounding from delaying a step that is
  // exactly due.
  while (accumulator_ + 1e-9 >= kFixedStep) {
    accumulator_ -= kFixedStep;
    // With zero substeps Bullet advances once by exactly the time given, without its own
    // accumulator.
    world_->stepSimulation(static_cast<btScalar>(kFixedStep), 0);
    if (!staticsAsleep_) {
      // Static objects sleep after their first step: the world refreshes no bounds of theirs.
      for (Static& s : statics_)
        s.object->forceActivationState(ISLAND_SLEEPING);
      staticsAsleep_ = true;
    }
  }
  // Cars move once per frame, by the frame's time, even when no step was due.
  for (Car& c : cars_)
    move(c, dt);
}

}  // namespace bench
