#pragma once

#include "app/app_options.h"

namespace app {

/// True when this build has the desktop window.
bool hasWindow();

/// Runs robocity in the desktop window: the game from `options.startScene` until the window
/// is closed or the game quits, or, with a script, the scenario at a fixed frame time in
/// the window (screenshot writes PNG files). Where no window can be opened it says so in
/// one line on stderr and returns 1.
int runWindow(AppOptions options);

}  // namespace app
