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

}  // namespace
}  // namespace platform
