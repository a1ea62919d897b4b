#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace platform {
class Engine;
}

namespace app {

/// Writes a game played in the window as a scenario script: every input as the
/// command that gives the game the same input headless (press, pointer-down,
/// pointer-up, key-down, key-up, stick-hold, stick-release, slider-drag, scroll), with `frames N`
/// for the frames run between them. At the end it adds what the game reached
/// (the scene, every label on screen, and every preference key by its stored kind),
/// so running the script headless checks that the replay reaches the same.
///
/// Lines go to the file as they are made, so a game that ends badly keeps its record.
class ScenarioRecorder {
 public:
  /// Opens `file` for writing; false with `error` set when it cannot be created.
  bool open(const std::filesystem::path& file, std::string& error);
  /// True while a file is open.
  bool recording() const { return out_.is_open(); }

  /// The first lines: how the run starts (scene by name or index, the seed and frame time,
  /// as comments for the reader). False when they could not be written (a full disk).
  bool begin(std::string_view startScene, std::uint64_t seed, double dt);
  /// One frame was run.
  void frameRun() { ++pendingFrames_; }

  /// A click reached the button at `path`.
  void press(std::string_view path) { line("press", path); }
  /// A pointer went down on the button at `path`.
  void pointerDown(std::string_view path) { line("pointer-down", path); }
  /// The pointer held on the button at `path` was released.
  void pointerUp(std::string_view path) { line("pointer-up", path); }
  /// A key went down.
  void keyDown(std::string_view key) { line("key-down", key); }
  /// A key went up.
  void keyUp(std::string_view key) { line("key-up", key); }
  /// Joystick `name` is held at (x, y) from now on.
  void stickHold(std::string_view name, float x, float y);
  /// The slider at `path` was dragged to `fraction` (0..1) of its range.
  void sliderDrag(std::string_view path, float fraction);
  /// The scrolling list at `path` moved by (dx, dy) reference pixels.
  void scroll(std::string_view path, float dx, float dy);
  /// Joystick `name` was let go.
  void stickRelease(std::string_view name) { line("stick-release", name); }

  /// Writes the frames still to run and the expectations of what `engine` shows now, then
  /// closes the file. False when any line of the record could not be written.
  bool finish(platform::Engine& engine);
  /// False once a write of the record failed; the record is then incomplete.
  bool good() const { return !failed_; }

  /// `text` as one script argument: quoted when it holds a space, a quote or a '#', or is empty.
  static std::string argument(std::string_view text);
  /// `text` in double quotes, with '"' and '\\' escaped (how the script reader takes them).
  static std::string quoted(std::string_view text);

 private:
  void flushFrames();
  void line(std::string_view command, std::string_view arg);

  std::ofstream out_;
  // Notes a failed write (the stream's state after a flush).
  void checkWritten();

  std::uint64_t pendingFrames_ = 0;
  bool failed_ = false;
};

}  // namespace app
