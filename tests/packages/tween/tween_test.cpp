#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/packages/tween/ease.h"
#include "platform/packages/tween/path_follower.h"
#include "platform/packages/tween/tween.h"
#include "platform/packages/tween/tween_types.h"
#include "platform/scene/engine.h"

using namespace platform;
using namespace platform::tween;

namespace {

class TweenTest : public ::testing::Test {
 protected:
  TweenTest() : engine(registered(types), 7) {
    engine.log().setSink({});
    engine.log().setCapture(true);
  }
  static TypeRegistry& registered(TypeRegistry& r) {
    registerTweenTypes(r);
    return r;
  }
  void frames(int n, double dt = 0.1) {
    for (int i = 0; i < n; ++i)
      engine.step(dt);
  }
  TypeRegistry types;
  Engine engine;
};

}  // namespace

TEST(Ease, EndPointsAreExactAndKnownPointsMatch) {
  for (int k = 0; k <= static_cast<int>(Ease::EaseOutBounce); ++k) {
    const auto e = static_cast<Ease>(k);
    EXPECT_EQ(evaluate(e, 0.0f), 0.0f) << easeName(e);
    EXPECT_EQ(evaluate(e, 1.0f), 1.0f) << easeName(e);
    EXPECT_EQ(easeFromName(easeName(e)), e);
  }
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  const Case cases[] = {
      {Ease::Linear, 0.25f, 0.25f},
      {Ease::EaseInQuad, 0.5f, 0.25f},
      {Ease::EaseOutQuad, 0.5f, 0.75f},
      {Ease::EaseInCubic, 0.5f, 0.125f},
      {Ease::EaseOutCubic, 0.5f, 0.875f},
      {Ease::EaseInOutSine, 0.5f, 0.5f},
      {Ease::EaseOutElastic, 0.5f, 1.015625f},  // 2^-5 * sin(5pi/6) + 1
      {Ease::EaseOutElastic, 0.2f, 1.125f},     // 2^-2 * sin(5pi/6) + 1: first overshoot
  };
  for (const Case& c : cases)
    EXPECT_NEAR(evaluate(c.ease, c.t), c.expected, 1e-5f) << easeName(c.ease) << " at " << c.t;
  EXPECT_FALSE(easeFromName("easeOutWobble").has_value());
}

TEST_F(TweenTest, ElasticMoveHonoursDelayOvershootsAndLandsExactlyAtItsEndTime) {
  SceneObject& parent = engine.createObject("Content");
  parent.transform().setPosition({100.0f, 200.0f, 0.0f});
  SceneObject& button = engine.createObject("Button", &parent);
  button.transform().setLocalPosition({5.0f, 0.0f, 3.0f});
  int completed = 0;
  Tween move = Tween::moveLocalY(button, -46.0f, 0.5f)
                   .setEase(Ease::EaseOutElastic)
                   .setDelay(0.7f)
                   .setOnComplete([&] { ++completed; });

  frames(6);  // 0.6 s: still waiting
  EXPECT_EQ(button.transform().localPosition(), Vec3(5.0f, 0.0f, 3.0f));
  frames(1);  // 0.7 s: the delay is just over, the move begins from where it stood
  EXPECT_NEAR(button.transform().localPosition().y, 0.0f, 1e-3f);
  frames(1);  // 0.2 of the way: the spring's first swing passes the target
  EXPECT_NEAR(button.transform().localPosition().y, -46.0f * 1.125f, 1e-3f);
  frames(3);  // 0.8 of the way: not there yet
  EXPECT_NE(button.transform().localPosition().y, -46.0f);
  EXPECT_TRUE(move.isActive());
  EXPECT_EQ(completed, 0);
  frames(1);  // 1.2 s = delay + time
  EXPECT_EQ(button.transform().localPosition(), Vec3(5.0f, -46.0f, 3.0f));
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(move.isActive());
  EXPECT_FALSE(Tween::isTweening(button));
  frames(5);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(button.transform().localPosition(), Vec3(5.0f, -46.0f, 3.0f));
}

