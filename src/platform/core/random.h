#pragma once

#include <cstdint>
#include <random>

namespace platform {

/// The engine's seeded random source: the same seed gives the same draws.
class Random {
 public:
  explicit Random(std::uint64_t seed = 1) : gen_(seed) {}
  /// Restarts the sequence from a seed.
  void seed(std::uint64_t s) { gen_.seed(s); }
  /// An integer in [min, maxExclusive); min when the range is empty.
  int range(int min, int maxExclusive);
  /// A float in [min, max].
  float range(float min, float max);
  /// A float in [0, 1].
  float value() { return range(0.0f, 1.0f); }

 private:
  std::mt19937_64 gen_;
};

}  // namespace platform
