#pragma once

#include <cstdint>

namespace platform {

/// Seconds by which a clock may fall short of a timed wait's end and still count
/// it as over. Durations are floats (0.3f is 0.30000001) and frames advance the
/// clocks in float steps, so an exact comparison would cost a whole frame.
inline constexpr double kTimeSlack = 1e-5;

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