TEST_F(TweenTest, MoveHoldsAtTimeScaleZeroAndResumes) {
  SceneObject& o = engine.createObject("o");
  Tween::move(o, {10.0f, 0.0f, 0.0f}, 1.0f).setDelay(0.2f);
  frames(2);  // delay over
  frames(3);  // 0.3 s of 1 s moved
  const Vec3 held = o.transform().position();
  EXPECT_NEAR(held.x, 3.0f, 1e-4f);
  engine.time().timeScale = 0.0f;
  frames(50);
  EXPECT_EQ(o.transform().position(), held);
  EXPECT_TRUE(Tween::isTweening(o));
  engine.time().timeScale = 1.0f;
  frames(6);
  EXPECT_TRUE(Tween::isTweening(o));
  frames(1);
  EXPECT_EQ(o.transform().position(), Vec3(10.0f, 0.0f, 0.0f));
  EXPECT_FALSE(Tween::isTweening(o));
}

TEST_F(TweenTest, SingleAxisMovesLeaveTheOtherCoordinatesToOthers) {
  // A parent that is moved and scaled, so local and world targets differ.
  SceneObject& parent = engine.createObject("p");
  parent.transform().setPosition({100.0f, 0.0f, 0.0f});
  parent.transform().setLocalScale({2.0f, 2.0f, 2.0f});
  struct Case {
    const char* name;
    Tween (*start)(SceneObject&, float, float);
    bool local;
    int axis;
  };
  const Case cases[] = {
      {"moveX", &Tween::moveX, false, 0},          {"moveY", &Tween::moveY, false, 1},
      {"moveZ", &Tween::moveZ, false, 2},          {"moveLocalX", &Tween::moveLocalX, true, 0},
      {"moveLocalY", &Tween::moveLocalY, true, 1}, {"moveLocalZ", &Tween::moveLocalZ, true, 2},
  };
  for (const Case& c : cases) {
    SceneObject& o = engine.createObject(c.name, &parent);
    o.transform().setLocalPosition({1.0f, 2.0f, 3.0f});
    c.start(o, 40.0f, 0.3f);
    frames(1);
    // Someone else moves every coordinate meanwhile; only the tweened one is taken over.
    Vec3 nudged = c.local ? o.transform().localPosition() : o.transform().position();
    nudged += Vec3(0.5f);
    if (c.local)
      o.transform().setLocalPosition(nudged);
    else
      o.transform().setPosition(nudged);
    frames(2);
    const Vec3 p = c.local ? o.transform().localPosition() : o.transform().position();
    for (int k = 0; k < 3; ++k) {
      if (k == c.axis)
        EXPECT_NEAR(p[k], 40.0f, 1e-4f) << c.name;
      else
        EXPECT_NEAR(p[k], nudged[k], 1e-4f) << c.name << " axis " << k;
    }
  }
}

TEST_F(TweenTest, MoveOnADestroyedObjectEndsSilently) {
  SceneObject& o = engine.createObject("o");
  int completed = 0;
  Tween t = Tween::moveLocal(o, {1.0f, 1.0f, 1.0f}, 0.5f).setOnComplete([&] { ++completed; });
  frames(2);
  engine.destroy(o);
  frames(10);
  EXPECT_FALSE(t.isActive());
  EXPECT_EQ(completed, 0);
  t.setEase(Ease::EaseOutBack).setDelay(1.0f).cancel();  // a stale handle is harmless
  EXPECT_TRUE(engine.log().lines().empty());
}

