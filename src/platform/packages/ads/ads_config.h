#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ads {

/// Where a banner sits on the screen.
enum class BannerPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

/// Name of a position as written in the placement file ("topLeft", ...).
std::string_view bannerPositionName(BannerPosition position);

/// Banner size in screen points; a width of 0 spans the whole screen width
/// (the smart banner).
struct BannerSize {
  float width = 0.0f;
  float height = 50.0f;
};

/// How one advert format of a placement loads.
struct FormatConfig {
  /// Probability 0..1 that a load brings an advert.
  double fill = 1.0;
  /// Seconds of real time a load takes.
  double loadDelay = 0.0;
};

struct BannerConfig : FormatConfig {
  BannerPosition position = BannerPosition::Bottom;
  BannerSize size;
};

/// What kind of full-screen advert an interstitial placement serves; each
/// reports its own "shown" and "clicked" callbacks.
enum class InterstitialStyle { Static, Video, Popup };

struct InterstitialConfig : FormatConfig {
  InterstitialStyle style = InterstitialStyle::Static;
  /// Seconds of real time until the advert closes by itself.
  double duration = 5.0;
};

struct RewardedConfig : FormatConfig {
  /// Seconds of real time the video plays before it counts as watched.
  double duration = 15.0;
};

/// One placement: the formats it offers and their settings. A format that is
/// not configured never fills.
struct PlacementConfig {
  int index = 0;
  /// The scene the placement belongs to (for people reading the file).
  std::string scene;
  std::optional<BannerConfig> banner;
  std::optional<InterstitialConfig> interstitial;
  std::optional<FormatConfig> native;
  std::optional<FormatConfig> icon;
  std::optional<RewardedConfig> rewarded;
};

/// The advert service's configuration for the app.
struct AdsConfig {
  /// Seed of the fill draws, so runs repeat exactly.
  std::uint64_t seed = 1;
  /// Store address for rating the app; "{appId}" stands for the application
  /// identifier.
  std::string rateUsAddress = "market://details?id={appId}";
  /// Store address of the developer's other apps; "{appId}" as above.
  std::string moreAppsAddress;
  /// Placement i is at position i.
  std::vector<PlacementConfig> placements;
};

/// Parses a placement file's text. `source` names it in errors. Raises
/// PlatformError naming the source and the offending key when the text is not
/// valid JSON, a key is unknown, a value has the wrong type or range, or the
/// placements are not numbered 0, 1, 2, ... in order.
AdsConfig parseAdsConfig(std::string_view text, const std::string& source);

/// Reads and parses a placement file; a missing or unreadable file raises
/// PlatformError as well.
AdsConfig loadAdsConfig(const std::filesystem::path& file);

}  // namespace platform::ads
