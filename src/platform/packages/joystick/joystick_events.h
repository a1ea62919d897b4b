#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ref.h"
#include "platform/scene/component.h"
#include "platform/scene/service.h"

namespace platform {
class Engine;
}

namespace platform::joystick {

/// One report of a joystick: which joystick and where its stick stands.
struct JoystickEvent {
  /// The joystick's name (Joystick::name()).
  std::string_view name;
  /// Horizontal axis, -1 (left) .. 1 (right).
  float x = 0.0f;
  /// Vertical axis, -1 (down) .. 1 (up).
  float y = 0.0f;
};

/// What a subscriber listens for.
enum class JoystickEventKind { Move, MoveEnd };

/// A subscriber's callback.
using JoystickHandler = std::function<void(const JoystickEvent&)>;

class JoystickEvents;

/// Keeps one subscription alive: unsubscribes when reset or destroyed, so a
/// component that holds it as a member can never be called after it dies.
/// Copying gives an empty handle (a copied component subscribes on its own).
class JoystickSubscription {
 public:
  /// An empty handle.
  JoystickSubscription() = default;
  JoystickSubscription(const JoystickSubscription&) {}
  JoystickSubscription& operator=(const JoystickSubscription&);
  JoystickSubscription(JoystickSubscription&& o) noexcept;
  JoystickSubscription& operator=(JoystickSubscription&& o) noexcept;
  ~JoystickSubscription();

  /// Ends the subscription; safe to call more than once and during delivery.
  void unsubscribe();
  /// True while the subscription can still be called.
  bool active() const;

 private:
  friend class JoystickEvents;
  JoystickSubscription(JoystickEvents& hub, std::uint64_t id);

  Ref<JoystickEvents> hub_;
  std::uint64_t id_ = 0;
};

/// The move and move-end events of all joysticks of one engine. A subscription
/// may name an owner component: it is then never called once the owner is
/// destroyed, even if the handle was forgotten. Subscribing or unsubscribing
/// while an event is delivered is allowed; a subscription added during delivery
/// first hears the next event.
class JoystickEvents : public Service, public Object {
 public:
  /// Subscribes `handler` to one kind of event; `owner` (may be null) bounds its life.
  [[nodiscard]] JoystickSubscription subscribe(JoystickEventKind kind, JoystickHandler handler,
                                               Component* owner = nullptr);
  /// Shorthand for subscribe(Move, ...).
  [[nodiscard]] JoystickSubscription onMove(JoystickHandler handler, Component* owner = nullptr) {
    return subscribe(JoystickEventKind::Move, std::move(handler), owner);
  }
  /// Shorthand for subscribe(MoveEnd, ...).
  [[nodiscard]] JoystickSubscription onMoveEnd(JoystickHandler handler,
                                               Component* owner = nullptr) {
    return subscribe(JoystickEventKind::MoveEnd, std::move(handler), owner);
  }

  /// Delivers an event to every live subscriber of its kind, in subscription order.
  void emit(JoystickEventKind kind, const JoystickEvent& event);

  /// Live subscriptions (both kinds).
  std::size_t subscriberCount() const;

 private:
  friend class JoystickSubscription;
  struct Entry {
    std::uint64_t id = 0;
    JoystickEventKind kind = JoystickEventKind::Move;
    JoystickHandler handler;
    bool hasOwner = false;
    Ref<Component> owner;
  };
  void remove(std::uint64_t id);
  bool contains(std::uint64_t id) const;
  bool live(const Entry& e) const { return e.id != 0 && (!e.hasOwner || e.owner); }

  std::vector<Entry> entries_;
  // Added during delivery; joins entries_ when delivery ends, so the handler
  // being run never moves.
  std::vector<Entry> pending_;
  std::uint64_t nextId_ = 1;
  int delivering_ = 0;
  bool dirty_ = false;
};

/// Subscribes `owner` to one kind of event of its engine's joysticks; the
/// subscription never outlives `owner`. Logs an error and returns an empty
/// handle when the engine has no joystick events installed.
[[nodiscard]] JoystickSubscription subscribe(Component& owner, JoystickEventKind kind,
                                             JoystickHandler handler);

/// Adds the joystick events to `engine` (or returns the ones it already has).
/// Call at start-up, before scenes load: components subscribe when enabled.
JoystickEvents& installJoysticks(Engine& engine);
/// The joystick events of `engine`, or null when they were not installed.
JoystickEvents* joystickEvents(Engine& engine);

}  // namespace platform::joystick
