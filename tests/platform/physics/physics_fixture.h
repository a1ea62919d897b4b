#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/physics/physics.h"
#include "platform/scene/engine.h"

namespace physics_test {

using namespace platform;

/// Records what the physics service reports to its object.
struct Contacts : Component {
  /// "name/tag" of the other collider's object, per trigger entry.
  std::vector<std::string> triggers;
  std::vector<Collision> collisions;
  std::vector<Collision2D> contacts2D;
  void onTriggerEnter(Collider& other) override {
    triggers.push_back(other.sceneObject().name + "/" + other.sceneObject().tag);
  }
  void onCollisionEnter(const Collision& c) override { collisions.push_back(c); }
  void onCollisionEnter2D(const Collision2D& c) override { contacts2D.push_back(c); }
};

/// An engine with the physics service, stepped one physics step per frame.
struct PhysicsTest : ::testing::Test {
  TypeRegistry types;
  Engine engine{types};
  Physics& physics = installPhysics(engine);

  PhysicsTest() {
    registerPhysicsTypes(types);
    engine.log().setSink({});
    engine.log().setCapture(true);
  }

  /// Runs `frames` frames of one fixed physics step each.
  void steps(int frames) {
    for (int i = 0; i < frames; ++i)
      engine.step(engine.time().fixedDeltaTime);
  }

  SceneObject& object(const std::string& name, const Vec3& position,
                      const std::string& tag = "Untagged", SceneObject* parent = nullptr) {
    SceneObject& o = engine.createObject(name, parent);
    o.tag = tag;
    if (parent)
      o.transform().setLocalPosition(position);
    else
      o.transform().setPosition(position);
    return o;
  }

  Rigidbody& body(SceneObject& o, bool gravity = true) {
    auto& rb = o.addComponent<Rigidbody>();
    rb.setUseGravity(gravity);
    return rb;
  }

  BoxCollider& box(SceneObject& o, const Vec3& size, bool trigger = false) {
    auto& c = o.addComponent<BoxCollider>();
    c.setSize(size);
    c.setTrigger(trigger);
    return c;
  }

  SphereCollider& sphere(SceneObject& o, float radius) {
    auto& c = o.addComponent<SphereCollider>();
    c.setRadius(radius);
    return c;
  }
};

}  // namespace physics_test
