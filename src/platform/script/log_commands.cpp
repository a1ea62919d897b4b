// The commands that read the log and the analytics events, and the screenshot.

#include <string>

#include "platform/scene/engine.h"
#include "platform/script/scenario_runner.h"
#include "platform/script/script_values.h"

namespace platform {

// Both log searches look through each captured line with a level mark in front, "E " for an error
// and "I " for the other levels. A script can therefore name the level: "E Missing" finds an error
// that begins with Missing.
void ScenarioRunner::registerLogAndEventCommands() {
  addCommand("expect-log",
             {1, 1, [this](CommandContext& ctx) {
                const auto lines = engine_.log().lines();
                // Searching from logCursor_ and moving it past the match makes successive
                // expect-log commands match in log order. After a match at index 4 the next search
                // starts at 5, so expecting the same text twice needs two such lines.
                for (std::size_t i = logCursor_; i < lines.size(); ++i) {
                  const std::string shown =
                      std::string(lines[i].level == LogLevel::Error ? "E " : "I ") + lines[i].text;
                  if (shown.find(ctx.arg(0)) != std::string::npos) {
                    logCursor_ = i + 1;
                    return;
                  }
                }
                ctx.fail("a log line containing " + quoteScriptText(ctx.arg(0)) +
                             (logCursor_ > logStart_ ? " after the previous match" : ""),
                         "none");
              }});

  addCommand("expect-no-log",
             {1, 1, [this](CommandContext& ctx) {
                const auto lines = engine_.log().lines();
                // The search starts at logStart_ rather than logCursor_, so lines that an
                // expect-log has already matched still count. It covers what was logged from the
                // start of the script up to this command, not what comes later.
                for (std::size_t i = logStart_; i < lines.size(); ++i) {
                  const std::string shown =
                      std::string(lines[i].level == LogLevel::Error ? "E " : "I ") + lines[i].text;
                  if (shown.find(ctx.arg(0)) != std::string::npos)
                    ctx.fail("no log line containing " + quoteScriptText(ctx.arg(0)),
                             quoteScriptText(shown));
                }
              }});

  addCommand("screenshot",
             {1, 1, [this](CommandContext& ctx) {
                if (!screenshot_) {
                  engine_.log().info("screenshot " + ctx.arg(0) +
                                     " skipped: there is no window in a headless run");
                  return;
                }
                const std::string why = screenshot_(ctx.arg(0));
                if (!why.empty()) ctx.failCommand("screenshot " + ctx.arg(0) + ": " + why);
              }});

  // Known to the language; the analytics package that carries them out adds its handlers.
  addCommand("expect-event", {1, 1, {}, {}});
  addCommand("expect-no-event", {1, 1, {}, {}});
}

}  // namespace platform
