/*
 * Reads and changes the wallet balances kept in the preference store. changeStoredBalance does
 * both inside one transaction, using readStoredBalance for the old value and saturatingAdd for the
 * new one.
 */
#include "rewards/Balances.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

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
  // Reached only by a value outside the enum.
  return keys::Coins;
}

int saturatingAdd(int balance, long long delta) {
  constexpr long long lo = std::numeric_limits<int>::min();
  constexpr long long hi = std::numeric_limits<int>::max();
  // A delta far outside the int32 range cannot overflow the sum: clamp it first.
  const long long d = std::clamp(delta, 2 * lo, 2 * hi);
  return static_cast<int>(std::clamp(static_cast<long long>(balance) + d, lo, hi));
}

int readStoredBalance(const platform::Prefs& prefs, platform::Log& log, Currency c) {
  const std::string_view key = balanceKey(c);
  // An empty result means either no key or a wrong type; hasKey tells them apart, so only the
  // second is logged.
  if (const std::optional<int> v = prefs.findInt(key)) return *v;
  if (prefs.hasKey(key))
    log.error("Wallet: stored \"" + std::string(key) + "\" is not an integer; it reads as 0");
  return 0;
}

BalanceChange changeStoredBalance(platform::Prefs& prefs, platform::Log& log, Currency c,
                                  long long delta) {
  return prefs.transaction([&] {
    BalanceChange r;
    r.before = readStoredBalance(prefs, log, c);
    r.after = r.before;
    // Spending 50 from 30 would leave -20, so it returns before any write, with `applied` still
    // false. A delta of 0 passes and counts as applied.
    if (delta < 0 && static_cast<long long>(r.before) + delta < 0) return r;
    r.after = saturatingAdd(r.before, delta);
    prefs.setInt(balanceKey(c), r.after);
    r.applied = true;
    return r;
  });
}

}  // namespace game