TEST_F(TweenTest, CompletionCanChainTheNextMoveAndCancelStopsWhereItStands) {
  SceneObject& o = engine.createObject("o");
  std::vector<float> landed;
  Tween::moveX(o, 2.0f, 0.2f).setOnComplete([&] {
    landed.push_back(o.transform().position().x);
    Tween::moveX(o, 4.0f, 0.2f).setOnComplete([&] {
      landed.push_back(o.transform().position().x);
    });
  });
  frames(4);
  EXPECT_EQ(landed, (std::vector<float>{2.0f, 4.0f}));

  Tween t = Tween::moveY(o, 10.0f, 1.0f);
  frames(5);
  const Vec3 mid = o.transform().position();
  EXPECT_EQ(Tween::cancelAll(o), 1);
  frames(10);
  EXPECT_EQ(o.transform().position(), mid);
  EXPECT_FALSE(t.isActive());
}

TEST_F(TweenTest, ACopyOfAMovingObjectDoesNotCarryTheMove) {
  SceneObject& o = engine.createObject("o");
  Tween::moveX(o, 10.0f, 1.0f);
  frames(2);
  SceneObject* copy = engine.instantiate(o);
  ASSERT_NE(copy, nullptr);
  const Vec3 start = copy->transform().position();
  frames(20);
  EXPECT_EQ(copy->transform().position(), start);
  EXPECT_EQ(o.transform().position().x, 10.0f);
  EXPECT_TRUE(engine.log().lines().empty());  // the runner is a registered, copyable type
}

// --- Path follower ---------------------------------------------------------------------------

namespace {

// Targets the follower heads for, frame by frame, without repeats.
std::vector<int> targetsVisited(Engine& engine, const PathFollower& f, int frames) {
  std::vector<int> out;
  for (int i = 0; i < frames; ++i) {
    engine.step(0.1);
    if (f.finished()) break;
    if (out.empty() || out.back() != f.targetNode()) out.push_back(f.targetNode());
  }
  return out;
}

}  // namespace

TEST_F(TweenTest, PathFollowerModes) {
  struct Case {
    PathMode mode;
    std::vector<int> visits;
  };
  const Case cases[] = {
      {PathMode::Loop, {1, 2, 0, 1, 2, 0}},
      {PathMode::PingPong, {1, 2, 1, 0, 1, 2}},
      {PathMode::Once, {1, 2}},
  };
  for (const Case& c : cases) {
    SceneObject& route = engine.createObject("route");
    const Vec3 corners[] = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
    for (const Vec3& p : corners)
      engine.createObject("node", &route).transform().setPosition(p);
    SceneObject& car = engine.createObject("car");
    auto& f = car.addComponent<PathFollower>();
    f.path = &route;
    f.speed = 10.0f;
    f.mode = c.mode;
    // About 4 s per ring of the path, 6 s there and back.
    std::vector<int> seen = targetsVisited(engine, f, 160);
    seen.resize(std::min(seen.size(), c.visits.size()));
    EXPECT_EQ(seen, c.visits) << static_cast<int>(c.mode);
    if (c.mode == PathMode::Once) {
      EXPECT_TRUE(f.finished());
      EXPECT_EQ(car.transform().position(), Vec3(10.0f, 0.0f, 10.0f));
    }
    engine.destroy(route);
    engine.destroy(car);
    engine.step(0.1);
  }
}

