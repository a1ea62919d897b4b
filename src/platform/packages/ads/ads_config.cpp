/*
 * Turns the JSON text of a placement file into an AdsConfig, stopping with a PlatformError at the
 * first problem. The file loader passes its text to the parser, which wraps the document in a
 * Reader and makes a further Reader for each nested object. Each Reader carries the source name
 * and its key path, so an error points at the exact value. Optional keys that are absent keep
 * their defaults, while unknown keys are refused. Readers only refer to the parsed document, so it
 * must outlive them.
 */
#include "platform/packages/ads/ads_config.h"

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/core/errors.h"

namespace platform::ads {

using nlohmann::json;

namespace {

// Used in both directions: choice reads names through it and bannerPositionName writes them, so a
// renamed entry changes input and output together.
constexpr std::pair<BannerPosition, std::string_view> kPositions[] = {
    {BannerPosition::Top, "top"},
    {BannerPosition::Bottom, "bottom"},
    {BannerPosition::TopLeft, "topLeft"},
    {BannerPosition::TopRight, "topRight"},
    {BannerPosition::BottomLeft, "bottomLeft"},
    {BannerPosition::BottomRight, "bottomRight"},
    {BannerPosition::Center, "center"},
};

// Named sizes, in screen points; "smart" spans the screen width.
constexpr std::pair<std::string_view, BannerSize> kSizes[] = {
    {"smart", {0.0f, 50.0f}},
    {"banner", {320.0f, 50.0f}},
    {"large", {320.0f, 100.0f}},
    {"rectangle", {300.0f, 250.0f}},
};

// The order here is also the order in which the error message lists the accepted styles.
constexpr std::pair<InterstitialStyle, std::string_view> kStyles[] = {
    {InterstitialStyle::Static, "static"},
    {InterstitialStyle::Video, "video"},
    {InterstitialStyle::Popup, "popup"},
};

// Reads one JSON object, naming the file and the key path in every error.
class Reader {
 public:
  // Keeps a reference to the JSON value, not a copy. Checking for an object here lets the other
  // methods look up keys without testing the type again.
  Reader(const json& j, std::string source, std::string path)
      : j_(j), source_(std::move(source)), path_(std::move(path)) {
    if (!j_.is_object()) fail("expected an object");
  }

  // With source "ads.json", path "placements[1].banner" and key "fill", the message starts
  // "ads.json: placements[1].banner.fill: ". At the root the path is empty and the leading dot is
  // left out.
  [[noreturn]] void fail(const std::string& what, std::string_view key = {}) const {
    std::string where = path_;
    if (!key.empty()) where += (where.empty() ? "" : ".") + std::string(key);
    throw PlatformError(source_ + ": " + (where.empty() ? "" : where + ": ") + what);
  }

  // Without this check a misspelt optional key would be ignored and its default used unnoticed.
  void allowOnly(std::initializer_list<std::string_view> keys) const {
    for (const auto& [k, v] : j_.items()) {
      bool known = false;
      for (std::string_view allowed : keys)
        known = known || k == allowed;
      if (!known) fail("unknown key", k);
    }
  }

  // Null means the key is absent. A key written with a JSON null is still found, so it fails the
  // type checks of the callers instead of taking the default.
  const json* get(std::string_view key) const {
    auto it = j_.find(std::string(key));
    return it == j_.end() ? nullptr : &*it;
  }

  // The key must exist, since the result of get is dereferenced; callers test for it first. A
  // value that is not an object fails in the new Reader's constructor, with the longer path.
  Reader child(std::string_view key) const {
    return Reader(*get(key), source_,
                  path_.empty() ? std::string(key) : path_ + "." + std::string(key));
  }

  // Both bounds are inclusive, and the fallback is returned without a range check.
  double number(std::string_view key, double fallback, double min, double max) const {
    const json* v = get(key);
    if (!v) return fallback;
    if (!v->is_number()) fail("expected a number", key);
    const double d = v->get<double>();
    // NaN would slip through both comparisons, so finiteness is tested separately.
    if (!std::isfinite(d) || d < min || d > max)
      fail("expected a number from " + trim(min) + " to " + trim(max), key);
    return d;
  }

  std::string string(std::string_view key, std::string fallback) const {
    const json* v = get(key);
    if (!v) return fallback;
    if (!v->is_string()) fail("expected a string", key);
    return v->get<std::string>();
  }

  // A fill is a probability, or true/false for always/never.
  double fill(std::string_view key) const {
    const json* v = get(key);
    if (!v) return 1.0;
    if (v->is_boolean()) return v->get<bool>() ? 1.0 : 0.0;
    // Goes through number for the range check, so 1.5 is refused with the limits in the message.
    if (v->is_number()) return number(key, 1.0, 0.0, 1.0);
    fail("expected a probability from 0 to 1, or true/false", key);
  }

  // The fallback covers only an absent key. A value of another type and an unknown word both end
  // in the error that lists the accepted names.
  template <class E, std::size_t N>
  E choice(std::string_view key, E fallback,
           const std::pair<E, std::string_view> (&names)[N]) const {
    const json* v = get(key);
    if (!v) return fallback;
    if (v->is_string())
      for (const auto& [e, n] : names)
        if (v->get<std::string>() == n) return e;
    std::string list;
    for (const auto& [e, n] : names)
      list += (list.empty() ? "" : ", ") + std::string(n);
    fail("expected one of " + list, key);
  }

  const std::string& path() const { return path_; }

 private:
  // std::to_string writes six decimals: 3600 becomes "3600.000000", loses its zeros down to
  // "3600.", then the point. The point stops the loop before it reaches the zeros of the whole
  // part.
  static std::string trim(double d) {
    std::string s = std::to_string(d);
    while (s.size() > 1 && s.back() == '0')
      s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
  }

