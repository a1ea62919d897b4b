/*
 * Checks the arithmetic of Transform: local and world values, Euler angles, axes, lookAt, moves
 * and turns, re-parenting, and the versions that go with cached world values. The fixture puts a
 * child under a moved, turned and scaled parent, so mixing up local and world space gives a wrong
 * number. The early tests compare within a tolerance against poses worked out by hand. The later
 * ones compare exactly, either with a pose recomputed up the parent chain or with a second object
 * moved by the longer route.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/scene/engine_fixture.h"

using namespace platform;
using namespace enginetest;

namespace {

::testing::AssertionResult near(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  if (glm::distance(a, b) <= eps) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                       << b.x << ", " << b.y << ", " << b.z << ")";
}

::testing::AssertionResult sameRotation(const Quat& a, const Quat& b) {
  // A quaternion and its negative are the same rotation, so the sign of the dot product is
  // dropped. The dot is the cosine of half the angle between the two, so the limit below lets
  // through a difference of about half a degree.
  const float d = std::abs(glm::dot(a, b));
  if (d > 1.0f - 1e-5f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "dot " << d;
}

// Parent at (1, 2, 3), turned 90 degrees to the right, scaled 2.
class Transforms : public EngineTest {
 protected:
  Transforms() {
    parent.transform().setPosition({1, 2, 3});
    parent.transform().setEulerAngles({0, 90, 0});
    parent.transform().setLocalScale(Vec3(2.0f));
  }
  // The order of these three matters: child needs parent, and t needs child. The child is attached
  // while the parent still has its initial pose; the constructor body then moves the parent, and
  // the child's local values stay as they were.
  SceneObject& parent = engine.createObject("Parent");
  SceneObject& child = engine.createObject("Child", &parent);
  Transform& t = child.transform();

  /// Turns the child and scales it unevenly: a parent chain whose every product matters.
  void skewChild() {
    t.setLocalPosition({0.3f, -1, 2});
    t.setLocalEulerAngles({10, 20, 30});
    t.setLocalScale({1.5f, 0.25f, 3});
  }
};

TEST_F(Transforms, LocalAndWorldRoundTripUnderARotatedScaledParent) {
  t.setLocalPosition({1, 0, 0});
  // One unit right of the parent, scaled 2, turned right: two units back.
  EXPECT_TRUE(near(t.position(), {1, 2, 1}));
  EXPECT_TRUE(near(t.lossyScale(), Vec3(2.0f)));

  for (const Vec3 world : {Vec3(0, 0, 0), Vec3(5, -1, 2), Vec3(1, 2, 3)}) {
    // Setting a world position has to undo the parent's offset, turn and scale in that order.
    // World (0, 0, 0) is (-1, -2, -3) from the parent, which turned back is (3, -2, -1) and halved
    // gives local (1.5, -1, -0.5). The third point is the parent's own position, so its local
    // value is zero.
    t.setPosition(world);
    EXPECT_TRUE(near(t.position(), world));
    EXPECT_TRUE(near(parent.transform().transformPoint(t.localPosition()), world));
    EXPECT_TRUE(near(parent.transform().inverseTransformPoint(world), t.localPosition()));
  }
  for (const Vec3 p : {Vec3(1, 1, 1), Vec3(-3, 0, 7)})
    EXPECT_TRUE(near(t.inverseTransformPoint(t.transformPoint(p)), p));

  const Quat world = quatFromEuler({10, 20, 30});
  t.setRotation(world);
  EXPECT_TRUE(sameRotation(t.rotation(), world));
  EXPECT_TRUE(sameRotation(parent.transform().rotation() * t.localRotation(), world));
  // A direction takes the rotation only: with the parent's scale of 2 applied it would come out
  // twice as long as forward().
  EXPECT_TRUE(near(t.transformDirection(kForward), t.forward()));
}

struct EulerCase {
  Vec3 degrees;
};
class TransformEuler : public Transforms, public ::testing::WithParamInterface<EulerCase> {};

// Angles are compared as rotations, never number by number, because different triples can mean the
// same turn: 359 and -1 degrees are equal, and a quarter turn about the middle axis makes the
// other two interchangeable. The setter and the getter are each checked against quatFromEuler, so
// two matching mistakes cannot cancel out.
TEST_P(TransformEuler, WorldAndLocalEulerAnglesRoundTrip) {
  const Vec3 d = GetParam().degrees;
  t.setEulerAngles(d);
  EXPECT_TRUE(sameRotation(t.rotation(), quatFromEuler(d)));
  EXPECT_TRUE(sameRotation(quatFromEuler(t.eulerAngles()), t.rotation()));
  t.setLocalEulerAngles(d);
  EXPECT_TRUE(sameRotation(t.localRotation(), quatFromEuler(d)));
  EXPECT_TRUE(sameRotation(quatFromEuler(t.localEulerAngles()), t.localRotation()));
  EXPECT_TRUE(sameRotation(t.rotation(), parent.transform().rotation() * quatFromEuler(d)));
}

INSTANTIATE_TEST_SUITE_P(Table, TransformEuler,
                         ::testing::Values(EulerCase{{0, 0, 0}}, EulerCase{{0, 90, 0}},
                                           EulerCase{{30, 45, 60}}, EulerCase{{-20, 270, 10}},
                                           EulerCase{{90, 0, 45}}, EulerCase{{359, 1, 180}}));

TEST_F(Transforms, AxesFollowTheWorldRotation) {
  struct Row {
    Vec3 degrees;
    Vec3 forward, up, right;
  };
  // The child's world rotation; its parent turns it 90 degrees already.
  for (const Row& row :
       {Row{{0, 0, 0}, kForward, kUp, kRight}, Row{{0, 90, 0}, kRight, kUp, -kForward},
        Row{{0, -90, 0}, -kRight, kUp, kForward}, Row{{90, 0, 0}, -kUp, kForward, kRight},
        Row{{0, 0, 90}, kForward, -kRight, kUp}}) {
    // These are world angles, so the parent's turn must be taken out of the local rotation. For
    // the first row, all zeros, the local rotation has to be 90 degrees to the left.
    t.setEulerAngles(row.degrees);
    EXPECT_TRUE(near(t.forward(), row.forward));
    EXPECT_TRUE(near(t.up(), row.up));
    EXPECT_TRUE(near(t.right(), row.right));
  }
}

TEST_F(Transforms, LookAtTurnsForwardToTheTarget) {
  t.setPosition({0, 0, 0});
  // The child sits at the origin, so the normalised target is the expected forward direction. None
  // of the targets lies straight above or below, where a level right axis would not settle the
  // roll.
  for (const Vec3 target : {Vec3(1, 0, 1), Vec3(0, 0, -4), Vec3(3, 4, 0), Vec3(-1, -2, 5)}) {
    t.lookAt(target);
    EXPECT_TRUE(near(t.forward(), glm::normalize(target)));
    EXPECT_NEAR(glm::dot(t.right(), kUp), 0.0f, 1e-5f);  // no roll
    EXPECT_TRUE(near(t.position(), Vec3(0.0f)));
  }
  t.lookAt({1, 0, 1});
  EXPECT_NEAR(t.eulerAngles().y, 45.0f, 1e-3f);
  const Quat before = t.rotation();
  t.lookAt(t.position());  // nowhere to look: unchanged
  EXPECT_TRUE(sameRotation(t.rotation(), before));
}

TEST_F(Transforms, RotateAndTranslateInOwnOrWorldSpace) {
  t.setPosition({0, 0, 0});
  t.setEulerAngles({0, 90, 0});  // facing +X
  // In its own space the step follows the child's facing but not its scale: the child moves one
  // unit along X although its world scale is 2.
  t.translate(kForward);
  EXPECT_TRUE(near(t.position(), {1, 0, 0}));
  t.translate(kForward, Space::World);
  EXPECT_TRUE(near(t.position(), {1, 0, 1}));

  t.rotate({0, 90, 0});  // another quarter turn right: facing -Z
  EXPECT_TRUE(near(t.forward(), -kForward));
  t.rotate(kRight, 90.0f, Space::World);  // world X: forward -Z turns to +Y
  EXPECT_TRUE(near(t.forward(), kUp));
  t.rotate(kUp, 0.0f);
  EXPECT_TRUE(near(t.forward(), kUp));
  const std::uint32_t v = t.version();
  t.setLocalPosition(t.localPosition());
  EXPECT_GT(t.version(), v);  // every write counts as a move
}

TEST_F(Transforms, ReparentingKeepsTheWorldPoseUnlessAskedNotTo) {
  SceneObject& other = engine.createObject("Other");
  other.transform().setPosition({-5, 0, 0});
  other.transform().setEulerAngles({0, 45, 0});
  t.setPosition({4, 4, 4});
  t.setEulerAngles({0, 10, 0});
  t.setLocalScale(Vec3(1.5f));  // world 3
  // Keeping the world pose means new local values. The new parent has no scale, so the local scale
  // goes from 1.5 to 3 to keep the world scale at 3.
  child.setParent(&other);
  EXPECT_EQ(child.parent(), &other);
  EXPECT_TRUE(near(t.position(), {4, 4, 4}));
  EXPECT_TRUE(sameRotation(t.rotation(), quatFromEuler({0, 10, 0})));
  EXPECT_TRUE(near(t.lossyScale(), Vec3(3.0f)));

  const Vec3 local = t.localPosition();
  // With false the local values are kept and the world pose jumps. The local position under Other
  // was about (3.54, 4, 9.19), and as a root the child now stands there instead of at (4, 4, 4). A
  // new root goes to the end of the list.
  child.setParent(nullptr, false);
  EXPECT_EQ(child.parent(), nullptr);
  EXPECT_TRUE(near(t.position(), local));
  EXPECT_EQ(engine.roots().back().get(), &child);

  // A cycle is refused.
  SceneObject& grandchild = engine.createObject("G", &child);
  // The refusal leaves the old state in place: the child is still a root, and the attempt is
  // logged.
  child.setParent(&grandchild);
  EXPECT_EQ(child.parent(), nullptr);
  EXPECT_TRUE(engine.log().contains("cannot become a child of its own descendant"));
}

// The world pose straight from the local values up the parent chain: what a cached
// world value must equal after any change above it.
struct ChainPose {
  // The defaults are the identity pose, w first in the quaternion, so a root's world pose equals
  // its local one.
  Vec3 position{0.0f};
  Quat rotation{1, 0, 0, 0};
  Vec3 scale{1.0f};
};
// Recurses to the root, then combines on the way back: the local position is scaled by the
// parent's world scale, turned by its rotation and added to its position. Scales multiply axis by
// axis. The results are compared exactly, so regrouping these products could fail the tests in the
// last bits alone.
ChainPose chainPose(const SceneObject& o) {
  ChainPose p;
  if (o.parent()) p = chainPose(*o.parent());
  const Transform& t = o.transform();
  return {p.position + p.rotation * (p.scale * t.localPosition()), p.rotation * t.localRotation(),
          p.scale * t.localScale()};
}

TEST_F(Transforms, CachedWorldValuesFollowEveryChangeAboveThem) {
  SceneObject& other = engine.createObject("Other");
  other.transform().setPosition({-5, 1, 0});
  other.transform().setEulerAngles({0, 45, 10});
  other.transform().setLocalScale({1, 3, 1});
  SceneObject& leaf = engine.createObject("Leaf", &child);
  leaf.transform().setLocalPosition({0, 1, 2});
  leaf.transform().setLocalEulerAngles({5, 0, 0});
  t.setLocalPosition({1, 0, 0});

  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  // The changes build on each other: each starts from the scene the one before left behind, so
  // their order is part of the test. For example, the last one works only because the step before
  // put the leaf two levels below Holder.
  const std::vector<Change> changes = {
      {"root moved",
       [&] {
         parent.transform().setLocalPosition({7, 0, -2});
       }},
      {"root turned",
       [&] {
         parent.transform().rotate({0, 30, 0});
       }},
      {"root scaled",
       [&] {
         parent.transform().setLocalScale({1, 2, 0.5f});
       }},
      {"root scaled again, the leaf then placed in world space",
       [&] {
         parent.transform().setLocalScale({2, 2, 2});
         leaf.transform().setPositionAndRotation({1, 2, 3}, quatFromEuler({0, 20, 0}));
       }},
      {"middle moved in world space",
       [&] {
         t.translate({0, 2, 0}, Space::World);
       }},
      {"middle re-parented, keeping its local pose", [&] { child.setParent(&other, false); }},
      {"new parent moved",
       [&] {
         other.transform().setPosition({3, 3, 3});
       }},
      {"middle made a root", [&] { child.setParent(nullptr, false); }},
      {"leaf placed under another parent",
       [&] {
         auto tree = std::make_unique<SceneObject>(engine, "Holder");
         tree->transform().setLocalPosition({0, -4, 0});
         tree->addChild(std::make_unique<SceneObject>(engine, "Inner"));
         // Reading here gives the detached holder a world position of its own. Placing it under
         // parent must make that value stale, or the leaf would get a pose that leaves the parent
         // out.
         EXPECT_EQ(tree->transform().position(), Vec3(0, -4, 0));  // read while detached
         SceneObject& holder = engine.place(std::move(tree), &parent);
         leaf.setParent(holder.findChild("Inner"), false);
       }},
      {"holder of the leaf turned",
       [&] {
         leaf.parent()->parent()->transform().rotate({90, 0, 0});
       }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    const std::uint32_t before = leaf.transform().worldVersion();  // the cache is fresh now
    const Vec3 scaleBefore = leaf.transform().lossyScale();
    const std::uint32_t scaleVersionBefore = leaf.transform().scaleVersion();
    c.apply();
    const ChainPose want = chainPose(leaf);
    // Exact comparison is meant: a stale value that differs only slightly must not pass as
    // rounding.
    EXPECT_EQ(leaf.transform().position(), want.position);
    EXPECT_EQ(leaf.transform().rotation(), want.rotation);
    EXPECT_EQ(leaf.transform().lossyScale(), want.scale);
    EXPECT_GT(leaf.transform().worldVersion(), before);
    // The scale version moves with the world scale, and with nothing else.
    EXPECT_EQ(leaf.transform().scaleVersion() != scaleVersionBefore, want.scale != scaleBefore);
  }

  // A change elsewhere in the scene leaves the leaf's world values alone.
  const std::uint32_t settled = leaf.transform().worldVersion();
  // By now the leaf hangs under Inner, Holder and Parent. Other and the child are no longer above
  // it, so changing them must not touch its version.
  other.transform().setLocalPosition({9, 9, 9});
  child.transform().setLocalScale(Vec3(4.0f));
  EXPECT_EQ(leaf.transform().worldVersion(), settled);
}

}  // namespace

// A move that keeps the rotation of the call before it gives what that full call would, and is
// the full call whenever anything changed in between.
TEST_F(Transforms, AMoveKeepingTheLastRotationEqualsTheFullCall) {
  SceneObject& full = engine.createObject("Full", &child);
  SceneObject& kept = engine.createObject("Kept", &child);
  skewChild();
  const Quat heading = quatFromEuler({0, -71, 0});
  kept.transform().setPositionAndRotation({1, 2, 3}, heading);
  struct Step {
    const char* what;
    std::function<void()> between;
  };
  const std::vector<Step> steps = {
      {"nothing changed", [] {}},
      {"the parent turned",
       [&] {
         t.rotate({0, 15, 0});
       }},
      {"the parent scaled",
       [&] {
         t.setLocalScale({2, 2, 2});
       }},
      {"the object turned by other code",
       [&] { kept.transform().setLocalRotation(Quat(1, 0, 0, 0)); }},
      {"nothing changed again", [] {}},
  };
  float x = 1.0f;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // The version is taken right after a call that set this same heading, either the one before
    // the loop or the one in the previous round. That is the precondition for passing it on: it
    // stands for the moment when the rotation was known to be right.
    const std::uint32_t since = kept.transform().worldVersion();
    step.between();
    (void)kept.transform().position();  // read back, as physics would: up to date again
    // Each round moves to a new spot, the first being (1.37, 2, 1.63), so a move that did nothing
    // would show up.
    x += 0.37f;
    const Vec3 spot{x, 2, 3 - x};
    full.transform().setPositionAndRotation(spot, heading);
    // Where the step changed something, the version no longer equals since and the rotation must
    // be worked out anew. The read above has already refreshed the cached values, so a test for
    // staleness alone would miss the change; only the version still tells.
    kept.transform().setPositionAndRotation(spot, heading, since);
    EXPECT_EQ(kept.transform().localPosition(), full.transform().localPosition());
    EXPECT_EQ(kept.transform().localRotation(), full.transform().localRotation());
    EXPECT_EQ(kept.transform().position(), full.transform().position());
    EXPECT_EQ(kept.transform().rotation(), full.transform().rotation());
    EXPECT_EQ(kept.transform().lossyScale(), full.transform().lossyScale());
  }
}

// The one-pass world set equals the two sets it stands for, bit for bit, under a turned,
// unevenly scaled parent chain (a zero scale included) and at the root, and its world pose is
// the product along the chain.
TEST_F(Transforms, SettingPositionAndRotationTogetherEqualsSettingThemOneAfterTheOther) {
  SceneObject& leaf = engine.createObject("Leaf", &child);
  SceneObject& twin = engine.createObject("Twin", &child);
  skewChild();
  const Quat turned = quatFromEuler({33, -71, 12.5f});
  const Vec3 spots[] = {{4, 5, -6}, {0.1f, 1e4f, -3e-3f}, {0, 0, 0}};
  // The cast is needed because a braced list in a range-for must have elements of one type, and a
  // bare nullptr has another.
  for (SceneObject* holder : {&child, static_cast<SceneObject*>(nullptr)}) {
    for (const Vec3& spot : spots) {
      SCOPED_TRACE(holder ? "under a parent" : "at the root");
      leaf.setParent(holder, false);
      twin.setParent(holder, false);
      // The order is position first, then rotation; the combined call on twin has to match both
      // results to the last bit.
      leaf.transform().setPosition(spot);
      leaf.transform().setRotation(turned);
      twin.transform().setPositionAndRotation(spot, turned);
      EXPECT_EQ(twin.transform().localPosition(), leaf.transform().localPosition());
      EXPECT_EQ(twin.transform().localRotation(), leaf.transform().localRotation());
      EXPECT_EQ(twin.transform().position(), leaf.transform().position());
      EXPECT_EQ(twin.transform().rotation(), leaf.transform().rotation());
      EXPECT_EQ(twin.transform().position(), chainPose(twin).position);
      EXPECT_EQ(twin.transform().rotation(), chainPose(twin).rotation);
    }
  }
  t.setLocalScale({0, 1, 1});  // a flat parent: the flat axis reads 0, as setPosition has it
  leaf.setParent(&child, false);
  twin.setParent(&child, false);
  leaf.transform().setPosition({1, 2, 3});
  leaf.transform().setRotation(turned);
  // Only local values are compared here. Under a parent flat in X no local X can reach the
  // requested point, so the world pose cannot match it.
  twin.transform().setPositionAndRotation({1, 2, 3}, turned);
  EXPECT_EQ(twin.transform().localPosition(), leaf.transform().localPosition());
  EXPECT_EQ(twin.transform().localRotation(), leaf.transform().localRotation());
}
