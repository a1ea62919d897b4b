#pragma once

#include <string>

namespace platform {
class ScenarioRunner;
}

namespace platform::ads {

/// Adds the scenario commands that read and drive the advert simulator:
///   expect-ad banner none|PLACEMENT       the banner on screen (a loading one is not)
///   expect-ad fullscreen none|KIND [PLACEMENT]
///                                         the full-screen advert: interstitial, video, popup
///                                         or rewarded
///   expect-ad native N | expect-ad icon N the number of native or icon adverts on screen
///   expect-ad consent true|false          the SDK's user-consent flag
///   expect-ad initialized true|false
///   ad-close | ad-click                   the player closes or clicks the full-screen advert
///   ad-mode working|failing|absent        how the SDK behaves from now on
///   ad-fill every|configured              every load fills, or by the placement file's fill
/// Without an installed SDK they fail the script.
void registerAdsCommands(ScenarioRunner& runner);

/// The simulator's screen state in one line, as the commands and the window's labels show it:
/// "banner 1 (topLeft 320x100); fullscreen rewarded 9 (4.2 s left); native 1; icon 1".
std::string describeAdsState(const class AdsSdk& sdk);

}  // namespace platform::ads
