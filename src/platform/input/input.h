#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/scene/service.h"

namespace platform {

class Engine;

/// Device keys the game reads. Escape is the back key of a phone.
enum class Key { Escape, Left, Right, Up, Down, Space, Return, W, A, S, D };

/// Number of keys in Key.
inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::D) + 1;

/// The key named `name` ("escape", "left", "return", "w", ...; case does not
/// matter; "back" and "enter" are accepted too), or nullopt for an unknown name.
std::optional<Key> keyFromName(std::string_view name);
/// The lower-case name of a key, as keyFromName reads it.
std::string_view keyName(Key key);

/// Device keys, read per frame. The window (or the scenario runner) feeds the raw
/// state at any time; the engine's step 1 takes a snapshot, so during one frame
/// every component sees the same keys, and down/up are edges between the
/// snapshots of two consecutive frames.
class Input : public Service {
 public:
  /// Raw state from the window: `down` while the key is physically held. A press
  /// and release that both fall between two snapshots still shows as one frame
  /// down and one frame up.
  void setKeyState(Key key, bool down);
  /// Presses the key for exactly one frame: down in the next snapshot, up in the
  /// one after. Taps queue, so two taps give down, up, down, up.
  void tapKey(Key key);
  /// Releases every key and drops queued taps (focus lost, scenario reset).
  void releaseAll();

  /// True while the key is held in this frame's snapshot.
  bool getKey(Key key) const { return current_[index(key)]; }
  /// True in the one frame in which the key went down.
  bool getKeyDown(Key key) const { return current_[index(key)] && !previous_[index(key)]; }
  /// True in the one frame in which the key went up.
  bool getKeyUp(Key key) const { return !current_[index(key)] && previous_[index(key)]; }

  /// Step 1 of the frame: takes this frame's snapshot.
  void beginFrame() override;

 private:
  static std::size_t index(Key k) { return static_cast<std::size_t>(k); }

  std::array<bool, kKeyCount> raw_{};
  std::array<bool, kKeyCount> current_{};
  std::array<bool, kKeyCount> previous_{};
  // Snapshot is down only because of a tap, so the next snapshot must release it.
  std::array<bool, kKeyCount> heldByTap_{};
  std::array<int, kKeyCount> pendingTaps_{};
};

/// Adds the input service to `engine` (or returns the one it already has).
Input& installInput(Engine& engine);

}  // namespace platform
