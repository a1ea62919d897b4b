#pragma once

namespace platform {

/// A facility the engine drives at fixed points of its frame (input, physics,
/// audio, rendering, outside messages). Services are owned by the engine.
class Service {
 public:
  virtual ~Service() = default;
  /// Step 1 of the frame: take this frame's input snapshot.
  virtual void beginFrame() {}
  /// Inside step 3, once per physics step after the components' physics hooks:
  /// step the world by `dt` seconds and report contacts.
  virtual void physicsStep(float /*dt*/) {}
  /// Step 8: draw the frame (desktop only).
  virtual void render() {}
  /// Step 12, between frames: deliver messages from outside.
  virtual void betweenFrames() {}
  /// Called just before the objects of a scene are destroyed by a scene load.
  virtual void sceneUnloading() {}
  /// The application was paused (sent to the background: true) or resumed (false).
  virtual void applicationPaused(bool /*paused*/) {}
  /// The application is about to quit, after its last frame.
  virtual void applicationQuitting() {}
};

}  // namespace platform
