#pragma once

namespace game {

// Puts a holder class's process-wide static fields back to their process-start values.
using FlagReset = void (*)();

// Adds a holder's reset to the registry. Resets run in registration order; registering the
// same function again keeps the first registration only. Called from start-up code (each
// module's register function), never from static initialisers, so the order is the call order.
void registerFlagReset(FlagReset reset);

// Registers the resets of the holders in src/state (GlobalScripts).
void registerStateFlags();

// Runs every registered reset: the process-wide flags return to their initial values, as at
// process start. Used at start-up and by tests between cases.
void resetProcessFlags();

}  // namespace game
