#pragma once

#include <string_view>

#include "platform/prefs/prefs.h"

namespace game {

// The three stored currencies of the wallet.
enum class Currency { Coins, Diamonds, Gems };

// The preference key a currency's balance is stored under.
std::string_view balanceKey(Currency c);

// `balance` + `delta`, held to the int32 range instead of wrapping.
int saturatingAdd(int balance, long long delta);

// What a change of a stored balance did.
struct BalanceChange {
  bool applied = false;  // false: refused, the stored balance is unchanged
  int before = 0;        // stored balance read just before the change
  int after = 0;         // stored balance after it (== before when refused)
};

// The stored balance of `c` (0 when absent). A value of another type (an edited or damaged
// store) also reads as 0, with an error line on `log` naming the key, so the next change
// replaces it visibly.
int readStoredBalance(const platform::Prefs& prefs, platform::Log& log, Currency c);

// Adds `delta` to the stored balance of `c`: the read and the write are one transaction of the
// store, so no other change (another connection or process included) can come between them and
// be lost. A negative delta is a spend: one the stored balance cannot cover is refused, so no
// change ever takes a balance below 0. Sums past the int32 range saturate.
BalanceChange changeStoredBalance(platform::Prefs& prefs, platform::Log& log, Currency c,
                                  long long delta);

}  // namespace game
