#pragma once

// The OpenGL calls of one drawn frame, captured as they are made and replayed alone: the
// floor under a frame, what the driver costs with nothing of the engine around it.
//
// The binary that links gl_capture.cpp stands between its code and the GL library for the
// calls a frame makes (state, bindings, buffer uploads, uniforms, draws): each one is passed
// on, and while a capture is open it is also written down with a copy of the data it points
// to. Calls that make or free objects (textures, buffers) are not replayed: a capture that
// sees one is not steady, and says so.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

class GlCapture {
 public:
  /// Starts writing down the calls of this thread's context (one capture at a time).
  void begin();
  /// Stops writing down; false with `error` set when the frame made or freed GL objects.
  bool end(std::string& error);
  /// Makes the written-down calls again, in order, with their copied data.
  void replay() const;
  /// Calls written down, and of them draws.
  std::size_t calls() const { return calls_.size(); }
  std::size_t draws() const;
  /// Bytes of buffer and uniform data the calls carry.
  std::size_t bytes() const { return data_.size(); }

  enum class Op : std::uint8_t;
  struct Call {
    Op op;
    std::uint64_t u[6];
    float f[4];
    std::size_t data, size;
  };
  // Written by the calls that stand in for the GL library's.
  void record(const Call& c, const void* data, std::size_t size);
  void unsteady(const char* what);

 private:
  std::vector<Call> calls_;
  std::vector<std::uint8_t> data_;
  std::string unsteady_;
  // A multi-draw's ranges as the replay hands them over (kept, so a replay allocates nothing).
  mutable std::vector<int> counts_;
  mutable std::vector<const void*> offsets_;
};

}  // namespace bench
