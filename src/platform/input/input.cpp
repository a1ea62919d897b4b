#include "platform/input/input.h"

#include <cctype>
#include <string>

#include "platform/scene/engine.h"

namespace platform {

namespace {
struct KeyName {
  std::string_view name;
  Key key;
};
// The first entry of each key is its canonical name.
constexpr KeyName kNames[] = {
    {"escape", Key::Escape}, {"back", Key::Escape}, {"left", Key::Left},   {"right", Key::Right},
    {"up", Key::Up},         {"down", Key::Down},   {"space", Key::Space}, {"return", Key::Return},
    {"enter", Key::Return},  {"w", Key::W},         {"a", Key::A},         {"s", Key::S},
    {"d", Key::D},
};
}  // namespace

std::optional<Key> keyFromName(std::string_view name) {
  std::string lower(name);
  for (char& c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const KeyName& k : kNames)
    if (k.name == lower) return k.key;
  return std::nullopt;
}

std::string_view keyName(Key key) {
  for (const KeyName& k : kNames)
    if (k.key == key) return k.name;
  return "?";
}

void Input::setKeyState(Key key, bool down) {
  const std::size_t i = index(key);
  // A release before any snapshot saw the press would lose the press: keep it as a tap.
  if (!down && raw_[i] && !current_[i]) ++pendingTaps_[i];
  raw_[i] = down;
}

void Input::tapKey(Key key) {
  ++pendingTaps_[index(key)];
}

void Input::releaseAll() {
  raw_.fill(false);
  pendingTaps_.fill(0);
}

void Input::beginFrame() {
  previous_ = current_;
  for (std::size_t i = 0; i < kKeyCount; ++i) {
    if (heldByTap_[i]) {
      heldByTap_[i] = false;
      current_[i] = raw_[i];
    } else if (pendingTaps_[i] > 0 && !raw_[i] && !previous_[i]) {
      --pendingTaps_[i];
      current_[i] = true;
      heldByTap_[i] = true;
    } else {
      // A tap on a key that is held adds no edge; after a release it waits a frame.
      if (raw_[i]) pendingTaps_[i] = 0;
      current_[i] = raw_[i];
    }
  }
}

Input& installInput(Engine& engine) {
  if (Input* in = engine.service<Input>()) return *in;
  return engine.addService<Input>();
}

}  // namespace platform
