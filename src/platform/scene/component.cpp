/*
 * Holds a component's own state and passes work that needs scheduling to its engine. The sequence
 * and delayed-call methods assume attachment, because they go through engine(), whereas the state
 * queries and setEnabled also work on a detached component.
 */
#include "platform/scene/component.h"

#include "platform/scene/engine.h"

namespace platform {

// Owner, engine, hook bits and run state keep their defaults; Engine::cloneTree fills in the first
// three for a copy.
Component::Component(const Component& o) : Object(o), type_(o.type_), enabled_(o.enabled_) {}

Component::~Component() = default;

std::string_view Component::typeName() const {
  return type_ ? std::string_view(type_->name) : std::string_view();
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && owner_ && owner_->activeInHierarchy();
}

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (!owner_ || !owner_->activeInHierarchy() || destroyQueued_) return;
  if (on)
    engine().activateComponent(*this);
  else
    engine().disableComponent(*this, false);
}

void Component::startSequence(Sequence sequence) {
  engine().startSequence(*this, std::move(sequence));
}

void Component::stopSequences() {
  if (sequenceCount_ > 0) engine().stopSequences(*this);
}

void Component::scheduleCall(std::function<void(Component&)> fn, std::string name, float seconds) {
  engine().scheduleCall(*this, std::move(fn), std::move(name), seconds);
}

void Component::callLater(std::string_view opName, float seconds) {
  std::string name(opName);
  // An unknown name is reported by callOperation when the call is due.
  scheduleCall([name](Component& c) { c.engine().callOperation(c, name); }, name, seconds);
}

void Component::cancelCalls(std::string_view opName) {
  // Clearing the target cancels a call without erasing its entry, so the indices used by
  // Engine::runDelayedCalls stay valid when a running call cancels others.
  for (auto& d : engine().delayed_)
    if (d.target.get() == this && (opName.empty() || d.name == opName)) d.target.reset();
}

bool Component::hasPendingCall(std::string_view opName) const {
  for (const auto& d : engine().delayed_)
    if (d.target.get() == this && (opName.empty() || d.name == opName)) return true;
  return false;
}

}  // namespace platform
