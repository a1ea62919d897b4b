/*
 * Builds event names for level and design events and sends them to the analytics backend, and
 * reads the stored consent value. Each logging method composes its name with underscored and hands
 * it to send, which keeps failures away from the caller. getConsentValue is separate: the logging
 * methods do not consult it.
 */
#include "analytics/CustomAnalytics.h"

#include <exception>

#include "platform/core/errors.h"
#include "platform/packages/analytics/analytics_sdk.h"
#include "platform/prefs/prefs_service.h"
#include "platform/scene/engine.h"
#include "state/PrefKeys.h"

namespace game {

// -1 means nothing has been read yet.
int CustomAnalytics::ConsentValue = -1;

namespace {

// Replaces each space and nothing else: "Desert Run" becomes "Desert_Run", and two spaces give two
// underscores.
std::string underscored(std::string_view name) {
  std::string n(name);
  for (char& c : n)
    if (c == ' ') c = '_';
  return n;
}

}  // namespace

void CustomAnalytics::send(platform::Engine& engine, const std::string& event,
                           std::initializer_list<std::string> lines) {
  try {
    auto* sdk = engine.service<platform::analytics::AnalyticsSdk>();
    if (!sdk) throw platform::PlatformError("the analytics backend is not available");
    // The event goes out before the lines are written, so they appear in the log only if logEvent
    // returned; otherwise the error line takes their place.
    sdk->logEvent(event);
    for (const auto& l : lines)
      engine.log().info(l);
  } catch (const std::exception& e) {
    engine.log().info(std::string("Analytics: Error in Analytics: ") + e.what());
  }
}

void CustomAnalytics::logLevelStarted(platform::Engine& engine, std::string_view level,
                                      std::string_view levelNo) {
  const std::string n = underscored(level);
  // Event and log line differ here: "Desert Run" with "5" sends "Desert_Run5" and logs
  // "level_started_Desert_Run_5".
  send(engine, n + std::string(levelNo),
       {"Analytics:level_started_" + n + "_" + std::string(levelNo)});
}

void CustomAnalytics::logLevelStarted(platform::Engine& engine, std::string_view /*world*/,
                                      std::string_view level, std::string_view levelNo) {
  // "Desert Run" with "5" gives "level_started_Desert_Run_5"; the world is not part of the name.
  const std::string name = "level_started_" + underscored(level) + "_" + std::string(levelNo);
  send(engine, name, {"Analytics: " + name});
}

void CustomAnalytics::logLevelFailed(platform::Engine& engine, std::string_view level,
                                     std::string_view levelNo) {
  const std::string name = "level_failed_" + underscored(level) + "_" + std::string(levelNo);
  send(engine, name, {"Analytics: " + name});
}

void CustomAnalytics::logLevelFailed(platform::Engine& engine, std::string_view world,
                                     std::string_view level, std::string_view levelNo) {
  const std::string n = underscored(level);
  const std::string name = "level_failed_" + n + "_" + std::string(levelNo);
  // The world appears only in the second log line, with its spaces kept; the event itself does not
  // carry it.
  send(engine, name,
       {"Analytics: " + name,
        "Analytics: logLevelFailed:" + std::string(world) + ":" + n + ":" + std::string(levelNo)});
}

void CustomAnalytics::logLevelCompleted(platform::Engine& engine, std::string_view level,
                                        std::string_view levelNo) {
  const std::string name = "level_completed_" + underscored(level) + "_" + std::string(levelNo);
  send(engine, name, {"Analytics: " + name});
}

void CustomAnalytics::logLevelCompleted(platform::Engine& engine, std::string_view /*world*/,
                                        std::string_view level, std::string_view levelNo) {
  logLevelCompleted(engine, level, levelNo);
}

void CustomAnalytics::logDesignEvent(platform::Engine& engine, std::string_view eventName) {
  const std::string n = underscored(eventName);
  send(engine, n, {"Analytics: " + n});
}

int CustomAnalytics::getConsentValue(platform::Engine& engine) {
  // Only a value of 2 or more is kept. A stored 0 or 1 is read again on every call, so a later
  // change is seen; once 2 has been read, the store is not consulted until resetFlags.
  if (ConsentValue < 2) {
    platform::Prefs* prefs = platform::prefsOf(engine);
    ConsentValue = prefs ? prefs->getInt(keys::ConsentValue, 0) : 0;
  }
  return ConsentValue;
}

void CustomAnalytics::resetFlags() {
  // Below 2, so the next getConsentValue reads the store again.
  ConsentValue = -1;
}

}  // namespace game
