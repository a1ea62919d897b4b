#pragma once

#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/screen_rect.h"

namespace platform {
class Engine;
}

namespace platform::ads {

class AdsSdk;

/// What one placeholder panel of the advert overlay shows.
enum class OverlayPanelKind { Banner, FullScreen, CloseButton, Native, Icon };

/// One labelled placeholder panel, where the simulator has an advert on screen.
struct OverlayPanel {
  OverlayPanelKind kind = OverlayPanelKind::Banner;
  /// Screen pixels, origin bottom-left.
  UiRect rect;
  /// Fill colour, RGBA 0..1.
  Vec4 color{0.0f};
  /// What the panel says ("Banner advert - placement 1 - topLeft 320x100").
  std::string label;
};

/// The placeholder panels for what `sdk` shows now on a screen of `screenSize` pixels, back to
/// front: native and icon adverts over their objects' rectangles, the banner at its position
/// (a banner point covers `pixelsPerPoint` pixels), and a full-screen advert over everything
/// with its close button in the top-right corner; a rewarded video counts down its seconds
/// left (`now`: seconds of real time since start, as the SDK counts).
std::vector<OverlayPanel> overlayPanels(const AdsSdk& sdk, Vec2 screenSize, double now,
                                        float pixelsPerPoint = 1.0f);
/// The same into `out`, over the panels it held (a kept `out` allocates nothing once it has
/// room for the panels and their labels).
void overlayPanels(const AdsSdk& sdk, Vec2 screenSize, double now, float pixelsPerPoint,
                   std::vector<OverlayPanel>& out);

/// The close button of a full-screen advert on a screen of `screenSize` pixels.
UiRect fullScreenCloseRect(Vec2 screenSize);

/// A click at `point` (screen pixels) while a full-screen advert is open: on its close button
/// the advert closes (a rewarded video without completing), elsewhere it counts as a click on
/// the advert. False when no full-screen advert is open: the click is the game's.
bool clickFullScreenAt(AdsSdk& sdk, Vec2 point, Vec2 screenSize);

/// Draws the overlay panels of `engine`'s SDK over the UI every frame, through the engine's
/// UI overlays (the window draws them; headless runs build them on request). Banner points
/// scale with the screen height (one point per pixel at 720 pixels). Nothing without an SDK
/// or overlays.
void installAdsOverlay(Engine& engine);

}  // namespace platform::ads
