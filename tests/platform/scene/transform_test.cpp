#include <gtest/gtest.h>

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
  SceneObject& parent = engine.createObject("Parent");
  SceneObject& child = engine.createObject("Child", &parent);
  Transform& t = child.transform();
};

TEST_F(Transforms, LocalAndWorldRoundTripUnderARotatedScaledParent) {
  t.setLocalPosition({1, 0, 0});
  // One unit right of the parent, scaled 2, turned right: two units back.
  EXPECT_TRUE(near(t.position(), {1, 2, 1}));
  EXPECT_TRUE(near(t.lossyScale(), Vec3(2.0f)));

  for (const Vec3 world : {Vec3(0, 0, 0), Vec3(5, -1, 2), Vec3(1, 2, 3)}) {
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
  EXPECT_TRUE(near(t.transformDirection(kForward), t.forward()));
}

struct EulerCase {
  Vec3 degrees;
};
class TransformEuler : public Transforms, public ::testing::WithParamInterface<EulerCase> {};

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
    t.setEulerAngles(row.degrees);
    EXPECT_TRUE(near(t.forward(), row.forward));
    EXPECT_TRUE(near(t.up(), row.up));
    EXPECT_TRUE(near(t.right(), row.right));
  }
}

TEST_F(Transforms, LookAtTurnsForwardToTheTarget) {
  t.setPosition({0, 0, 0});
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
  child.setParent(&other);
  EXPECT_EQ(child.parent(), &other);
  EXPECT_TRUE(near(t.position(), {4, 4, 4}));
  EXPECT_TRUE(sameRotation(t.rotation(), quatFromEuler({0, 10, 0})));
  EXPECT_TRUE(near(t.lossyScale(), Vec3(3.0f)));

  const Vec3 local = t.localPosition();
  child.setParent(nullptr, false);
  EXPECT_EQ(child.parent(), nullptr);
  EXPECT_TRUE(near(t.position(), local));
  EXPECT_EQ(engine.roots().back().get(), &child);

  // A cycle is refused.
  SceneObject& grandchild = engine.createObject("G", &child);
  child.setParent(&grandchild);
  EXPECT_EQ(child.parent(), nullptr);
  EXPECT_TRUE(engine.log().contains("cannot become a child of its own descendant"));
}

}  // namespace
