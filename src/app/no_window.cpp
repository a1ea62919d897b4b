// The entry point of builds without SDL2, SDL2_ttf or OpenGL: they have no window to open.
#ifndef ROBOCITY_DESKTOP

#include <iostream>

#include "app/window_entry.h"

namespace app {

bool hasWindow() {
  return false;
}

int runWindow(AppOptions) {
  std::cerr << "robocity: this build has no desktop window (SDL2, SDL2_ttf or OpenGL were "
               "missing when it was configured); run a scenario with --headless --script FILE\n";
  return 1;
}

}  // namespace app

#endif
