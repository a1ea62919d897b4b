#pragma once

#include <cstdint>

namespace platform {

/// The engine's clocks, advanced once per frame by the engine.
struct FrameTime {
  /// Seconds of scaled game time since start.
  double time = 0.0;
  /// Seconds of unscaled time since start (the frame clock, never paused).
  double unscaledTime = 0.0;
  /// Seconds of real time since start; headless runs advance it by the frame time.
  double realtimeSinceStartup = 0.0;
  /// Seconds, scaled: this frame's step, or the fixed step while physics steps run.
  float deltaTime = 0.0f;
  /// Seconds, unscaled: this frame's step.
  float unscaledDeltaTime = 0.0f;
  /// Seconds of scaled game time per physics step.
  float fixedDeltaTime = 0.02f;
  /// Factor from real to game time; 0 pauses game time.
  float timeScale = 1.0f;
  /// Frames completed since start.
  std::uint64_t frameCount = 0;
};

}  // namespace platform
