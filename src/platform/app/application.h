#pragma once

#include <sys/types.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/native_bridge.h"
#include "platform/scene/service.h"

namespace platform {

class Engine;
class Log;

/// The platform the game runs as. Android code paths run on desktop too when it
/// is set to Android.
enum class Platform { Desktop, Android };

/// "desktop" or "android".
std::string_view platformName(Platform platform);
/// The platform named "desktop" or "android" (as --platform takes it), or nullopt.
std::optional<Platform> parsePlatform(std::string_view name);

/// The address schemes the game opens: store pages, web pages, mail.
inline constexpr std::string_view kAllowedAddressSchemes[] = {"market", "https", "mailto"};

/// The scheme of `address` in lower case ("https" for "HTTPS://host"); "" when it has none.
std::string addressScheme(std::string_view address);

/// True when `address` may be handed to the platform's opener: one of the
/// allowed schemes (any case), no control characters, a host after "https://".
/// Otherwise false with `error` set.
bool isOpenableAddress(std::string_view address, std::string& error);

/// Start-up settings of the application services.
struct ApplicationSettings {
  /// The application identifier (package name); may be "" when none is known.
  std::string identifier = "com.robocity.game";
  /// The running platform.
  Platform platform = Platform::Desktop;
  /// Headless runs record opened addresses instead of launching anything.
  bool headless = true;
  /// Program that opens an address on desktop, run with the address as its only
  /// argument (found on PATH unless it contains "/").
  std::string opener = "xdg-open";
};

/// Application services: open an address, quit, the application identifier,
/// the running platform and the bridge to native classes.
class Application : public Service {
 public:
  /// Services that write their error lines to `log`.
  explicit Application(Log& log, ApplicationSettings settings = {});
  ~Application() override;
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  /// Hands `address` to the platform's opener, with no shell in between (the
  /// address is one argument of the opener). Only the allowed schemes pass;
  /// anything else is refused with an error line and false. Headless, the
  /// address is recorded and nothing is launched. Returns whether it was
  /// handed on; the game is never told whether anything opened it.
  bool openUrl(std::string_view address);
  /// Addresses handed on, oldest first.
  const std::vector<std::string>& openedUrls() const { return opened_; }

  /// Asks the main loop to end after this frame.
  void quit() { quitRequested_ = true; }
  /// True once quit() has been called.
  bool quitRequested() const { return quitRequested_; }

  /// The application identifier (package name); "" when none is known.
  const std::string& identifier() const { return settings_.identifier; }
  /// Sets the identifier ("" when the platform reports none).
  void setIdentifier(std::string identifier) { settings_.identifier = std::move(identifier); }
  /// The running platform.
  Platform platform() const { return settings_.platform; }
  /// Sets the running platform; Android turns on the Android code paths.
  void setPlatform(Platform platform) { settings_.platform = platform; }
  /// True when running as Android.
  bool isAndroid() const { return settings_.platform == Platform::Android; }
  /// True when addresses are recorded rather than launched.
  bool headless() const { return settings_.headless; }
  /// Records addresses instead of launching the opener when on.
  void setHeadless(bool on) { settings_.headless = on; }

  /// The bridge to native classes and its registry of desktop stand-ins.
  NativeBridge& nativeBridge() { return bridge_; }
  const NativeBridge& nativeBridge() const { return bridge_; }

  /// Opener processes launched and not yet seen to finish.
  std::size_t runningOpeners() const { return openers_.size(); }
  /// Collects opener processes that have finished.
  void betweenFrames() override { reapOpeners(); }

 private:
  bool launch(const std::string& address);
  void reapOpeners();

  Log& log_;
  ApplicationSettings settings_;
  std::vector<std::string> opened_;
  std::vector<pid_t> openers_;
  bool quitRequested_ = false;
  NativeBridge bridge_;
};

/// Adds the application services to `engine`.
Application& installApplication(Engine& engine, ApplicationSettings settings = {});

}  // namespace platform
