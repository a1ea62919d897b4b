/*
 * Connects scenario script commands to the advert simulator, so a script can check the screen
 * state and act as the player. Each handler fetches the SDK from the engine when it runs, then
 * reads it or drives it. Checkers look only at the words of a command and return an empty string
 * to accept it, or else the message to report. Expectations are compared as text, so the words the
 * checkers accept and the words the formatting helpers produce have to stay the same.
 */
#include "platform/packages/ads/ads_commands.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/packages/ads/ads_sdk.h"
#include "platform/scene/engine.h"
#include "platform/script/scenario_runner.h"

namespace platform::ads {

namespace {

// Relies on failCommand not returning, because the pointer is dereferenced right after it.
AdsSdk& sdkFor(const CommandContext& ctx) {
  AdsSdk* sdk = ctx.engine().service<AdsSdk>();
  if (!sdk) ctx.failCommand(ctx.command().name + ": the advert SDK is not installed");
  return *sdk;
}

// These words must match the ones checkExpectAd accepts; a new kind has to be added in both
// places.
std::string kindName(FullScreenKind kind) {
  switch (kind) {
    case FullScreenKind::Interstitial:
      return "interstitial";
    case FullScreenKind::Video:
      return "video";
    case FullScreenKind::Popup:
      return "popup";
    case FullScreenKind::Rewarded:
      return "rewarded";
  }
  return "?";
}

// The whole text must be a number: "12x" stops before the end and is refused, as are empty text
// and values too large for an int. "-1" passes, so callers that need a count test the sign
// themselves.
bool parseInt(const std::string& text, int& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end;
}

bool parseBool(const std::string& text, bool& out) {
  if (text == "true") return out = true, true;
  if (text == "false") return out = false, true;
  return false;
}

// The parsed values are thrown away; parsing only proves the form, and the handler later compares
// the text. At least one argument must be present, which the registered minimum of two covers.
std::string checkExpectAd(const ScriptCommand& cmd) {
  const std::string& what = cmd.args[0];
  const std::size_t n = cmd.args.size();
  int i = 0;
  bool b = false;
  if (what == "banner" && n == 2 && (cmd.args[1] == "none" || parseInt(cmd.args[1], i))) return {};
  if (what == "fullscreen" && (n == 2 || n == 3)) {
    const std::string& k = cmd.args[1];
    const bool known =
        k == "none" || k == "interstitial" || k == "video" || k == "popup" || k == "rewarded";
    // A placement makes sense only with a kind: "fullscreen video 3" passes, "fullscreen none 3"
    // does not.
    if (known && (n == 2 || (k != "none" && parseInt(cmd.args[2], i)))) return {};
  }
  if ((what == "native" || what == "icon") && n == 2 && parseInt(cmd.args[1], i) && i >= 0)
    return {};
  if ((what == "consent" || what == "initialized") && n == 2 && parseBool(cmd.args[1], b))
    return {};
  return "expect-ad takes banner none|PLACEMENT, fullscreen none|KIND [PLACEMENT], native N, "
         "icon N, consent true|false or initialized true|false";
}

// The handler treats any word other than failing and absent as working, so a misspelt mode has to
// be stopped here.
std::string checkMode(const ScriptCommand& cmd) {
  const std::string& m = cmd.args[0];
  if (m == "working" || m == "failing" || m == "absent") return {};
  return "ad-mode takes working, failing or absent, got '" + m + "'";
}

std::string bannerText(const AdsSdk& sdk) {
  if (!sdk.banner()) return "none";
  return std::to_string(sdk.banner()->placement);
}

// The kind and placement are joined by one space, as in "rewarded 9", the same form the expect-ad
// handler builds from its arguments.
std::string fullScreenText(const AdsSdk& sdk) {
  if (!sdk.fullScreen()) return "none";
  return kindName(sdk.fullScreen()->kind) + " " + std::to_string(sdk.fullScreen()->placement);
}

}  // namespace

std::string describeAdsState(const AdsSdk& sdk) {
  std::string out = "banner ";
  if (const auto& b = sdk.banner()) {
    char size[48];
    // The temporary string supplies the terminating null that %s needs and a string_view does not
    // promise. %g drops needless decimals, so 320 by 100 prints as 320x100.
    std::snprintf(size, sizeof size, " (%s %gx%g)",
                  std::string(bannerPositionName(b->position)).c_str(),
                  static_cast<double>(b->size.width), static_cast<double>(b->size.height));
    out += std::to_string(b->placement) + size;
  } else {
    out += "none";
  }
  out += "; fullscreen " + fullScreenText(sdk);
  out += "; native " + std::to_string(sdk.nativeAds().size());
  out += "; icon " + std::to_string(sdk.iconAds().size());
  return out;
}

void registerAdsCommands(ScenarioRunner& runner) {
  runner.addCommand("expect-ad", {2, 3,
                                  [](CommandContext& ctx) {
                                    AdsSdk& sdk = sdkFor(ctx);
                                    const std::string& what = ctx.arg(0);
                                    std::string want = ctx.arg(1);
                                    std::string got;
                                    if (what == "banner") {
                                      got = bannerText(sdk);
                                    } else if (what == "fullscreen") {
                                      got = fullScreenText(sdk);
                                      // Without a placement in the script only the kind counts:
                                      // with "rewarded 9" open, "rewarded" is compared with
                                      // "rewarded". With three arguments both sides keep the
                                      // number. When nothing is open, the text stays "none" either
                                      // way.
                                      if (ctx.argCount() == 2 && sdk.fullScreen())
                                        got = kindName(sdk.fullScreen()->kind);
                                      if (ctx.argCount() == 3) want += " " + ctx.arg(2);
                                    } else if (what == "native") {
                                      got = std::to_string(sdk.nativeAds().size());
                                    } else if (what == "icon") {
                                      got = std::to_string(sdk.iconAds().size());
                                    } else if (what == "consent") {
                                      got = sdk.userConsent() ? "true" : "false";
                                    } else {
                                      // The checker leaves "initialized" as the only word that can
                                      // reach this branch.
                                      got = sdk.initialized() ? "true" : "false";
                                    }
                                    if (got != want)
                                      ctx.fail(what + " " + want, what + " " + got + " (" +
                                                                      describeAdsState(sdk) + ")");
                                  },
                                  checkExpectAd});
  runner.addCommand("ad-close", {0, 0, [](CommandContext& ctx) {
                                   AdsSdk& sdk = sdkFor(ctx);
                                   // Tested first so that closing nothing fails the script with a
                                   // message naming the command.
                                   if (!sdk.fullScreen())
                                     ctx.failCommand("ad-close: no full-screen advert is open");
                                   sdk.closeFullScreen();
                                 }});
  runner.addCommand("ad-click", {0, 0, [](CommandContext& ctx) {
                                   AdsSdk& sdk = sdkFor(ctx);
                                   if (!sdk.fullScreen())
                                     ctx.failCommand("ad-click: no full-screen advert is open");
                                   sdk.clickFullScreen();
                                 }});
  runner.addCommand(
      "ad-fill",
      {1, 1, [](CommandContext& ctx) { sdkFor(ctx).setFillEverything(ctx.arg(0) == "every"); },
       [](const ScriptCommand& cmd) -> std::string {
         // The handler turns everything but "every" into false, so this check keeps a typing error
         // from quietly selecting the configured fill.
         const std::string& a = cmd.args[0];
         if (a == "every" || a == "configured") return {};
         return "ad-fill takes every or configured, got '" + a + "'";
       }});
  runner.addCommand("ad-mode", {1, 1,
                                [](CommandContext& ctx) {
                                  const std::string& m = ctx.arg(0);
                                  sdkFor(ctx).setMode(m == "failing"  ? SdkMode::Failing
                                                      : m == "absent" ? SdkMode::Absent
                                                                      : SdkMode::Working);
                                },
                                checkMode});
}

}  // namespace platform::ads
