#include <gtest/gtest.h>

#include "platform/core/math.h"

using namespace platform;

namespace {

/// Same rotation, whichever sign the quaternions carry.
::testing::AssertionResult sameRotation(const Quat& a, const Quat& b) {
  const float d = std::abs(glm::dot(glm::normalize(a), glm::normalize(b)));
  if (d > 1.0f - 1e-5f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "dot " << d;
}

::testing::AssertionResult near(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  if (glm::distance(a, b) <= eps) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                       << b.x << ", " << b.y << ", " << b.z << ")";
}

struct EulerCase {
  Vec3 degrees;
  Vec3 canonical;  // what eulerFromQuat gives back for the same rotation
};

class EulerRoundTrip : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerRoundTrip, BackToTheSameAnglesAndRotation) {
  const auto [degrees, canonical] = GetParam();
  const Quat q = quatFromEuler(degrees);
  const Vec3 back = eulerFromQuat(q);
  for (int i = 0; i < 3; ++i) {
    // Compare on the circle: 359.99 and 0 are the same angle.
    float d = std::abs(back[i] - canonical[i]);
    d = std::min(d, 360.0f - d);
    EXPECT_LT(d, 1e-2f) << "axis " << i << ": " << back[i] << " vs " << canonical[i];
    EXPECT_GE(back[i], 0.0f);
    EXPECT_LT(back[i], 360.0f);
  }
  EXPECT_TRUE(sameRotation(quatFromEuler(back), q));
}

INSTANTIATE_TEST_SUITE_P(
    Table, EulerRoundTrip,
    ::testing::Values(EulerCase{{0, 0, 0}, {0, 0, 0}}, EulerCase{{30, 45, 60}, {30, 45, 60}},
                      EulerCase{{10, 200, 350}, {10, 200, 350}},
                      EulerCase{{-30, -45, -60}, {330, 315, 300}},
                      EulerCase{{300, 120, 45}, {300, 120, 45}},
                      EulerCase{{89, 10, 20}, {89, 10, 20}}, EulerCase{{0, 720, 0}, {0, 0, 0}},
                      // Looking straight down or up: the roll folds into the yaw.
                      EulerCase{{90, 30, 0}, {90, 30, 0}}, EulerCase{{270, 30, 0}, {270, 30, 0}},
                      EulerCase{{90, 30, 20}, {90, 10, 0}},
                      // Pitch past the vertical comes back as the same rotation
                      // with yaw and roll turned half round.
                      EulerCase{{100, 0, 0}, {80, 180, 180}}));

TEST(Math, EulerAnglesFollowTheAxes) {
  // Y up, Z forward, X right; positive pitch looks down, positive yaw turns right.
  struct Row {
    Vec3 degrees;
    Vec3 forward;
    Vec3 up;
  };
  for (const Row& row : {Row{{0, 0, 0}, kForward, kUp}, Row{{0, 90, 0}, kRight, kUp},
                         Row{{90, 0, 0}, -kUp, kForward}, Row{{0, 0, 90}, kForward, -kRight},
                         Row{{0, 180, 0}, -kForward, kUp}}) {
    const Quat q = quatFromEuler(row.degrees);
    EXPECT_TRUE(near(q * kForward, row.forward));
    EXPECT_TRUE(near(q * kUp, row.up));
  }
}

TEST(Math, LookRotationPointsForwardAndKeepsUp) {
  struct Row {
    Vec3 direction;
    Vec3 expectedUp;
  };
  for (const Row& row : {Row{{1, 0, 1}, kUp}, Row{{0, 0, -5}, kUp}, Row{{1, 1, 0}, {-1, 1, 0}},
                         Row{{0, 0.2f, 1}, {0, 1, -0.2f}}}) {
    const Quat q = lookRotation(row.direction);
    EXPECT_TRUE(near(q * kForward, glm::normalize(row.direction)));
    EXPECT_TRUE(near(q * kUp, glm::normalize(row.expectedUp)));
  }
  // Straight up or down no up vector is right; any valid rotation along it is.
  for (const Vec3 along : {Vec3(0, 1, 0), Vec3(0, -3, 0)}) {
    const Quat q = lookRotation(along);
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
    EXPECT_TRUE(near(q * kForward, glm::normalize(along)));
    EXPECT_NEAR(glm::dot(q * kUp, q * kForward), 0.0f, 1e-5f);
  }
  EXPECT_TRUE(sameRotation(lookRotation(Vec3(0.0f)), Quat(1, 0, 0, 0)));
}

TEST(Math, AngleAndScalarHelpers) {
  struct Wrap {
    float in, out;
  };
  for (const Wrap w : {Wrap{0, 0}, Wrap{360, 0}, Wrap{-90, 270}, Wrap{725, 5}, Wrap{-720, 0}})
    EXPECT_FLOAT_EQ(wrapDegrees(w.in), w.out) << w.in;

  struct Lerp {
    float from, to, t, out;
  };
  for (const Lerp l : {Lerp{350, 10, 0.5f, 360}, Lerp{10, 350, 0.5f, 0}, Lerp{0, 90, 0.5f, 45},
                       Lerp{0, 90, 2.0f, 90}, Lerp{0, 270, 1.0f, -90}})
    EXPECT_FLOAT_EQ(lerpAngle(l.from, l.to, l.t), l.out) << l.from << "->" << l.to;

  EXPECT_FLOAT_EQ(moveTowards(0, 10, 3), 3);
  EXPECT_FLOAT_EQ(moveTowards(10, 0, 3), 7);
  EXPECT_FLOAT_EQ(moveTowards(9, 10, 3), 10);
  EXPECT_FLOAT_EQ(clamp01(-1), 0);
  EXPECT_FLOAT_EQ(clamp01(0.3f), 0.3f);
  EXPECT_FLOAT_EQ(clamp01(4), 1);
}

}  // namespace