TEST_F(TweenTest, PathFollowerKeepsItsSpeedFacesItsWayAndHoldsWhenPaused) {
  SceneObject& a = engine.createObject("a");
  SceneObject& b = engine.createObject("b");
  SceneObject& gone = engine.createObject("gone");
  SceneObject& c = engine.createObject("c");
  b.transform().setPosition({4.0f, 0.0f, 0.0f});
  gone.transform().setPosition({50.0f, 50.0f, 50.0f});
  c.transform().setPosition({4.0f, 0.0f, 4.0f});
  // Under a level's root, as a city's cars are.
  SceneObject& level = engine.createObject("level");
  SceneObject& car = engine.createObject("car", &level);
  auto& f = car.addComponent<PathFollower>();
  f.nodes = {&a, &b, &gone, &c};
  f.speed = 2.0f;
  f.snapToStart = true;
  engine.destroy(gone);  // a destroyed node is skipped
  engine.step(0.5);      // first run places the car on node a, then 1 unit along
  EXPECT_NEAR(car.transform().position().x, 1.0f, 1e-5f);
  EXPECT_NEAR(glm::dot(car.transform().forward(), kRight), 1.0f, 1e-4f);
  engine.step(2.0);  // 4 units: 3 to the corner, 1 round it (speed holds through it)
  EXPECT_NEAR(glm::distance(car.transform().position(), Vec3(4.0f, 0.0f, 1.0f)), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::dot(car.transform().forward(), kForward), 1.0f, 1e-4f);
  EXPECT_EQ(f.targetNode(), 3);

  const Vec3 held = car.transform().position();
  engine.time().timeScale = 0.0f;
  engine.step(1.0);
  engine.time().timeScale = 1.0f;
  f.pause();
  engine.step(1.0);
  EXPECT_EQ(car.transform().position(), held);
}

namespace {

// Steps until the follower's object passes `point`: a frame of 0.1 s at 10 units a second
// ends within a unit of every node it drives through. False when it never does in `frames`.
bool reaches(Engine& engine, const SceneObject& car, const Vec3& point, int frames) {
  for (int i = 0; i < frames; ++i) {
    engine.step(0.1);
    if (glm::distance(car.transform().position(), point) <= 1.0f + 1e-4f) return true;
  }
  return false;
}

}  // namespace

// The follower keeps what its path gave between frames: every change of the path's nodes,
// and a new path, must reach it at once.
TEST_F(TweenTest, PathFollowerFollowsEveryChangeOfItsPath) {
  SceneObject& route = engine.createObject("route");
  engine.createObject("n0", &route);
  SceneObject& n1 = engine.createObject("n1", &route);
  SceneObject& n2 = engine.createObject("n2", &route);
  n1.transform().setPosition({10, 0, 0});
  n2.transform().setPosition({10, 0, 10});
  SceneObject& car = engine.createObject("car");
  auto& f = car.addComponent<PathFollower>();
  f.path = &route;
  f.speed = 10.0f;
  frames(3);
  ASSERT_EQ(f.targetNode(), 1);

  // A node that moves is followed.
  n1.transform().setPosition({3, 0, 5});
  EXPECT_TRUE(reaches(engine, car, {3, 0, 5}, 10));

  // The node it heads for goes: the next one takes its place.
  frames(1);
  ASSERT_EQ(f.targetNode(), 2);
  engine.destroy(n2);
  frames(1);
  EXPECT_TRUE(reaches(engine, car, {0, 0, 0}, 20)) << "a destroyed node is skipped";

  // A node added to the path is driven to in its turn.
  SceneObject& n3 = engine.createObject("n3", &route);
  n3.transform().setPosition({0, 0, 8});
  EXPECT_TRUE(reaches(engine, car, {3, 0, 5}, 20));
  EXPECT_TRUE(reaches(engine, car, {0, 0, 8}, 20));

  // Another path: its nodes, from the same target index, without any other scene change.
  SceneObject& other = engine.createObject("other");
  engine.createObject("m0", &other).transform().setPosition({20, 0, 0});
  engine.createObject("m1", &other).transform().setPosition({20, 0, 20});
  frames(1);
  f.path = &other;
  const Vec3 m0{20, 0, 0};
  const float before = glm::distance(car.transform().position(), m0);
  frames(1);
  EXPECT_NEAR(before - glm::distance(car.transform().position(), m0), 1.0f, 1e-3f)
      << "heads straight for the new path's node";
  EXPECT_TRUE(reaches(engine, car, {20, 0, 0}, 60));
  EXPECT_TRUE(reaches(engine, car, {20, 0, 20}, 60));
}
