#pragma once

#include <optional>
#include <string_view>

namespace platform::tween {

/// The shape of a move over its time: how far along (0..1, overshooting for the
/// back and elastic kinds) the object is at each fraction of the time.
enum class Ease {
  Linear,
  EaseInQuad,
  EaseOutQuad,
  EaseInOutQuad,
  EaseInCubic,
  EaseOutCubic,
  EaseInOutCubic,
  EaseInSine,
  EaseOutSine,
  EaseInOutSine,
  EaseInBack,
  EaseOutBack,
  EaseInOutBack,
  EaseInElastic,
  EaseOutElastic,
  EaseOutBounce,
};

/// The eased fraction for time fraction `t` (clamped to 0..1). Every kind gives
/// exactly 0 at t = 0 and exactly 1 at t = 1.
float evaluate(Ease ease, float t);

/// The name scenes and scripts use for an ease kind: "linear", "easeOutElastic", ...
std::string_view easeName(Ease ease);

/// The ease kind of a name as given by easeName, or nullopt for an unknown name.
std::optional<Ease> easeFromName(std::string_view name);

}  // namespace platform::tween
