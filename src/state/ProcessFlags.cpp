#include "state/ProcessFlags.h"

#include <algorithm>
#include <vector>

#include "state/GlobalScripts.h"

namespace game {

namespace {

// Built on first use, so it exists whichever translation unit registers first.
std::vector<FlagReset>& registry() {
  static std::vector<FlagReset> resets;
  return resets;
}

}  // namespace

void registerFlagReset(FlagReset reset) {
  if (!reset) return;
  auto& resets = registry();
  if (std::find(resets.begin(), resets.end(), reset) == resets.end()) resets.push_back(reset);
}

void registerStateFlags() {
  registerFlagReset(&GlobalScripts::resetFlags);
}

void resetProcessFlags() {
  // By index over the count at the start: a reset that registers another cannot invalidate
  // the loop, and the newcomer runs from the next reset on.
  const auto& resets = registry();
  const std::size_t count = resets.size();
  for (std::size_t i = 0; i < count; ++i)
    resets[i]();
}

}  // namespace game
