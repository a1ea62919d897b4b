#include "platform/core/pose_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace platform {
namespace {

std::uint32_t bitsOf(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// The same bits, or NaN on both sides (a NaN's payload is not promised).
::testing::AssertionResult sameBits(const float* a, const float* b, int n) {
  for (int i = 0; i < n; ++i) {
    if (std::isnan(a[i]) && std::isnan(b[i])) continue;
    if (bitsOf(a[i]) != bitsOf(b[i]))
      return ::testing::AssertionFailure()
             << "lane " << i << ": " << a[i] << " (bits " << bitsOf(a[i]) << ") vs " << b[i]
             << " (bits " << bitsOf(b[i]) << ")";
  }
  return ::testing::AssertionSuccess();
}
::testing::AssertionResult same(const Quat& a, const Quat& b) {
  return sameBits(&a.x, &b.x, 4);
}
::testing::AssertionResult same(const Vec3& a, const Vec3& b) {
  return sameBits(&a.x, &b.x, 3);
}

// Values whose bits are easy to get wrong: signed zeros, ones, tiny and huge magnitudes,
// subnormals, infinities and NaN, with random ones in between.
std::vector<float> awkwardValues() {
  const float inf = std::numeric_limits<float>::infinity();
  return {0.0f,    -0.0f, 1.0f,   -1.0f,  0.5f,    -0.70710677f, 0.70710677f, 1e-30f,
          -1e-30f, 1e30f, -3e38f, 1e-40f, -1e-40f, inf,          -inf,        std::nanf("")};
}

std::vector<Quat> quats() {
  std::vector<float> v = awkwardValues();
  std::vector<Quat> out;
  // Every awkward value in every lane of an otherwise plain rotation...
  for (float f : v)
    for (int lane = 0; lane < 4; ++lane) {
      Quat q(0.8f, -0.2f, 0.5f, 0.0f);
      (&q.x)[lane] = f;
      out.push_back(q);
    }
  // ...turns about one axis, whose other lanes are exact zeros of either sign...
  for (float s : {0.0f, -0.0f})
    for (float a : {0.3f, -2.5f, 3.14159f}) {
      out.emplace_back(std::cos(a), s, std::sin(a), s);
      out.emplace_back(std::cos(a), std::sin(a), -s, s);
    }
  out.emplace_back(1.0f, 0.0f, 0.0f, 0.0f);
  out.emplace_back(-1.0f, -0.0f, -0.0f, -0.0f);
  // ...and random ones, unit and not.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> d(-2.0f, 2.0f);
  for (int i = 0; i < 300; ++i) {
    Quat q(d(rng), d(rng), d(rng), d(rng));
    out.push_back(i % 2 ? glm::normalize(q) : q);
  }
  return out;
}

std::vector<Vec3> vecs() {
  std::vector<Vec3> out;
  for (float f : awkwardValues())
    for (int lane = 0; lane < 3; ++lane) {
      Vec3 v(3.0f, -0.0f, 12.5f);
      v[lane] = f;
      out.push_back(v);
    }
  out.emplace_back(0.0f);
  out.emplace_back(-0.0f);
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> d(-500.0f, 500.0f);
  for (int i = 0; i < 100; ++i)
    out.emplace_back(d(rng), i % 3 ? d(rng) : 0.0f, d(rng));
  return out;
}

TEST(PoseMath, EveryProductHasTheBitsOfGlmsOwn) {
  const std::vector<Quat> qs = quats();
  const std::vector<Vec3> vs = vecs();
  for (const Quat& q : qs) {
    EXPECT_TRUE(same(pose::inverse(q), glm::inverse(q)));
    EXPECT_TRUE(same(pose::normalize(q), glm::normalize(q)));
    for (const Vec3& v : vs)
      ASSERT_TRUE(same(pose::rotate(q, v), q * v))
          << "q " << q.w << " " << q.x << " " << q.y << " " << q.z << ", v " << v.x << " " << v.y
          << " " << v.z;
    for (const Quat& p : qs)
      ASSERT_TRUE(same(pose::multiply(p, q), p * q))
          << "p " << p.w << " " << p.x << " " << p.y << " " << p.z << ", q " << q.w << " " << q.x
          << " " << q.y << " " << q.z;
  }
}

// A child's world pose from its parent's, and the local pose that puts it at a world pose,
// against the scalar formulas of the transform hierarchy.
TEST(PoseMath, ComposedAndLocalPosesHaveTheBitsOfTheScalarFormulas) {
  const std::vector<Quat> qs = quats();
  std::vector<Vec3> vs = vecs();
  std::vector<Vec3> scales = {Vec3(1.0f), Vec3(2.0f, 0.5f, -1.0f), Vec3(0.0f, 1.0f, -0.0f),
                              Vec3(1e-30f, 3.0f, 1e30f)};
  auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
  std::mt19937 rng(3);
  for (std::size_t i = 0; i < 4000; ++i) {
    const Vec3 pp = vs[rng() % vs.size()], ps = scales[rng() % scales.size()];
    const Vec3 lp = vs[rng() % vs.size()], ls = scales[rng() % scales.size()];
    const Quat pr = qs[rng() % qs.size()], lr = qs[rng() % qs.size()];

    pose::Lanes3 wp, ws;
    Quat wr;
    pose::compose(pose::Lanes3(pp), pr, pose::Lanes3(ps), pose::Lanes3(lp), lr, pose::Lanes3(ls),
                  wp, wr, ws);
    ASSERT_TRUE(same(wp.v, pp + pr * (ps * lp))) << i;
    ASSERT_TRUE(same(wr, pr * lr)) << i;
    ASSERT_TRUE(same(ws.v, ps * ls)) << i;

    pose::Lanes3 local;
    Quat localRotation;
    pose::toLocal(pose::Lanes3(pp), pr, pose::Lanes3(ps), lp, lr, local, localRotation);
    const Quat inverse = glm::inverse(pr);
    const Vec3 unrotated = inverse * (lp - pp);
    ASSERT_TRUE(same(local.v, Vec3(safeDiv(unrotated.x, ps.x), safeDiv(unrotated.y, ps.y),
                                   safeDiv(unrotated.z, ps.z))))
        << i;
    ASSERT_TRUE(same(localRotation, glm::normalize(inverse * lr))) << i;
  }
}

// Placing a child at a world pose is toLocal() followed by compose(), bit for bit, above all
// under parents that turn nothing and scale by 1, where place() skips the position's rotations.
TEST(PoseMath, PlacingHasTheBitsOfLocalThenComposed) {
  std::vector<Quat> parents = quats();
  for (float w : awkwardValues())
    parents.emplace_back(w, 0.0f, -0.0f, 0.0f);  // no turn's vector part, any w
  for (float w : {1.0f, -1.0f})
    for (int signs = 0; signs < 8; ++signs)
      parents.emplace_back(w, signs & 1 ? -0.0f : 0.0f, signs & 2 ? -0.0f : 0.0f,
                           signs & 4 ? -0.0f : 0.0f);
  const std::vector<Quat> turns = quats();
  const std::vector<Vec3> vs = vecs();
  const std::vector<Vec3> scales = {Vec3(1.0f), Vec3(1.0f, 1.0f, -1.0f), Vec3(2.0f, 0.5f, 1.0f),
                                    Vec3(1.0f, -0.0f, 1.0f)};
  std::mt19937 rng(5);
  for (std::size_t i = 0; i < 200000; ++i) {
    // Half of the parents have no vector part.
    const Quat pr =
        i % 2 ? parents[parents.size() - 1 - rng() % 32] : parents[rng() % parents.size()];
    const Vec3 pp = vs[rng() % vs.size()], p = vs[rng() % vs.size()];
    const Vec3 ps = scales[rng() % scales.size()], ls = scales[rng() % scales.size()];
    const Quat q = turns[rng() % turns.size()];

    pose::Lanes3 lp, wp, ws;
    Quat lr, wr;
    pose::place(pose::Lanes3(pp), pr, pose::Lanes3(ps), p, q, pose::Lanes3(ls), lp, lr, wp, wr, ws);
    pose::Lanes3 expectLp, expectWp, expectWs;
    Quat expectLr, expectWr;
    pose::toLocal(pose::Lanes3(pp), pr, pose::Lanes3(ps), p, q, expectLp, expectLr);
    pose::compose(pose::Lanes3(pp), pr, pose::Lanes3(ps), expectLp, expectLr, pose::Lanes3(ls),
                  expectWp, expectWr, expectWs);
    ASSERT_TRUE(same(lp.v, expectLp.v)) << i;
    ASSERT_TRUE(same(lr, expectLr)) << i;
    ASSERT_TRUE(same(wp.v, expectWp.v)) << i;
    ASSERT_TRUE(same(wr, expectWr)) << i;
    ASSERT_TRUE(same(ws.v, expectWs.v)) << i;
  }
}

}  // namespace
}  // namespace platform
