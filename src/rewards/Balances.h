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

// Adds `delta` to the stored balance of `c`, reading the store at the moment of the call
// (never a cached copy) and writing the result at once. A negative delta is a spend: one the
// stored balance cannot cover is refused, so no change ever takes a balance below 0. Sums past
// the int32 range saturate.
BalanceChange changeStoredBalance(platform::Prefs& prefs, Currency c, long long delta);

}  // namespace game
