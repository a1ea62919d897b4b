#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// Severity of a log line.
enum class LogLevel { Info, Error };

/// One captured log line.
struct LogLine {
  LogLevel level = LogLevel::Info;
  std::string text;
};

/// The engine's log: one line per call, written to the sink (stdout as "I text" /
/// "E text" by default) and, when capture is on, kept in memory for tests and the
/// scenario runner. Safe to call from any thread: the analytics worker writes here.
class Log {
 public:
  using Sink = std::function<void(const LogLine&)>;

  /// A log that writes to stdout and captures nothing.
  Log();

  /// Writes an information line.
  void info(std::string_view text);
  /// Writes an error line.
  void error(std::string_view text);
  /// Writes a line at the given level.
  void write(LogLevel level, std::string_view text);

  /// Replaces the sink; an empty sink discards output (lines are still captured).
  void setSink(Sink sink);
  /// Turns in-memory capture on or off.
  void setCapture(bool on);
  /// A copy of the captured lines, oldest first.
  std::vector<LogLine> lines() const;
  /// Number of captured lines.
  std::size_t lineCount() const;
  /// True when any captured line contains text.
  bool contains(std::string_view text) const;
  /// Drops every captured line.
  void clear();

  /// The default sink: "I text" or "E text" on stdout, flushed per line.
  static void writeToStdout(const LogLine& line);

 private:
  mutable std::mutex mutex_;
  Sink sink_;
  bool capture_ = false;
  std::vector<LogLine> lines_;
};

}  // namespace platform
