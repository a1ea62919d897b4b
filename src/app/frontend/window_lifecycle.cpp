/*
 * Turns focus changes into engine pause and resume calls, repeats ignored, and closing into a
 * resume if paused, then one quit.
 */
#include "app/frontend/window_lifecycle.h"

#include "platform/scene/engine.h"

namespace app {

void WindowLifecycle::focus(bool has) {
  if (!pauseOnFocusLoss_ || closed_ || has != paused_) return;
  paused_ = !has;
  engine_.applicationPaused(paused_);
}

void WindowLifecycle::closing() {
  if (closed_) return;
  closed_ = true;
  if (paused_) {
    paused_ = false;
    engine_.applicationPaused(false);
  }
  engine_.applicationQuitting();
}

}  // namespace app
