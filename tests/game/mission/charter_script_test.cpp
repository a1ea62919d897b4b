#include <gtest/gtest.h>

#include "game/mission/world_fixture.h"
#include "mission/CharterScript.h"
#include "platform/physics/collider.h"

using platform::SceneObject;
using platform::Vec3;

namespace {

// A walker at the origin on a path of three waypoints about 4 units apart, the
// last one raised.
struct WalkFixture : WorldFixture {
  SceneObject* walker = nullptr;
  game::CharterScript* script = nullptr;
  SceneObject* path = nullptr;

  explicit WalkFixture(int waypoints = 3) {
    path = &engine->createObject("Path");
    const Vec3 points[] = {{0, 0, 4}, {4, 0, 4}, {4, 1, 0}};
    for (int i = 0; i < waypoints; ++i)
      engine->createObject("P" + std::to_string(i), path).transform().setPosition(points[i]);
    walker = &engine->createObject("Walker");

    script = &walker->addComponent<game::CharterScript>();
    script->speed = 2.0f;
    script->pathsGiven = path;
  }
  // Runs frames until the walker heads for waypoint `index`, at most `limit` frames.
  int framesUntilCounter(int index, int limit = 1000) {
    for (int n = 1; n <= limit; ++n) {
      engine->step(1.0 / 60);
      if (script->counter == index) return n;
    }
    return -1;
  }
  // A box of the given name 3 units ahead of the walker (it faces +z at the start).
  SceneObject& blockAhead(const std::string& name) {
    SceneObject& box = engine->createObject(name);
    box.transform().setPosition(walker->transform().position() + Vec3(0, 0, 3));
    box.addComponent<platform::BoxCollider>().setSize({2, 2, 0.5f});
    return box;
  }
};

}  // namespace

TEST(CharterScript, VisitsTheWaypointsInOrderAndStartsOver) {
  WalkFixture f;
  f.frames(1);
  ASSERT_EQ(f.script->Targets.size(), 3u);
  EXPECT_EQ(f.script->Targets[1].get()->name, "P1");
  // 4 units at 2 units a second: about two seconds per leg.
  const int leg1 = f.framesUntilCounter(1);
  EXPECT_NEAR(leg1, 117, 4);
  EXPECT_LT(glm::distance(f.walker->transform().position(), Vec3(0, 0, 4)), 0.6f);
  EXPECT_NEAR(f.framesUntilCounter(2), 118, 4);
  // It faces the raised waypoint on its own level while it climbs toward it.
  f.frames(30);
  EXPECT_NEAR(f.walker->transform().forward().y, 0.0f, 1e-5);
  EXPECT_LT(glm::distance(f.walker->transform().forward(), Vec3(0, 0, -1)), 0.05f);
  EXPECT_GT(f.walker->transform().position().y, 0.1f);
  // From the last waypoint straight back to the first: the path repeats.
  EXPECT_GT(f.framesUntilCounter(0), 60);
  EXPECT_FALSE(f.script->isComplete);
  EXPECT_GT(f.framesUntilCounter(1), 0);
  EXPECT_LT(glm::distance(f.walker->transform().position(), Vec3(0, 0, 4)), 0.1f);
}

TEST(CharterScript, TheBlockingObjectAheadHaltsItUntilItIsGone) {
  WalkFixture f;
  f.frames(1);
  SceneObject& blocker = f.blockAhead("pasted__polySurface1");
  const Vec3 at = f.walker->transform().position();
  f.frames(60);
  EXPECT_EQ(f.walker->transform().position(), at);
  EXPECT_EQ(f.script->hit.object.get(), &blocker);
  f.engine->destroy(blocker);
  f.frames(30);
  EXPECT_GT(f.walker->transform().position().z, at.z + 0.5f);

  // Anything else in the way is walked on through.
  WalkFixture other;
  other.frames(1);
  other.blockAhead("Crate");
  other.frames(30);
  EXPECT_GT(other.walker->transform().position().z, 0.5f);

  // A blocker beyond the ray's 6 units does not halt it.
  WalkFixture far;
  far.frames(1);
  far.blockAhead("pasted__polySurface1").transform().setPosition({0, 0, 7.5f});
  far.frames(30);
  EXPECT_GT(far.walker->transform().position().z, 0.5f);
}

TEST(CharterScript, ThePoliceCarFlagHaltsIt) {
  WalkFixture f;
  f.script->isCollideWithPoliceCar = true;
  f.frames(60);
  EXPECT_EQ(f.walker->transform().position(), Vec3(0, 0, 0));
  f.script->isCollideWithPoliceCar = false;
  f.frames(30);
  EXPECT_GT(f.walker->transform().position().z, 0.5f);
}

TEST(CharterScript, WithoutWaypointsItStaysWhereItIs) {
  WalkFixture empty(0);
  empty.frames(60);
  EXPECT_TRUE(empty.script->Targets.empty());
  EXPECT_EQ(empty.walker->transform().position(), Vec3(0, 0, 0));

  // A waypoint destroyed on the way, and a counter set out of range.
  WalkFixture gone;
  gone.frames(1);
  gone.engine->destroy(*gone.script->Targets[0].get());
  gone.frames(1);  // gone at the end of this frame
  const Vec3 at = gone.walker->transform().position();
  gone.frames(60);
  EXPECT_EQ(gone.walker->transform().position(), at);
  gone.script->counter = 9;
  gone.frames(10);
  EXPECT_EQ(gone.walker->transform().position(), at);
}
