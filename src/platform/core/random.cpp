#include "platform/core/random.h"

namespace platform {

int Random::range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  // Drawn by hand rather than through std::uniform_int_distribution so the same
  // seed gives the same numbers with every standard library.
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
  return static_cast<int>(min + static_cast<std::int64_t>(gen_() % span));
}

float Random::range(float min, float max) {
  if (max <= min) return min;
  const double unit = static_cast<double>(gen_() >> 11) * (1.0 / 9007199254740991.0);
  return static_cast<float>(min + (max - min) * unit);
}

}  // namespace platform
