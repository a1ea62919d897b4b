/*
 * Checks the command-line parser through the exact text of its errors. Both tests go through
 * `errorOf`, which demands a refusal and hands back the message, so a reworded message in the
 * parser has to be changed here as well.
 */
#include "app/app_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// A parse that succeeds is recorded as a failure, but the string is still returned, so the
// caller's comparison runs too.
std::string errorOf(const std::vector<std::string>& args) {
  app::AppOptions o;
  std::string error;
  EXPECT_FALSE(app::parseOptions(args, o, error));
  return error;
}

// Every option with a value, given twice: neither value is taken.
TEST(AppOptions, AnOptionGivenTwiceIsRefused) {
  const struct {
    const char* option;
    const char* value;
  } options[] = {{"--scene", "MainMenu3"}, {"--record", "r.rcs"}, {"--size", "800x600"},
                 {"--script", "a.rcs"},    {"--data-dir", "d"},   {"--assets", "a"},
                 {"--seed", "7"},          {"--dt", "0.02"},      {"--platform", "android"}};
  for (const auto& o : options) {
    SCOPED_TRACE(o.option);
    app::AppOptions once;
    std::string error;
    // A single use has to parse first, which shows that the refusal below comes from the
    // repetition and not from the value. `--window` is there because `--script` alone is refused.
    EXPECT_TRUE(app::parseOptions({"--window", o.option, o.value}, once, error)) << error;
    EXPECT_EQ(errorOf({"--window", o.option, o.value, o.option, o.value}),
              std::string(o.option) + " is given twice");
  }
}

// Outside text quoted in an error is short and printable: no NUL, byte-order mark or control
// character reaches the terminal raw, and a huge argument costs a line.
TEST(AppOptions, BadValuesAreClearShortErrors) {
  // 1u << 20 is 1,048,576 nines; the expected messages keep the first 200 and add "...".
  const std::string huge(1u << 20, '9');
  const struct {
    // Entries with a NUL use the `s` literal, since a plain literal would end at it. In the first
    // case NUL, the three-byte mark and ESC each become one question mark.
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--fly\0\xef\xbb\xbf\x1b[2J"s}, "unknown option '--fly???[2J'"},
      {{huge}, "unknown option '" + std::string(200, '9') + "...'"},
      {{"--scene", ""}, "--scene needs a scene name or build index"},
      {{"--scene"}, "--scene needs a value"},
      {{"--seed", "99999999999999999999999"},
       "--seed takes a whole number of 0 or more, got '99999999999999999999999'"},
      {{"--seed", "-1"}, "--seed takes a whole number of 0 or more, got '-1'"},
      {{"--seed", huge},
       "--seed takes a whole number of 0 or more, got '" + std::string(200, '9') + "...'"},
      {{"--dt", "nan"}, "--dt takes seconds per frame, more than 0 and at most 1, got 'nan'"},
      {{"--dt", "1e400"}, "--dt takes seconds per frame, more than 0 and at most 1, got '1e400'"},
      {{"--size", "99999999999999999999x600"},
       "--size takes WIDTHxHEIGHT in pixels, at least 320x240, got '99999999999999999999x600'"},
      {{"--platform", "ios\0"s}, "--platform takes android or desktop, got 'ios?'"},
      {{"--headless"}, "--headless needs --script FILE"},
      {{"--script", "a.rcs"},
       "--script runs headless or in the window: add --headless or --window"},
  };
  for (const auto& c : cases) {
    // Cut to 40 characters so the huge argument does not fill the failure output.
    SCOPED_TRACE(c.args.front().substr(0, 40));
    EXPECT_EQ(errorOf(c.args), c.error);
  }
}

}  // namespace
