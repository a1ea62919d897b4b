#include "rewards/Balances.h"

#include <algorithm>
#include <limits>

#include "state/PrefKeys.h"

namespace game {

std::string_view balanceKey(Currency c) {
  switch (c) {
    case Currency::Coins:
      return keys::Coins;
    case Currency::Diamonds:
      return keys::Diamonds;
    case Currency::Gems:
      return keys::Gems;
  }
  return keys::Coins;
}

int saturatingAdd(int balance, long long delta) {
  constexpr long long lo = std::numeric_limits<int>::min();
  constexpr long long hi = std::numeric_limits<int>::max();
  // A delta far outside the int32 range cannot overflow the sum: clamp it first.
  const long long d = std::clamp(delta, 2 * lo, 2 * hi);
  return static_cast<int>(std::clamp(static_cast<long long>(balance) + d, lo, hi));
}

BalanceChange changeStoredBalance(platform::Prefs& prefs, Currency c, long long delta) {
  const std::string_view key = balanceKey(c);
  BalanceChange r;
  r.before = prefs.getInt(key, 0);
  r.after = r.before;
  if (delta < 0 && static_cast<long long>(r.before) + delta < 0) return r;
  r.after = saturatingAdd(r.before, delta);
  prefs.setInt(key, r.after);
  r.applied = true;
  return r;
}

}  // namespace game
