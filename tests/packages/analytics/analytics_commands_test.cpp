/*
 * Runs short scenario scripts on a temporary engine and checks how expect-event and
 * expect-no-event judge the analytics events sent. A script's call line reaches Sender, which
 * passes the name to the AnalyticsSdk service, and the expect lines of the same script then look
 * at what was sent. The engine and its recorded events last for one test, while the commands are
 * registered anew for each script.
 */
#include "platform/packages/analytics/analytics_commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/packages/analytics/analytics_sdk.h"
#include "platform/scene/engine.h"
#include "platform/script/scenario_runner.h"

namespace platform::analytics {
namespace {

namespace fs = std::filesystem;

// Sends the event a script names, as a game button would.
struct Sender : Component {
  void send(std::string name) { engine().service<AnalyticsSdk>()->logEvent(name); }
  static void describe(TypeInfo<Sender>& t) { t.op("send", &Sender::send); }
};

class AnalyticsCommandsTest : public ::testing::Test {
 protected:
  AnalyticsCommandsTest()
      : dir_(fs::temp_directory_path() / ("rc_analytics_cmd_" + std::to_string(::getpid()))) {
    types_.add<Sender>("Sender");
    engine_ = std::make_unique<Engine>(types_);
    engine_->log().setSink({});
    // Sent before the commands are registered, so a script's checks must not see it.
    installAnalyticsSdk(*engine_, dir_).logEvent("Before");
    engine_->createObject("Buttons").addComponent<Sender>();
  }
  ~AnalyticsCommandsTest() override {
    engine_.reset();
    fs::remove_all(dir_);
  }
  // Each script runs with fresh commands, as one headless run does.
  ScriptStatus run(const std::string& script, std::string& message) {
    ScenarioRunner runner(*engine_, 0.1);
    registerAnalyticsCommands(runner);
    return runner.run(script, "t.script", message);
  }

  fs::path dir_;
  TypeRegistry types_;
  std::unique_ptr<Engine> engine_;
};

TEST_F(AnalyticsCommandsTest, ExpectEventFollowsTheOrderOfSending) {
  std::string message;
  EXPECT_EQ(run("call Sender.send Play_MainMenu\n"
                "call Sender.send Level3\n"
                "expect-event Play_MainMenu\n"
                "expect-event Level3\n"
                "expect-no-event Before\n"  // sent before the script
                "expect-no-event Exit_MainMenu\n",
                message),
            ScriptStatus::Passed)
      << message;

  EXPECT_EQ(
      run("call Sender.send A\ncall Sender.send B\nexpect-event B\nexpect-event A\n", message),
      ScriptStatus::Failed);
  EXPECT_NE(message.find("t.script:4: expected an analytics event \"A\" after the previous match, "
                         "got none"),
            std::string::npos)
      << message;

  // Matching B moves past A, yet expect-no-event still fails, as it looks at all of this script's
  // events and not just those after the last match.
  EXPECT_EQ(
      run("call Sender.send A\ncall Sender.send B\nexpect-event B\nexpect-no-event A\n", message),
      ScriptStatus::Failed);
  EXPECT_NE(message.find("expected no analytics event \"A\", got A, B"), std::string::npos)
      << message;
}

}  // namespace
}  // namespace platform::analytics
