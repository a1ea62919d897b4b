#pragma once

// What the physics of a mission frame costs with nothing of the engine around it: a Bullet
// world with the engine's own settings (broad phase, pair rules, sleeping static objects,
// per-body gravity, a fixed step of 0.02 s under frames of 1/60 s) holding the static
// colliders and the path-following cars of a city file, the cars moved along their routes by
// plain code. The mission-frame benchmark measures the whole engine against it.

#include <btBulletDynamicsCommon.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace bench {

class PhysicsFloor {
 public:
  /// Reads the ground, the blocks and the fail volumes ("City" and "MissionFail") and the
  /// cars of the first mission ("Levels/Level1", each a kinematic body with a box on a
  /// route of "Routes") from `cityFile`; ok() is false with error() set when the file does not
  /// hold them.
  explicit PhysicsFloor(const std::filesystem::path& cityFile);
  ~PhysicsFloor();
  PhysicsFloor(const PhysicsFloor&) = delete;
  PhysicsFloor& operator=(const PhysicsFloor&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  int cars() const { return static_cast<int>(cars_.size()); }
  int statics() const { return static_cast<int>(statics_.size()); }

  /// One frame of `dt` seconds: the world steps as often as the fixed step fits in the
  /// time so far, then every car moves on along its route.
  void frame(float dt);

 private:
  /// What the pair rule knows of a collision object.
  struct Kind {
    bool body = false;
    bool dynamic = false;
    bool trigger = false;
  };
  struct Static {
    std::unique_ptr<btBoxShape> shape;
    std::unique_ptr<btCollisionObject> object;
    Kind kind;
  };
  struct Car {
    std::vector<platform::Vec3> route;
    float speed = 0.0f;
    int target = 0;
    platform::Vec3 position{0.0f};
    platform::Vec3 heading{0.0f};
    platform::Quat look{1.0f, 0.0f, 0.0f, 0.0f};
    std::unique_ptr<btBoxShape> box;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    Kind kind;
  };
  struct PairRule : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
  };

  void read(const std::filesystem::path& cityFile);
  void build();
  void move(Car& car, float dt);

  std::string error_;
  std::vector<Static> statics_;
  std::vector<Car> cars_;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  PairRule rule_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  double accumulator_ = 0.0;
  bool staticsAsleep_ = false;
};

}  // namespace bench

namespace bench {

/// Microseconds per frame of the floor of the generated city <cars>x<blocks>, the best of three
/// runs, measured once per process (-1 when the city cannot be read).
double floorFrameMicros(int cars, int blocks);

}  // namespace bench
