/*
 * Holds the calls a button makes and runs them on request: scene bindings first, through the
 * engine, then the listeners added from code. Press and release change the held flag before they
 * call anything, so a handler already sees the new state.
 */
#include "platform/ui/button.h"

#include "platform/scene/engine.h"

namespace platform {

// The listener lists and pressed_ are left out and start at their defaults. A new setting must be
// added here by hand, or copies lose it.
Button::Button(const Button& o)
    : Component(o),
      interactable(o.interactable),
      transition(o.transition),
      pressedScale(o.pressedScale),
      pressedSprite(o.pressedSprite),
      onClick(o.onClick),
      onPointerDown(o.onPointerDown),
      onPointerUp(o.onPointerUp) {}

// An empty function is dropped, since calling one in deliver would throw.
void Button::addListener(std::function<void()> listener) {
  if (listener) clickListeners_.push_back(std::move(listener));
}

void Button::removeAllListeners() {
  clickListeners_.clear();
}

void Button::addPointerDownListener(std::function<void()> listener) {
  if (listener) downListeners_.push_back(std::move(listener));
}

void Button::addPointerUpListener(std::function<void()> listener) {
  if (listener) upListeners_.push_back(std::move(listener));
}

void Button::removeAllPointerListeners() {
  downListeners_.clear();
  upListeners_.clear();
}

void Button::onDisabled() {
  // A button that goes away while held is released without an event.
  pressed_ = false;
}

void Button::deliver(const std::vector<OpBinding>& bindings,
                     const std::vector<std::function<void()>>& listeners) {
  // Copies: a handler may add or remove listeners or rebind the button.
  const std::vector<OpBinding> callBindings = bindings;
  const std::vector<std::function<void()>> callListeners = listeners;
  for (const OpBinding& b : callBindings)
    engine().invoke(b);
  // Runs over the copy, so a listener removed by an earlier handler is still called this time.
  for (const auto& fn : callListeners)
    fn();
}

void Button::deliverClick() {
  deliver(onClick, clickListeners_);
}

void Button::deliverPointerDown() {
  pressed_ = true;
  deliver(onPointerDown, downListeners_);
}

void Button::deliverPointerUp() {
  pressed_ = false;
  deliver(onPointerUp, upListeners_);
}

void Button::describe(TypeInfo<Button>& t) {
  // The transition names follow the order of the enum's values.
  t.field("interactable", &Button::interactable)
      .field("onClick", &Button::onClick)
      .field("onPointerDown", &Button::onPointerDown)
      .field("onPointerUp", &Button::onPointerUp)
      .field("transition", &Button::transition, {"ColorTint", "Scale", "SpriteSwap"})
      .field("pressedScale", &Button::pressedScale)
      .field("pressedSprite", &Button::pressedSprite);
}

}  // namespace platform
