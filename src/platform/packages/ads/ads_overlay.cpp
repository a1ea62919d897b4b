/*
 * Turns the advert SDK's current state into coloured, labelled rectangles, paints them each frame
 * and passes clicks to an open full-screen advert. The panel list is rebuilt from the SDK every
 * time, so no advert state is kept here beyond a reusable buffer. List order is paint order: later
 * panels cover earlier ones. Drawing and click handling share one close-button rectangle, so both
 * need the same screen size to agree.
 */
#include "platform/packages/ads/ads_overlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/packages/ads/ads_sdk.h"
#include "platform/render/ui_draw_list.h"
#include "platform/scene/engine.h"

namespace platform::ads {

namespace {

constexpr Vec4 kBannerColor{0.93f, 0.72f, 0.18f, 0.92f};
constexpr Vec4 kFullScreenColor{0.08f, 0.09f, 0.14f, 0.96f};
constexpr Vec4 kCloseColor{0.78f, 0.2f, 0.2f, 1.0f};
constexpr Vec4 kNativeColor{0.26f, 0.66f, 0.4f, 0.88f};
constexpr Vec4 kIconColor{0.58f, 0.38f, 0.9f, 0.92f};

const char* fullScreenTitle(FullScreenKind kind) {
  switch (kind) {
    case FullScreenKind::Interstitial:
      return "Interstitial advert";
    case FullScreenKind::Video:
      return "Video advert";
    case FullScreenKind::Popup:
      return "Pop-up advert";
    case FullScreenKind::Rewarded:
      return "Rewarded video";
  }
  return "Advert";
}

}  // namespace

UiRect fullScreenCloseRect(Vec2 screenSize) {
  // The button is a tenth of the screen height but at least 48 pixels. On a 1280x720 screen the
  // side is 72 and the margin 18, giving x 1190 to 1262 and y 630 to 702.
  const float side = std::max(48.0f, screenSize.y * 0.1f);
  const float margin = side * 0.25f;
  return UiRect{Vec2(screenSize.x - margin - side, screenSize.y - margin - side),
                Vec2(screenSize.x - margin, screenSize.y - margin)};
}

void overlayPanels(const AdsSdk& sdk, Vec2 screenSize, double now, float pixelsPerPoint,
                   std::vector<OverlayPanel>& out) {
  // Each panel is written over the one at its place the frame before, its label into the
  // room that one's label had, so a steady screen of adverts allocates nothing.
  std::size_t used = 0;
  // One buffer serves all panels: the text must be formatted before `add` runs, because `add`
  // copies whatever the buffer holds then.
  char label[160];
  const auto add = [&](OverlayPanelKind kind, const UiRect& rect, Vec4 color) {
    // Growth comes before the reference is taken, since `emplace_back` may move the elements.
    if (used == out.size()) out.emplace_back();
    OverlayPanel& p = out[used++];
    p.kind = kind;
    p.rect = rect;
    p.color = color;
    p.label.assign(label);
  };
  for (const BoundAdView& n : sdk.nativeAds()) {
    std::snprintf(label, sizeof label, "Native advert - placement %d", n.placement);
    add(OverlayPanelKind::Native, n.rect, kNativeColor);
  }
  for (const BoundAdView& i : sdk.iconAds()) {
    std::snprintf(label, sizeof label, "Ad icon - placement %d", i.placement);
    add(OverlayPanelKind::Icon, i.rect, kIconColor);
  }
  if (const auto& b = sdk.banner()) {
    // The name is a string_view, which need not end in a null character, so it is printed with an
    // explicit length.
    const std::string_view where = bannerPositionName(b->position);
    const long h = std::lround(b->size.height);
    // A width of zero or less means a smart banner. `bannerRect` makes the same test, so label and
    // rectangle agree.
    if (b->size.width > 0.0f)
      std::snprintf(label, sizeof label, "Banner advert - placement %d - %.*s %ldx%ld",
                    b->placement, static_cast<int>(where.size()), where.data(),
                    std::lround(b->size.width), h);
    else
      std::snprintf(label, sizeof label, "Banner advert - placement %d - %.*s smart, %ld high",
                    b->placement, static_cast<int>(where.size()), where.data(), h);
    add(OverlayPanelKind::Banner, bannerRect(*b, screenSize, pixelsPerPoint), kBannerColor);
  }
  if (const auto& f = sdk.fullScreen()) {
    // Rounds up, so 4.2 seconds left reads 5. The tiny subtraction stops rounding noise just above
    // 5 from reading 6, and the floor of 0 covers an advert past its end but not yet closed.
    const long left = std::max(0L, static_cast<long>(std::ceil(f->endsAt - now - 1e-9)));
    const char* title = fullScreenTitle(f->kind);
    if (f->kind == FullScreenKind::Rewarded)
      std::snprintf(label, sizeof label, "%s - placement %d - %ld s left", title, f->placement,
                    left);
    else
      std::snprintf(label, sizeof label, "%s - placement %d - closes in %ld s", title, f->placement,
                    left);
    add(OverlayPanelKind::FullScreen, UiRect{Vec2(0.0f), screenSize}, kFullScreenColor);
    std::snprintf(label, sizeof label, "X");
    add(OverlayPanelKind::CloseButton, fullScreenCloseRect(screenSize), kCloseColor);
  }
  // Drops panels left over from a busier frame: with four held and two written, the last two go.
  out.resize(used);
}

std::vector<OverlayPanel> overlayPanels(const AdsSdk& sdk, Vec2 screenSize, double now,
                                        float pixelsPerPoint) {
  std::vector<OverlayPanel> out;
  overlayPanels(sdk, screenSize, now, pixelsPerPoint, out);
  return out;
}

bool clickFullScreenAt(AdsSdk& sdk, Vec2 point, Vec2 screenSize) {
  // With nothing open the click is left unconsumed, so the caller can pass it on.
  if (!sdk.fullScreen()) return false;
  if (fullScreenCloseRect(screenSize).contains(point))
    sdk.closeFullScreen();
  else
    sdk.clickFullScreen();
  return true;
}

void installAdsOverlay(Engine& engine) {
  AdsSdk* sdk = engine.service<AdsSdk>();
  UiOverlays* overlays = engine.service<UiOverlays>();
  // Both services must exist by now; nothing looks for them again later.
  if (!sdk || !overlays) return;
  const FrameTime& time = engine.time();
  // The callback owns this buffer jointly with its copies, so panels and label storage survive
  // from frame to frame. It also holds a plain SDK pointer and a reference to the frame time,
  // which must both outlive it.
  auto panels = std::make_shared<std::vector<OverlayPanel>>();
  overlays->add([sdk, &time, panels](OverlayPainter& p) {
    const Vec2 screen = p.screenSize();
    // A screen 1080 pixels high gives 1.5 pixels per point.
    const float pointScale = screen.y / 720.0f;
    overlayPanels(*sdk, screen, time.realtimeSinceStartup, pointScale, *panels);
    for (const OverlayPanel& panel : *panels) {
      p.rect(panel.rect, panel.color);
      p.frame(panel.rect, Vec4(1.0f, 1.0f, 1.0f, 0.9f), 2.0f);
      const float textSize =
          panel.kind == OverlayPanelKind::FullScreen
              ? 40.0f * pointScale
              : std::clamp(panel.rect.size().y * 0.2f, 11.0f, 20.0f * pointScale);
      p.text(panel.rect, panel.label, textSize, Vec4(1.0f));
    }
  });
}

}  // namespace platform::ads
