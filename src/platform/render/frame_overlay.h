#pragma once

#include <cstddef>
#include <vector>

#include "platform/render/ui_draw_list.h"

namespace platform {

/// Timings and counts of recent frames, for the frame overlay.
struct FrameTimings {
  /// Frames per second over the last second of real time.
  double fps = 0.0;
  /// Milliseconds of the last frame spent in game code, physics and drawing.
  double gameMs = 0.0;
  double physicsMs = 0.0;
  double renderMs = 0.0;
  /// Objects in the scene (active or not) and draw calls of the last frame.
  std::size_t objects = 0;
  int drawCalls = 0;
};

/// The frame overlay: a panel in the top-left corner with the timings, drawn over everything.
void drawFrameOverlay(const FrameTimings& t, Vec2 screenSize, std::vector<UiDrawCommand>& out);

}  // namespace platform
