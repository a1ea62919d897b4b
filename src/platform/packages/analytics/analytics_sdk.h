#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "platform/core/append_file.h"
#include "platform/core/async.h"
#include "platform/core/log.h"
#include "platform/scene/service.h"

namespace platform {
class Engine;
}

namespace platform::analytics {

/// Outcome of the dependency check; 0 means the backend can be used.
enum class DependencyStatus : int {
  Available = 0,
  UnavailableDisabled = 1,
  UnavailableInvalid = 2,
  UnavailableMissing = 3,
  UnavailablePermission = 4,
  UnavailableUpdateRequired = 5,
  UnavailableUpdating = 6,
  UnavailableOther = 7,
};

/// Readable name of a status ("Available", "UnavailableMissing", ...).
std::string_view dependencyStatusName(DependencyStatus status);

/// How the backend behaves; the other modes exist so tests can see the game
/// survive a backend that breaks or is not there.
enum class SdkMode {
  Working,  ///< events are recorded and written
  Failing,  ///< every event call raises PlatformError
  Absent,   ///< the backend is not installed on the device: event calls raise
};

/// One named parameter of an event.
struct Parameter {
  std::string name;
  std::variant<std::int64_t, double, std::string> value;
};

/// One sent event, as recorded in memory and in the event log.
struct Event {
  /// Wall-clock time the event was sent.
  std::chrono::system_clock::time_point time;
  std::string name;
  std::vector<Parameter> parameters;
};

/// A running or finished dependency check. Completion is published by the
/// worker thread; reading it from any thread is safe.
class DependencyCheck : public AsyncOperation {
 public:
  bool isDone() const override { return done_.load(std::memory_order_acquire); }
  /// The result; meaningful once isDone().
  DependencyStatus status() const { return status_.load(std::memory_order_acquire); }

 private:
  friend class AnalyticsSdk;
  std::atomic<DependencyStatus> status_{DependencyStatus::UnavailableOther};
  std::atomic<bool> done_{false};
};

/// The analytics backend: a dependency check that completes on a worker
/// thread, and events by name that are kept in memory for this process and
/// appended to `analytics.ndjson` in the data directory (one JSON object per
/// line, flushed per event, so a later run appends after the earlier ones).
///
/// Event calls run on the main thread. The dependency check's worker only reads
/// the mode and the data directory and writes to the log, which is thread-safe.
/// Workers are joined when the backend is destroyed, never detached.
class AnalyticsSdk : public Service {
 public:
  /// Called on the worker thread with the check's result.
  using CompletionHandler = std::function<void(DependencyStatus)>;

  /// A backend writing its event log in `dataDir` (created when missing).
  AnalyticsSdk(Log& log, std::filesystem::path dataDir);
  /// Waits for every dependency check still running (and its handler).
  ~AnalyticsSdk() override;
  AnalyticsSdk(const AnalyticsSdk&) = delete;
  AnalyticsSdk& operator=(const AnalyticsSdk&) = delete;

  /// Starts the dependency check on a worker thread: it makes sure the data
  /// directory exists and the event log can be appended to. `onDone` runs on
  /// that thread when the check completes. Never raises: in the failing and
  /// absent modes the check completes with an unavailable status.
  std::shared_ptr<const DependencyCheck> checkAndFixDependencies(CompletionHandler onDone = {});

  /// Sends event `name` as given. A name outside the backend's rules (see
  /// isValidEventName) writes an information line and is still sent. Raises
  /// PlatformError in the failing and absent modes (nothing is sent), and when
  /// the event log cannot be written (the event is kept in memory).
  void logEvent(std::string_view name, std::vector<Parameter> parameters = {});

  /// Events sent by this process, oldest first.
  const std::vector<Event>& events() const { return events_; }
  /// The event log file.
  const std::filesystem::path& eventLogPath() const { return logPath_; }

  /// Switches the backend's behaviour (tests).
  void setMode(SdkMode mode) { mode_.store(mode, std::memory_order_release); }
  SdkMode mode() const { return mode_.load(std::memory_order_acquire); }

  /// The backend's naming rule for events and parameters: letters, digits and
  /// underscores, starting with a letter, at most 40 characters.
  static bool isValidEventName(std::string_view name);
  /// Longest name the naming rule allows, in characters.
  static constexpr std::size_t kMaxNameLength = 40;
  /// File name of the event log inside the data directory.
  static constexpr const char* kEventLogName = "analytics.ndjson";

 private:
  void openEventLog();
  DependencyStatus runCheck() const;

  Log& log_;
  std::filesystem::path dataDir_;
  std::filesystem::path logPath_;
  std::optional<AppendFile> out_;
  std::vector<Event> events_;
  std::atomic<SdkMode> mode_{SdkMode::Working};
  std::mutex workersMutex_;
  std::vector<std::thread> workers_;
};

/// Adds the analytics backend to `engine`, writing its event log in `dataDir`.
/// Raises PlatformError when one is installed already.
AnalyticsSdk& installAnalyticsSdk(Engine& engine, const std::filesystem::path& dataDir);

/// One JSON line of the event log for `event` (without the line break).
std::string eventLogLine(const Event& event);

/// A cursor over the sent events for scenario checks: "event NAME was sent
/// after the one matched before" and "no event NAME was sent since the start".
class EventCursor {
 public:
  /// Events before index `start` (sent before the checks began) are never matched.
  explicit EventCursor(std::size_t start = 0) : start_(start), next_(start) {}
  /// Finds the first event `name` after the last match and moves past it.
  /// False (the cursor stays) when there is none.
  bool expect(const std::vector<Event>& events, std::string_view name);
  /// True when no event `name` was sent since the start.
  bool none(const std::vector<Event>& events, std::string_view name) const;
  /// Index of the first event not yet passed.
  std::size_t position() const { return next_; }
  /// True once an expect has matched.
  bool matchedAny() const { return next_ > start_; }

 private:
  std::size_t start_ = 0;
  std::size_t next_ = 0;
};

}  // namespace platform::analytics
