/*
 * Keeps the scene's operation bindings and the code's callbacks as two lists, fires the first
 * before the second, and converts the bindings to and from a list value for scene data.
 */
#include "platform/packages/prizewheel/event.h"

#include <algorithm>

#include "platform/scene/engine.h"

namespace platform::prizewheel {

// Ids count up from 1 and are not handed out again after a removal, so an old id cannot remove a
// newer listener.
int Event::addListener(std::function<void()> fn) {
  const int id = nextId_++;
  listeners_.emplace_back(id, std::move(fn));
  return id;
}

bool Event::removeListener(int id) {
  auto it = std::find_if(listeners_.begin(), listeners_.end(),
                         [id](const auto& l) { return l.first == id; });
  if (it == listeners_.end()) return false;
  listeners_.erase(it);
  return true;
}

int Event::listenerCount() const {
  return static_cast<int>(bindings.size() + listeners_.size());
}

void Event::fire(Engine& engine) const {
  // Copies: a listener may add or remove listeners, or destroy the event's owner.
  const std::vector<OpBinding> scene = bindings;
  const auto code = listeners_;
  for (const OpBinding& b : scene)
    engine.invoke(b);
  for (const auto& [id, fn] : code)
    if (fn) fn();
}

Value eventBindingsValue(const Event& e) {
  ValueList out;
  out.reserve(e.bindings.size());
  for (const OpBinding& b : e.bindings)
    out.push_back(FieldTraits<OpBinding>::get(b));
  return Value(std::move(out));
}

bool setEventBindings(Event& e, const Value& v) {
  const ValueList* list = v.as<ValueList>();
  if (!list) return false;
  // Elements are read into a separate list, so one that fails halfway leaves the event's bindings
  // untouched; an empty list succeeds and clears them.
  std::vector<OpBinding> next(list->size());
  for (std::size_t k = 0; k < list->size(); ++k)
    if (!FieldTraits<OpBinding>::set(next[k], (*list)[k])) return false;
  e.bindings = std::move(next);
  return true;
}

}  // namespace platform::prizewheel
