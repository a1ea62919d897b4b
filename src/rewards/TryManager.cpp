/*
 * Counts tries down, at most one per one-second window. OnSpin closes `once` and schedules
 * BoolTrue, which opens it again and takes the try off; ResetTries leaves a pending count in
 * place.
 */
#include "rewards/TryManager.h"

namespace game {

void TryManager::onFirstRun() {
  once = true;
  Tries = IntialTries;
}

void TryManager::OnSpin() {
  if (!once) return;
  once = false;
  callLater(&TryManager::BoolTrue, 1.0f);
}

// With 3 tries, a start at 0 s leaves 3 until 1 s and 2 after it.
void TryManager::BoolTrue() {
  once = true;
  Tries -= 1;
}

void TryManager::ResetTries() {
  Tries = IntialTries;
}

void TryManager::describe(platform::TypeInfo<TryManager>& t) {
  using T = TryManager;
  t.field("Tries", &T::Tries)
      .field("IntialTries", &T::IntialTries)
      .field("once", &T::once)
      .op("OnSpin", &T::OnSpin)
      .op("BoolTrue", &T::BoolTrue)
      .op("ResetTries", &T::ResetTries);
}

}  // namespace game
