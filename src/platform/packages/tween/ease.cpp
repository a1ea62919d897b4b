/*
 * Turns a fraction of elapsed time into a fraction of distance with closed-form curves, and maps
 * each curve to and from its text name. evaluate settles both ends first, so the formulas only see
 * values strictly between 0 and 1. Both name lookups scan one table, which keeps the two
 * directions in step.
 */
#include "platform/packages/tween/ease.h"

#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace platform::tween {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Overshoot of the back kinds: about 10% past the target.
constexpr float kBack = 1.70158f;

// Four parabolas of equal curvature, each shifted to its own lowest point. Since n is d squared,
// neighbouring arcs meet at 1: at t = 2/d the second arc gives 0.25 + 0.75.
float outBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// An ease left out of this table is reported as "linear" by easeName and cannot be found by name.
constexpr std::array<std::pair<Ease, std::string_view>, 16> kNames{{
    {Ease::Linear, "linear"},
    {Ease::EaseInQuad, "easeInQuad"},
    {Ease::EaseOutQuad, "easeOutQuad"},
    {Ease::EaseInOutQuad, "easeInOutQuad"},
    {Ease::EaseInCubic, "easeInCubic"},
    {Ease::EaseOutCubic, "easeOutCubic"},
    {Ease::EaseInOutCubic, "easeInOutCubic"},
    {Ease::EaseInSine, "easeInSine"},
    {Ease::EaseOutSine, "easeOutSine"},
    {Ease::EaseInOutSine, "easeInOutSine"},
    {Ease::EaseInBack, "easeInBack"},
    {Ease::EaseOutBack, "easeOutBack"},
    {Ease::EaseInOutBack, "easeInOutBack"},
    {Ease::EaseInElastic, "easeInElastic"},
    {Ease::EaseOutElastic, "easeOutElastic"},
    {Ease::EaseOutBounce, "easeOutBounce"},
}};

}  // namespace

float evaluate(Ease ease, float t) {
  // The end points are exact for every kind, so a finished move sits on its target.
  if (!(t > 0.0f)) return 0.0f;
  // A NaN time has already returned 0 above, because the negated comparison is true for it.
  if (t >= 1.0f) return 1.0f;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::EaseInQuad:
      return t * t;
    case Ease::EaseOutQuad:
      return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::EaseInOutQuad:
      return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::EaseInCubic:
      return t * t * t;
    case Ease::EaseOutCubic: {
      const float u = 1.0f - t;
      return 1.0f - u * u * u;
    }
    case Ease::EaseInOutCubic: {
      if (t < 0.5f) return 4.0f * t * t * t;
      const float u = 1.0f - t;
      return 1.0f - 4.0f * u * u * u;
    }
    case Ease::EaseInSine:
      return 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::EaseOutSine:
      return std::sin(t * kPi / 2.0f);
    case Ease::EaseInOutSine:
      return 0.5f * (1.0f - std::cos(t * kPi));
    case Ease::EaseInBack:
      // Negative while t is below kBack / (kBack + 1), about 0.63, so the object first backs away
      // from its target.
      return t * t * ((kBack + 1.0f) * t - kBack);
    case Ease::EaseOutBack: {
      const float u = t - 1.0f;
      return 1.0f + u * u * ((kBack + 1.0f) * u + kBack);
    }
    case Ease::EaseInOutBack: {
      // Each half is scaled by 0.5, which would shrink the overshoot; the larger factor keeps it
      // near 10%.
      constexpr float c = kBack * 1.525f;
      if (t < 0.5f) {
        const float u = 2.0f * t;
        return 0.5f * u * u * ((c + 1.0f) * u - c);
      }
      const float u = 2.0f * t - 2.0f;
      return 0.5f * (u * u * ((c + 1.0f) * u + c) + 2.0f);
    }
    case Ease::EaseInElastic:
      return -std::pow(2.0f, 10.0f * t - 10.0f) *
             std::sin((10.0f * t - 10.75f) * (2.0f * kPi / 3.0f));
    case Ease::EaseOutElastic:
      // Springs past the target and settles: three decaying swings.
      return std::pow(2.0f, -10.0f * t) * std::sin((10.0f * t - 0.75f) * (2.0f * kPi / 3.0f)) +
             1.0f;
    case Ease::EaseOutBounce:
      return outBounce(t);
  }
  // Reached only by a value that is none of the enumerators, which then moves linearly.
  return t;
}

std::string_view easeName(Ease ease) {
  for (const auto& [e, name] : kNames)
    if (e == ease) return name;
  return "linear";
}

std::optional<Ease> easeFromName(std::string_view name) {
  for (const auto& [e, n] : kNames)
    if (n == name) return e;
  return std::nullopt;
}

}  // namespace platform::tween
