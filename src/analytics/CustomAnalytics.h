#pragma once

#include <string>
#include <string_view>

namespace platform {
class Engine;
}

namespace game {

// The one facade through which every screen reports to the analytics backend.
// It builds the event name, sends it and writes a console line; a failure of the
// backend is caught here and written to the log, never passed to the caller.
// The engine is passed in because the facade is static and the engine keeps no
// global state.
class CustomAnalytics {
 public:
  // Cached consent value; -1 at process start.
  static int ConsentValue;

  // Sends N + levelNo (no separator), N being `level` with spaces replaced by "_".
  static void logLevelStarted(platform::Engine& engine, std::string_view level,
                              std::string_view levelNo);
  static void logLevelStarted(platform::Engine& engine, std::string_view world,
                              std::string_view level, std::string_view levelNo);
  static void logLevelFailed(platform::Engine& engine, std::string_view level,
                             std::string_view levelNo);
  static void logLevelFailed(platform::Engine& engine, std::string_view world,
                             std::string_view level, std::string_view levelNo);
  static void logLevelCompleted(platform::Engine& engine, std::string_view level,
                                std::string_view levelNo);
  static void logLevelCompleted(platform::Engine& engine, std::string_view world,
                                std::string_view level, std::string_view levelNo);
  static void logDesignEvent(platform::Engine& engine, std::string_view eventName);

  static void resetFlags();

 private:
  friend class CustomAnalyticsTestAccess;
  static int getConsentValue(platform::Engine& engine);
  // Sends `event` and writes `lines`, catching any failure of the backend.
  static void send(platform::Engine& engine, const std::string& event,
                   std::initializer_list<std::string> lines);
};

}  // namespace game
