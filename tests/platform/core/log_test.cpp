/*
 * Checks that log calls reach the current sink as one line with their level, and that capture
 * works independently of the sink.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"

using namespace platform;

namespace {

TEST(Log, WritesOneLinePerCallWithItsLevel) {
  Log log;
  std::string out;
  log.setSink(
      [&](const LogLine& l) { out += (l.level == LogLevel::Error ? "E " : "I ") + l.text + "\n"; });
  log.info("Level Complete");
  log.error("missing 'x'");
  EXPECT_EQ(out, "I Level Complete\nE missing 'x'\n");
  EXPECT_EQ(log.lineCount(), 0u);  // capture is off by default

  log.setCapture(true);
  log.setSink({});  // silent, still captured
  log.info("one");
  log.write(LogLevel::Error, "two");
  ASSERT_EQ(log.lineCount(), 2u);
  EXPECT_EQ(log.lines()[1].level, LogLevel::Error);
  // A part of a line is enough for a match: "tw" is found in "two".
  EXPECT_TRUE(log.contains("tw"));
  EXPECT_FALSE(log.contains("three"));
  log.clear();
  EXPECT_EQ(log.lineCount(), 0u);
}

TEST(Log, DefaultSinkPrefixesTheLevelOnStdout) {
  Log log;
  // The capture has to begin before the first write; GetCapturedStdout() ends it and returns both
  // lines.
  testing::internal::CaptureStdout();
  log.info("hello");
  log.error("bad thing");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "I hello\nE bad thing\n");
}

}  // namespace
