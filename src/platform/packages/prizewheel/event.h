#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/reflect/type_info.h"

namespace platform {
class Engine;
}

namespace platform::prizewheel {

/// Listeners of one mini-game event: operation bindings set in the scene and
/// functions added by code. A copy (a template copy of the component) keeps the
/// scene's bindings only; code listeners belong to the original.
class Event {
 public:
  Event() = default;
  Event(const Event& o) : bindings(o.bindings) {}
  Event& operator=(const Event& o) {
    bindings = o.bindings;
    return *this;
  }

  /// Operations the scene binds to the event, called in order when it fires.
  std::vector<OpBinding> bindings;

  /// Adds a code listener; returns its id for removeListener.
  int addListener(std::function<void()> fn);
  /// Removes a code listener; false when the id is unknown.
  bool removeListener(int id);
  /// Scene bindings plus code listeners.
  int listenerCount() const;
  /// Calls every binding, then every code listener. Listeners added or removed
  /// by a listener take effect from the next firing.
  void fire(Engine& engine) const;

 private:
  std::vector<std::pair<int, std::function<void()>>> listeners_;
  int nextId_ = 1;
};

/// The scene-file form of an event's bindings: a list of bindings.
Value eventBindingsValue(const Event& e);
/// Replaces an event's bindings from a list of bindings; false (and unchanged)
/// when `v` is not one.
bool setEventBindings(Event& e, const Value& v);

/// Registers event member `member` of T as a field named `name` holding a list
/// of bindings, so scene files can attach operations to it.
template <class T, class C>
void eventField(TypeInfo<T>& t, std::string name, Event C::*member) {
  static_assert(std::is_base_of_v<C, T>);
  FieldDesc f;
  f.name = std::move(name);
  f.kind = FieldKind::Binding;
  f.isArray = true;
  f.get = [member](const void* i) { return eventBindingsValue(static_cast<const T*>(i)->*member); };
  f.set = [member](void* i, const Value& v) {
    return setEventBindings(static_cast<T*>(i)->*member, v);
  };
  t.desc().fields.push_back(std::move(f));
}

}  // namespace platform::prizewheel
