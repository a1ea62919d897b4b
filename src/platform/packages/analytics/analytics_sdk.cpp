/*
 * Analytics events are recorded in memory and appended to a log file as JSON lines, and a
 * dependency check runs on worker threads. An event passes the mode switch and the name warnings,
 * joins the in-memory list, and is then written to a log that is opened on first use. A check does
 * not touch that list or the open log file; it probes the directory and file by itself and
 * publishes its result through atomics. EventCursor searches the recorded list by index, which
 * works because events are only added at its end.
 */
#include "platform/packages/analytics/analytics_sdk.h"

#include <cstdio>
#include <ctime>
#include <exception>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/core/errors.h"
#include "platform/scene/engine.h"

namespace platform::analytics {

namespace fs = std::filesystem;

// The switch covers the enumerators without a default; "Unknown" is reached only by a value cast
// from outside them.
std::string_view dependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
      return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
      return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdateRequired:
      return "UnavailableUpdateRequired";
    case DependencyStatus::UnavailableUpdating:
      return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  return "Unknown";
}

namespace {

std::string isoTime(std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(t.time_since_epoch()).count();
  std::time_t secs = static_cast<std::time_t>(ms / 1000);
  // For -1 ms the division gives 0 seconds and -1 ms, which the branch turns into second -1 and
  // 999 ms: 1969-12-31T23:59:59.999Z.
  int millis = static_cast<int>(ms % 1000);
  if (millis < 0) {  // times before 1970 round towards the earlier second
    millis += 1000;
    --secs;
  }
  std::tm utc{};
  gmtime_r(&secs, &utc);
  char buf[40];
  const std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &utc);
  char out[48];
  std::snprintf(out, sizeof out, "%.*s.%03dZ", static_cast<int>(n), buf, millis);
  return out;
}

void warnIfBadName(Log& log, std::string_view what, std::string_view name) {
  if (AnalyticsSdk::isValidEventName(name)) return;
  log.info("Analytics SDK: " + std::string(what) + " name \"" + std::string(name) +
           "\" breaks the naming rules (letters, digits and underscores, starting with a "
           "letter, at most 40 characters); sent as given");
}

}  // namespace

// Line breaks inside names or values are escaped by the JSON writer, so an event stays on one
// line. Parameters become object keys, so when a name occurs twice the later value wins.
std::string eventLogLine(const Event& event) {
  nlohmann::json line = nlohmann::json::object();
  line["time"] = isoTime(event.time);
  line["name"] = event.name;
  if (!event.parameters.empty()) {
    nlohmann::json params = nlohmann::json::object();
    for (const Parameter& p : event.parameters)
      std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    line["params"] = std::move(params);
  }
  // Names arrive from game code as given: undecodable bytes must not lose the event.
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

AnalyticsSdk::AnalyticsSdk(Log& log, fs::path dataDir)
    : log_(log), dataDir_(std::move(dataDir)), logPath_(dataDir_ / kEventLogName) {}

// Workers use the log, mode and paths through this object, so they must end before its members are
// destroyed. The joins run with the mutex released, since waiting for a handler can take long.
AnalyticsSdk::~AnalyticsSdk() {
  std::vector<std::thread> workers;
  {
    std::lock_guard lock(workersMutex_);
    workers.swap(workers_);
  }
  for (std::thread& t : workers)
    if (t.joinable()) t.join();
}

// The length counts bytes. "level_2" passes, while "2nd", "_x" and the empty name fail. Explicit
// ranges keep the result independent of the locale and reject non-ASCII letters.
bool AnalyticsSdk::isValidEventName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  const auto isAsciiLetter = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  };
  if (!isAsciiLetter(name.front())) return false;
  for (char c : name)
    if (!isAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '_') return false;
  return true;
}

// Runs on a worker thread and reports trouble as a status instead of raising. The mode is read
// when the worker gets here, so a change made just after starting the check can still count.
DependencyStatus AnalyticsSdk::runCheck() const {
  switch (mode()) {
    case SdkMode::Absent:
      return DependencyStatus::UnavailableMissing;
    case SdkMode::Failing:
      return DependencyStatus::UnavailableOther;
    case SdkMode::Working:
      break;
  }
  std::error_code ec;
  fs::create_directories(dataDir_, ec);
  if (ec || !fs::is_directory(dataDir_, ec)) return DependencyStatus::UnavailablePermission;
  // Opening for append without writing leaves the log as it is.
  std::string error;
  return AppendFile::open(logPath_, error) ? DependencyStatus::Available
                                           : DependencyStatus::UnavailablePermission;
}

