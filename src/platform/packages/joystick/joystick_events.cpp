/*
 * Delivers joystick reports synchronously to subscribed handlers and ties each subscription to a
 * move-only handle. A handle stores the hub and a numeric id, and its destructor removes the entry
 * with that id. While delivery runs, entries_ keeps its size and order: new subscriptions wait in
 * pending_ and removed ones are marked with id 0. The outermost emit then sweeps the marked
 * entries and appends the waiting ones.
 */
#include "platform/packages/joystick/joystick_events.h"

#include <algorithm>

#include "platform/scene/engine.h"

namespace platform::joystick {

// --- Subscription ----------------------------------------------------------

JoystickSubscription::JoystickSubscription(JoystickEvents& hub, std::uint64_t id)
    : hub_(&hub), id_(id) {}

// Assigning a copy drops this handle's own subscription and takes nothing from `o`, so one id
// never has two handles that could remove it.
JoystickSubscription& JoystickSubscription::operator=(const JoystickSubscription& o) {
  if (this != &o) unsubscribe();
  return *this;
}

JoystickSubscription::JoystickSubscription(JoystickSubscription&& o) noexcept
    : hub_(std::move(o.hub_)), id_(o.id_) {
  // With its id zeroed, the moved-from handle's destructor leaves the transferred subscription in
  // place.
  o.id_ = 0;
}

JoystickSubscription& JoystickSubscription::operator=(JoystickSubscription&& o) noexcept {
  if (this != &o) {
    // The old subscription must end before hub_ and id_ are overwritten, or its entry would stay
    // in the hub with no handle to remove it.
    unsubscribe();
    hub_ = std::move(o.hub_);
    id_ = o.id_;
    o.id_ = 0;
  }
  return *this;
}

JoystickSubscription::~JoystickSubscription() {
  unsubscribe();
}

void JoystickSubscription::unsubscribe() {
  if (JoystickEvents* hub = hub_.get(); hub && id_ != 0) hub->remove(id_);
  hub_.reset();
  id_ = 0;
}

bool JoystickSubscription::active() const {
  JoystickEvents* hub = hub_.get();
  return hub && id_ != 0 && hub->contains(id_);
}

// --- Events ----------------------------------------------------------------

JoystickSubscription JoystickEvents::subscribe(JoystickEventKind kind, JoystickHandler handler,
                                               Component* owner) {
  // Refusing an empty function here lets emit call handlers unchecked; calling an empty
  // std::function throws.
  if (!handler) return {};
  Entry e;
  e.id = nextId_++;
  e.kind = kind;
  e.handler = std::move(handler);
  // Recorded separately because a null owner reference alone could mean either no owner or a
  // destroyed one, and live treats the two differently.
  e.hasOwner = owner != nullptr;
  e.owner = Ref<Component>(owner);
  const std::uint64_t id = e.id;
  (delivering_ > 0 ? pending_ : entries_).push_back(std::move(e));
  return JoystickSubscription(*this, id);
}

void JoystickEvents::emit(JoystickEventKind kind, const JoystickEvent& event) {
  // A depth count rather than a flag: a handler may cause another emit, and the inner one must not
  // reshape entries_ under the outer loop.
  ++delivering_;
  const std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Entry& e = entries_[i];
    if (e.kind != kind) continue;
    if (!live(e)) {
      e.id = 0;
      dirty_ = true;
      continue;
    }
    e.handler(event);
  }
  if (--delivering_ == 0) {
    if (dirty_) {
      // Sweeping before appending keeps subscription order: entries 1, 2, 3 with 2 marked and 4
      // pending become 1, 3, 4.
      std::erase_if(entries_, [](const Entry& x) { return x.id == 0; });
      dirty_ = false;
    }
    for (Entry& p : pending_)
      if (p.id != 0) entries_.push_back(std::move(p));
    pending_.clear();
  }
}

std::size_t JoystickEvents::subscriberCount() const {
  std::size_t n = 0;
  for (const Entry& e : entries_)
    n += live(e) ? 1 : 0;
  for (const Entry& e : pending_)
    n += live(e) ? 1 : 0;
  return n;
}

void JoystickEvents::remove(std::uint64_t id) {
  auto drop = [&](std::vector<Entry>& list, bool erase) {
    for (auto it = list.begin(); it != list.end(); ++it)
      if (it->id == id) {
        // A handler that unsubscribes itself is still running: only mark it.
        if (erase) {
          list.erase(it);
        } else {
          it->id = 0;
          dirty_ = true;
        }
        return true;
      }
    return false;
  };
  // Pending is searched too, since a subscription made during a delivery can be dropped before
  // that delivery ends.
  if (!drop(entries_, delivering_ == 0)) drop(pending_, delivering_ == 0);
}

bool JoystickEvents::contains(std::uint64_t id) const {
  auto has = [&](const std::vector<Entry>& list) {
    return std::any_of(list.begin(), list.end(),
                       [&](const Entry& e) { return e.id == id && live(e); });
  };
  return has(entries_) || has(pending_);
}

JoystickSubscription subscribe(Component& owner, JoystickEventKind kind, JoystickHandler handler) {
  JoystickEvents* hub = joystickEvents(owner.engine());
  if (!hub) {
    owner.engine().log().error("'" + owner.sceneObject().path() +
                               "' cannot hear joysticks: joystick events are not installed");
    return {};
  }
  return hub->subscribe(kind, std::move(handler), &owner);
}

JoystickEvents& installJoysticks(Engine& engine) {
  if (JoystickEvents* existing = engine.service<JoystickEvents>()) return *existing;
  return engine.addService<JoystickEvents>();
}

JoystickEvents* joystickEvents(Engine& engine) {
  return engine.service<JoystickEvents>();
}

}  // namespace platform::joystick
