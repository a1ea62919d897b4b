#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/assets/sprite.h"
#include "platform/core/ref.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace platform {

/// A push button. Clicks reach it only through the Ui service, which checks
/// that it is active, enabled, interactable and not covered. A click calls the
/// scene's bindings (`onClick`, in order) and then the listeners added from
/// code, in the order added. A click plays no sound of its own.
class Button : public Component {
 public:
  /// How a held button shows that it is pressed.
  enum class Transition {
    ColorTint,   ///< its images darken
    Scale,       ///< it and everything on it shrink to `pressedScale` about its centre
    SpriteSwap,  ///< the images on its own object show `pressedSprite`
  };

  /// An interactable button without bindings.
  Button() = default;
  /// Copies the settings and bindings; listeners added from code and the
  /// pressed state belong to the original only.
  Button(const Button& o);

  /// False greys the button out: clicks do not reach it (it still blocks them).
  bool interactable = true;
  /// Press feedback.
  Transition transition = Transition::ColorTint;
  /// Size while pressed, for Transition::Scale (limited to 0.5..1 when drawn).
  float pressedScale = 0.92f;
  /// Sprite shown while pressed, for Transition::SpriteSwap (absent: the tint).
  Ref<Sprite> pressedSprite;
  /// Operations called on click.
  std::vector<OpBinding> onClick;
  /// Operations called when a pointer goes down on the button (held buttons).
  std::vector<OpBinding> onPointerDown;
  /// Operations called when that pointer is released.
  std::vector<OpBinding> onPointerUp;

  /// Adds a click listener.
  void addListener(std::function<void()> listener);
  /// Removes every click listener added from code; the scene's bindings stay.
  void removeAllListeners();
  /// Click listeners added from code.
  std::size_t listenerCount() const { return clickListeners_.size(); }
  /// Adds a listener for the pointer going down on the button.
  void addPointerDownListener(std::function<void()> listener);
  /// Adds a listener for the release of a held pointer.
  void addPointerUpListener(std::function<void()> listener);
  /// Removes the pointer listeners added from code.
  void removeAllPointerListeners();

  /// True between a pointer going down on the button and its release.
  bool isPressed() const { return pressed_; }

  /// Releases a held pointer without an event.
  void onDisabled() override;

  /// Registers interactable, onClick, onPointerDown, onPointerUp, transition,
  /// pressedScale and pressedSprite.
  static void describe(TypeInfo<Button>& t);

 private:
  friend class Ui;
  // Delivery without checks; the Ui service decides whether an event reaches.
  void deliverClick();
  void deliverPointerDown();
  void deliverPointerUp();
  void deliver(const std::vector<OpBinding>& bindings,
               const std::vector<std::function<void()>>& listeners);

  std::vector<std::function<void()>> clickListeners_;
  std::vector<std::function<void()>> downListeners_;
  std::vector<std::function<void()>> upListeners_;
  bool pressed_ = false;
};

}  // namespace platform