// The caller and the worker share the result object, so either may let go of it first. Finished
// threads stay in the list until the destructor joins them.
std::shared_ptr<const DependencyCheck> AnalyticsSdk::checkAndFixDependencies(
    CompletionHandler onDone) {
  auto check = std::make_shared<DependencyCheck>();
  std::lock_guard lock(workersMutex_);
  workers_.emplace_back([this, check, onDone = std::move(onDone)] {
    const DependencyStatus status = runCheck();
    // The status is stored before the done flag; a reader that sees isDone() true therefore also
    // sees the final status.
    check->status_.store(status, std::memory_order_release);
    check->done_.store(true, std::memory_order_release);
    // The done flag is already set here, so isDone() does not mean that the handler has finished.
    if (!onDone) return;
    // An escaping exception would end the process from this thread.
    try {
      onDone(status);
    } catch (const std::exception& e) {
      log_.error(std::string("Analytics SDK: dependency check handler failed: ") + e.what());
    } catch (...) {
      log_.error("Analytics SDK: dependency check handler failed");
    }
  });
  return check;
}

// Called by logEvent while no log is open. Each failure leaves out_ empty, so the next event
// starts over with creating the directory and opening the file.
void AnalyticsSdk::openEventLog() {
  std::error_code ec;
  fs::create_directories(dataDir_, ec);
  if (ec)
    throw PlatformError("Analytics SDK: cannot create the data directory " + dataDir_.string() +
                        ": " + ec.message());
  std::string error;
  out_ = AppendFile::open(logPath_, error);
  if (!out_) throw PlatformError("Analytics SDK: cannot open the event log " + error);
  // A previous run that stopped in the middle of a line must not merge its
  // fragment with this run's first event.
  if (!out_->endsAtLineStart() && !out_->write("\n", error)) {
    out_.reset();
    throw PlatformError("Analytics SDK: cannot write to the event log " + logPath_.string() + ": " +
                        error);
  }
}

void AnalyticsSdk::logEvent(std::string_view name, std::vector<Parameter> parameters) {
  switch (mode()) {
    case SdkMode::Absent:
      throw PlatformError("Analytics SDK: the analytics backend is not available");
    case SdkMode::Failing:
      throw PlatformError("Analytics SDK: logEvent(\"" + std::string(name) + "\") failed");
    case SdkMode::Working:
      break;
  }
  warnIfBadName(log_, "event", name);
  for (const Parameter& p : parameters)
    warnIfBadName(log_, "parameter", p.name);

  // Recorded before the file is touched, so a failed open or write still leaves the event visible
  // in events(). Adding may move the list's storage, so references to single events must not be
  // kept across calls.
  events_.push_back({std::chrono::system_clock::now(), std::string(name), std::move(parameters)});
  if (!out_) openEventLog();
  std::string error;
  // If part of the line got out before the failure, reopening finds the file in mid-line and ends
  // the fragment with a line break.
  if (!out_->write(eventLogLine(events_.back()) + '\n', error)) {
    out_.reset();  // the next event tries to open the log again
    throw PlatformError("Analytics SDK: cannot write to the event log " + logPath_.string() + ": " +
                        error);
  }
}

AnalyticsSdk& installAnalyticsSdk(Engine& engine, const fs::path& dataDir) {
  if (engine.service<AnalyticsSdk>())
    throw PlatformError("Analytics SDK: already installed in this engine");
  return engine.addService<AnalyticsSdk>(engine.log(), dataDir);
}

// Events passed over on the way to a match are consumed too: with a, b, c sent, expecting c moves
// the cursor to 3, and expecting a afterwards fails.
bool EventCursor::expect(const std::vector<Event>& events, std::string_view name) {
  for (std::size_t i = next_; i < events.size(); ++i) {
    if (events[i].name == name) {
      next_ = i + 1;
      return true;
    }
  }
  return false;
}

// Searches from start_, not from the cursor, so an event that expect() has already matched still
// makes this false.
bool EventCursor::none(const std::vector<Event>& events, std::string_view name) const {
  for (std::size_t i = start_; i < events.size(); ++i)
    if (events[i].name == name) return false;
  return true;
}

}  // namespace platform::analytics
