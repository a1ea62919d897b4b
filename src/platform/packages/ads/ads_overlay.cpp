#include "platform/packages/ads/ads_overlay.h"

#include <algorithm>
#include <cmath>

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

std::string number(float v) {
  const long n = std::lround(v);
  return std::to_string(n);
}

std::string fullScreenTitle(FullScreenKind kind) {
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
  const float side = std::max(48.0f, screenSize.y * 0.1f);
  const float margin = side * 0.25f;
  return UiRect{Vec2(screenSize.x - margin - side, screenSize.y - margin - side),
                Vec2(screenSize.x - margin, screenSize.y - margin)};
}

std::vector<OverlayPanel> overlayPanels(const AdsSdk& sdk, Vec2 screenSize, double now,
                                        float pixelsPerPoint) {
  std::vector<OverlayPanel> out;
  for (const BoundAdView& n : sdk.nativeAds())
    out.push_back({OverlayPanelKind::Native, n.rect, kNativeColor,
                   "Native advert - placement " + std::to_string(n.placement)});
  for (const BoundAdView& i : sdk.iconAds())
    out.push_back({OverlayPanelKind::Icon, i.rect, kIconColor,
                   "Ad icon - placement " + std::to_string(i.placement)});
  if (const auto& b = sdk.banner()) {
    const std::string size = b->size.width > 0.0f
                                 ? number(b->size.width) + "x" + number(b->size.height)
                                 : "smart, " + number(b->size.height) + " high";
    out.push_back({OverlayPanelKind::Banner, bannerRect(*b, screenSize, pixelsPerPoint),
                   kBannerColor,
                   "Banner advert - placement " + std::to_string(b->placement) + " - " +
                       std::string(bannerPositionName(b->position)) + " " + size});
  }
  if (const auto& f = sdk.fullScreen()) {
    const long left = std::max(0L, static_cast<long>(std::ceil(f->endsAt - now - 1e-9)));
    std::string label = fullScreenTitle(f->kind) + " - placement " + std::to_string(f->placement);
    label += f->kind == FullScreenKind::Rewarded ? " - " + std::to_string(left) + " s left"
                                                 : " - closes in " + std::to_string(left) + " s";
    out.push_back({OverlayPanelKind::FullScreen, UiRect{Vec2(0.0f), screenSize}, kFullScreenColor,
                   std::move(label)});
    out.push_back(
        {OverlayPanelKind::CloseButton, fullScreenCloseRect(screenSize), kCloseColor, "X"});
  }
  return out;
}

bool clickFullScreenAt(AdsSdk& sdk, Vec2 point, Vec2 screenSize) {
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
  if (!sdk || !overlays) return;
  const FrameTime& time = engine.time();
  overlays->add([sdk, &time](OverlayPainter& p) {
    const Vec2 screen = p.screenSize();
    const float pointScale = screen.y / 720.0f;
    for (const OverlayPanel& panel :
         overlayPanels(*sdk, screen, time.realtimeSinceStartup, pointScale)) {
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