  const json& j_;
  std::string source_;
  std::string path_;
};

// Longest load or play time a placement may ask for, in seconds.
constexpr double kMaxSeconds = 3600.0;

// Fills the part shared by all formats; banner, interstitial and rewarded settings derive from
// FormatConfig and can be passed directly.
void readFormat(const Reader& r, FormatConfig& f) {
  f.fill = r.fill("fill");
  f.loadDelay = r.number("loadDelay", 0.0, 0.0, kMaxSeconds);
}

// An unknown name, a wrong type and an out-of-range pair all fall through to the one error at the
// end. [0, 50] is accepted, while [320, 0] is refused because the height must be above zero.
BannerSize readSize(const Reader& r) {
  const json* v = r.get("size");
  if (!v) return BannerSize{};
  if (v->is_string()) {
    for (const auto& [n, size] : kSizes)
      if (v->get<std::string>() == n) return size;
  } else if (v->is_array() && v->size() == 2 && (*v)[0].is_number() && (*v)[1].is_number()) {
    const double w = (*v)[0].get<double>();
    const double h = (*v)[1].get<double>();
    if (std::isfinite(w) && std::isfinite(h) && w >= 0 && h > 0 && w <= 10000 && h <= 10000)
      return BannerSize{static_cast<float>(w), static_cast<float>(h)};
  }
  r.fail(
      "expected smart, banner, large, rectangle or [width, height] in points (width 0 spans "
      "the screen)",
      "size");
}

PlacementConfig readPlacement(const Reader& r, int position) {
  r.allowOnly({"index", "scene", "banner", "interstitial", "native", "icon", "rewarded"});
  PlacementConfig p;
  const json* index = r.get("index");
  if (!index) r.fail("missing key", "index");
  // The written index must equal the list position, which lets code use a placement number as an
  // index into the list.
  if (!index->is_number_integer() || index->get<long long>() != position)
    r.fail("expected " + std::to_string(position) + ": placements are numbered in order from 0",
           "index");
  p.index = position;
  p.scene = r.string("scene", "");
  // The presence of the key configures the format: an empty object gives a banner with default
  // settings, no key leaves it unset.
  if (r.get("banner")) {
    Reader b = r.child("banner");
    b.allowOnly({"fill", "loadDelay", "position", "size"});
    BannerConfig c;
    readFormat(b, c);
    c.position = b.choice("position", BannerPosition::Bottom, kPositions);
    c.size = readSize(b);
    p.banner = c;
  }
  if (r.get("interstitial")) {
    Reader b = r.child("interstitial");
    b.allowOnly({"fill", "loadDelay", "style", "duration"});
    InterstitialConfig c;
    readFormat(b, c);
    c.style = b.choice("style", InterstitialStyle::Static, kStyles);
    // The struct's own default serves as the fallback, so the number is kept in one place.
    c.duration = b.number("duration", c.duration, 0.0, kMaxSeconds);
    p.interstitial = c;
  }
  // Native and icon have only the shared settings, so one loop writes both through pointers into
  // p.
  for (auto [key, slot] : {std::pair{"native", &p.native}, std::pair{"icon", &p.icon}}) {
    if (!r.get(key)) continue;
    Reader b = r.child(key);
    b.allowOnly({"fill", "loadDelay"});
    FormatConfig c;
    readFormat(b, c);
    *slot = c;
  }
  if (r.get("rewarded")) {
    Reader b = r.child("rewarded");
    b.allowOnly({"fill", "loadDelay", "duration"});
    RewardedConfig c;
    readFormat(b, c);
    c.duration = b.number("duration", c.duration, 0.0, kMaxSeconds);
    p.rewarded = c;
  }
  return p;
}

}  // namespace

// The view refers to a string literal and stays valid for the whole run.
std::string_view bannerPositionName(BannerPosition position) {
  for (const auto& [p, n] : kPositions)
    if (p == position) return n;
  return "bottom";
}

AdsConfig parseAdsConfig(std::string_view text, const std::string& source) {
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::exception& e) {
    // Rethrown as PlatformError so callers handle one error type for bad syntax and bad values.
    throw PlatformError(source + ": not valid JSON: " + e.what());
  }
  const Reader root(doc, source, "");
  root.allowOnly({"seed", "addresses", "placements"});
  AdsConfig config;
  if (const json* seed = root.get("seed")) {
    // Refuses -1 and 1.5, which the unsigned seed could not hold unchanged.
    if (!seed->is_number_unsigned()) root.fail("expected a whole number 0 or more", "seed");
    config.seed = seed->get<std::uint64_t>();
  }
  if (root.get("addresses")) {
    Reader a = root.child("addresses");
    a.allowOnly({"rateUs", "moreApps"});
    config.rateUsAddress = a.string("rateUs", config.rateUsAddress);
    config.moreAppsAddress = a.string("moreApps", config.moreAppsAddress);
  }
  const json* list = root.get("placements");
  if (!list) root.fail("missing key", "placements");
  if (!list->is_array() || list->empty()) root.fail("expected a list of placements", "placements");
  for (std::size_t i = 0; i < list->size(); ++i) {
    const Reader r((*list)[i], source, "placements[" + std::to_string(i) + "]");
    config.placements.push_back(readPlacement(r, static_cast<int>(i)));
  }
  return config;
}

AdsConfig loadAdsConfig(const std::filesystem::path& file) {
  // Binary mode hands the bytes to the parser without line-ending conversion.
  std::ifstream in(file, std::ios::binary);
  if (!in) throw PlatformError(file.string() + ": cannot read the placement file");
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) throw PlatformError(file.string() + ": cannot read the placement file");
  return parseAdsConfig(text, file.string());
}

}  // namespace platform::ads
