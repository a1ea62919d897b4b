#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>

#include "platform/core/async.h"

namespace platform {

class Component;
class Engine;

/// A timed sequence: a coroutine started on a component with
/// Component::startSequence, which owns it. It runs at once until its first
/// co_await, then resumes in the engine's sequence step of a later frame:
///   co_await wait(2.0f);          // seconds of scaled game time
///   co_await waitRealtime(1.0f);  // seconds of real time, runs through pauses
///   co_await nextFrame();
///   co_await endOfFrame();        // after this frame's render
///   co_await waitFor(request);    // until an AsyncOperation is done
/// A sequence never resumes in the frame it suspended in, except after
/// endOfFrame. The coroutine frame is allocated once, when the sequence is
/// created.
class Sequence {
 public:
  enum class WaitKind : std::uint8_t { None, Time, Realtime, NextFrame, EndOfFrame, Async };

  struct promise_type {
    Component* owner = nullptr;
    Engine* engine = nullptr;
    WaitKind wait = WaitKind::None;
    double until = 0.0;
    std::uint64_t frame = 0;
    const AsyncOperation* op = nullptr;
    bool cancelled = false;
    bool running = false;

    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    // Game logic raises nothing; an escaping exception is a programming error.
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence(Sequence&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Sequence& operator=(Sequence&& o) noexcept;
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence();

  /// Gives up ownership of the coroutine (to the engine).
  Handle release() {
    Handle h = h_;
    h_ = nullptr;
    return h;
  }

 private:
  explicit Sequence(Handle h) : h_(h) {}
  Handle h_;
};

/// Awaiter for the timed waits.
struct WaitAwaiter {
  Sequence::WaitKind kind;
  double seconds = 0.0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

/// Awaiter that waits until an operation is done.
struct AsyncAwaiter {
  std::shared_ptr<const AsyncOperation> op;
  bool await_ready() const noexcept { return !op || op->isDone(); }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

/// Waits `seconds` of scaled game time (held while the time scale is 0).
inline WaitAwaiter wait(float seconds) {
  return {Sequence::WaitKind::Time, seconds};
}
/// Waits `seconds` of real time, whatever the time scale.
inline WaitAwaiter waitRealtime(float seconds) {
  return {Sequence::WaitKind::Realtime, seconds};
}
/// Waits until the next frame's sequence step.
inline WaitAwaiter nextFrame() {
  return {Sequence::WaitKind::NextFrame, 0.0};
}
/// Waits until the end of this frame, after rendering.
inline WaitAwaiter endOfFrame() {
  return {Sequence::WaitKind::EndOfFrame, 0.0};
}
/// Waits until `op` is done (at once if it already is).
inline AsyncAwaiter waitFor(std::shared_ptr<const AsyncOperation> op) {
  return {std::move(op)};
}

}  // namespace platform
