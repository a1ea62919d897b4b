/*
 * Passes each line to a replaceable sink, then keeps it if capture is on. One mutex guards the
 * sink, the capture flag and the kept lines, so calls from several threads are handled one line at
 * a time.
 */
#include "platform/core/log.h"

#include <cstdio>

namespace platform {

Log::Log() : sink_(&Log::writeToStdout) {}

void Log::info(std::string_view text) {
  write(LogLevel::Info, text);
}

void Log::error(std::string_view text) {
  write(LogLevel::Error, text);
}

void Log::write(LogLevel level, std::string_view text) {
  LogLine line{level, std::string(text)};
  std::lock_guard lock(mutex_);
  // The sink runs with the mutex held, so it must not call back into this log. It also sees the
  // line before the move below empties it.
  if (sink_) sink_(line);
  if (capture_) lines_.push_back(std::move(line));
}

void Log::setSink(Sink sink) {
  std::lock_guard lock(mutex_);
  sink_ = std::move(sink);
}

void Log::setCapture(bool on) {
  std::lock_guard lock(mutex_);
  capture_ = on;
}

std::vector<LogLine> Log::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::size_t Log::lineCount() const {
  std::lock_guard lock(mutex_);
  return lines_.size();
}

bool Log::contains(std::string_view text) const {
  std::lock_guard lock(mutex_);
  for (const auto& l : lines_)
    if (l.text.find(text) != std::string::npos) return true;
  return false;
}

void Log::clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

void Log::writeToStdout(const LogLine& line) {
  std::fputc(line.level == LogLevel::Error ? 'E' : 'I', stdout);
  std::fputc(' ', stdout);
  std::fwrite(line.text.data(), 1, line.text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace platform
