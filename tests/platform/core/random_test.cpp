/*
 * Holds the seeded random source to its promises: equal seeds replay equal draws, directly or
 * through an engine, and draws stay within their range.
 */
#include <gtest/gtest.h>

#include "platform/core/random.h"
#include "platform/scene/engine.h"

using namespace platform;

namespace {

// Interleaves three kinds of draw, 150 values in all. Int and float both fit a double exactly, so
// callers can compare with plain equality.
std::vector<double> draws(Random& r) {
  std::vector<double> out;
  for (int i = 0; i < 50; ++i) {
    out.push_back(r.range(0, 1000));
    out.push_back(r.range(-2.0f, 2.0f));
    out.push_back(r.value());
  }
  return out;
}

TEST(Random, TheSameSeedGivesTheSameDraws) {
  Random a(42);
  Random b(42);
  Random c(43);
  const auto first = draws(a);
  EXPECT_EQ(first, draws(b));
  EXPECT_NE(first, draws(c));
  a.seed(42);
  // By now a is 150 draws into its sequence, so any state left over from before the reseed would
  // show.
  EXPECT_EQ(draws(a), first);  // reseeding starts over

  TypeRegistry types;
  Engine e1(types, 7);
  Engine e2(types, 7);
  EXPECT_EQ(draws(e1.random()), draws(e2.random()));
}

TEST(Random, DrawsStayInRange) {
  Random r(5);
  bool sawMin = false;
  bool sawTop = false;
  for (int i = 0; i < 2000; ++i) {
    const int v = r.range(-3, 3);
    ASSERT_GE(v, -3);
    ASSERT_LT(v, 3);
    sawMin |= v == -3;
    // The int maximum is exclusive, so 2 is the top of the six possible values.
    sawTop |= v == 2;
    const float f = r.range(1.5f, 2.5f);
    ASSERT_GE(f, 1.5f);
    ASSERT_LE(f, 2.5f);
  }
  EXPECT_TRUE(sawMin && sawTop);
  // Empty or reversed ranges give their minimum.
  EXPECT_EQ(r.range(4, 4), 4);
  EXPECT_EQ(r.range(4, 1), 4);
  EXPECT_EQ(r.range(2.0f, 2.0f), 2.0f);
  // The whole int range does not overflow.
  const int wide = r.range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  EXPECT_LT(wide, std::numeric_limits<int>::max());
}

}  // namespace
