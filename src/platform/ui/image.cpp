/*
 * Keeps an image's fill amount within 0..1 and registers its fields for reflection.
 */
#include "platform/ui/image.h"

#include <cmath>

#include "platform/ui/ui_fields.h"

namespace platform {

void Image::setFillAmount(float amount) {
  // A ratio of 0/0, such as no hit points out of none, is NaN and gives 0.
  fillAmount_ = std::isnan(amount) ? 0.0f : clamp01(amount);
}

void Image::describe(TypeInfo<Image>& t) {
  t.field("sprite", &Image::sprite)
      .field("raycastTarget", &Image::raycastTarget)
      .field("fillMethod", &Image::fillMethod, {"Horizontal", "Vertical", "Radial360"})
      .field("fillOrigin", &Image::fillOrigin)
      .field("fillClockwise", &Image::fillClockwise);
  addColorField(t, "color", &Image::color);
  // Goes through the setter, so reflected writes are limited too.
  addProperty<float>(
      t, "fillAmount", [](const Image& i) { return i.fillAmount(); },
      [](Image& i, float v) { i.setFillAmount(v); });
  t.primary("fillAmount");
}

}  // namespace platform
