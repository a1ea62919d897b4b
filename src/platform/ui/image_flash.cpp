/*
 * Swings an image's colour while its fill is low. onFrame() saves the colour when flashing starts,
 * blends from that saved copy, and puts it back when the fill recovers; onDisabled() restores it
 * as well.
 */
#include "platform/ui/image_flash.h"

#include <cmath>

#include "platform/scene/engine.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_fields.h"

namespace platform {

void ImageFlash::onFrame() {
  Image* image = getComponent<Image>();
  if (!image) return;
  const bool low = image->fillAmount() < threshold;
  const double now = engine().time().time;
  if (low && !flashing_) {
    flashing_ = true;
    startedAt_ = now;
    own_ = image->color;
  } else if (!low && flashing_) {
    flashing_ = false;
    image->color = own_;
    return;
  }
  if (!flashing_) return;
  // 0 at the start of each flash, 1 halfway: the image starts in its own colour.
  const double phase = (now - startedAt_) * static_cast<double>(rate > 0.0f ? rate : 0.0f);
  // At rate 3, a sixth of a second gives phase 0.5 and k = 1, the full flash colour.
  const float k = 0.5f - 0.5f * static_cast<float>(std::cos(phase * 6.283185307179586));
  image->color = own_ + (flashColor - own_) * k;
}

void ImageFlash::onDisabled() {
  // Without a running flash own_ may be stale or still white, so it must not be written back.
  if (!flashing_) return;
  flashing_ = false;
  if (Image* image = getComponent<Image>()) image->color = own_;
}

void ImageFlash::describe(TypeInfo<ImageFlash>& t) {
  t.field("threshold", &ImageFlash::threshold).field("rate", &ImageFlash::rate);
  addColorField(t, "flashColor", &ImageFlash::flashColor);
}

}  // namespace platform
