/*
 * Tests the analytics service against a real folder: events go into memory and, one JSON object
 * per line, into a log file that later runs append to. Each fixture test gets its own folder, and
 * the fixture reads the file back without the service, so the two records can be compared. The
 * rest covers the dependency check, which reports from a worker thread, the backend modes, log
 * paths that can't be opened, and the cursor that matches events in order.
 */
#include "platform/packages/analytics/analytics_sdk.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/errors.h"
#include "platform/core/log.h"

namespace platform::analytics {
namespace {

namespace fs = std::filesystem;

class AnalyticsSdkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep test processes that run at once out of each other's
    // folders.
    dir_ = fs::temp_directory_path() /
           ("rc_analytics_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    log_.setSink({});
    log_.setCapture(true);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Reads what is on disk now; a missing file gives no lines, since getline fails at once on a
  // stream that didn't open.
  std::vector<std::string> fileLines() const {
    std::ifstream in(dir_ / AnalyticsSdk::kEventLogName);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
      lines.push_back(line);
    return lines;
  }
  // Works only when every line is whole JSON: parse throws on a fragment, so the test that leaves
  // one uses fileLines instead.
  std::vector<std::string> fileNames() const {
    std::vector<std::string> names;
    for (const std::string& line : fileLines())
      names.push_back(nlohmann::json::parse(line).at("name").get<std::string>());
    return names;
  }
  // The naming warnings are logged at Info level, so the text is what tells them apart.
  std::size_t warningCount() const {
    std::size_t n = 0;
    for (const LogLine& l : log_.lines())
      if (l.level == LogLevel::Info && l.text.find("breaks the naming rules") != std::string::npos)
        ++n;
    return n;
  }

  fs::path dir_;
  Log log_;
};

TEST_F(AnalyticsSdkTest, EventsStayInOrderInTheFileAcrossARestart) {
  // The first run ends abruptly, without destructors: only what was flushed
  // per event can be in the file.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child has its own log and service, so the parent learns of these events through the file
    // alone.
    Log quiet;
    quiet.setSink({});
    AnalyticsSdk sdk(quiet, dir_);
    sdk.logEvent("Play_MainMenu");
    sdk.logEvent("Level3", {{"level", std::int64_t{3}}, {"mode", std::string("city")}});
    ::_exit(0);  // no destructor runs: the stream is never closed
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(fileNames(), (std::vector<std::string>{"Play_MainMenu", "Level3"}));

  {
    AnalyticsSdk second(log_, dir_);
    second.logEvent("GamePlay_Pause3");
    ASSERT_EQ(second.events().size(), 1u);  // memory holds this run only
    EXPECT_EQ(second.events()[0].name, "GamePlay_Pause3");
  }
  AnalyticsSdk third(log_, dir_);
  third.logEvent("GamePlay_Success3", {{"score", 1.5}});

  EXPECT_EQ(fileNames(), (std::vector<std::string>{"Play_MainMenu", "Level3", "GamePlay_Pause3",
                                                   "GamePlay_Success3"}));
  const auto lines = fileLines();
  const auto level = nlohmann::json::parse(lines[1]);
  EXPECT_EQ(level.at("params"), nlohmann::json({{"level", 3}, {"mode", "city"}}));
  EXPECT_FALSE(nlohmann::json::parse(lines[0]).contains("params"));
  EXPECT_EQ(nlohmann::json::parse(lines[3]).at("params").at("score").get<double>(), 1.5);
  const std::regex iso(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
  for (const auto& line : lines)
    EXPECT_TRUE(std::regex_match(nlohmann::json::parse(line).at("time").get<std::string>(), iso))
        << line;
}

TEST_F(AnalyticsSdkTest, AFragmentLeftByACrashDoesNotSwallowTheNextEvent) {
  fs::create_directories(dir_);
  // The log starts with one whole line and one cut off without a newline. Next must begin on a
  // line of its own, giving three lines; joined to the fragment, it would be lost to a JSON
  // reader.
  std::ofstream(dir_ / AnalyticsSdk::kEventLogName) << R"({"name":"Old"})"
                                                    << "\n"
                                                    << R"({"time":"2024-01-0)";
  AnalyticsSdk sdk(log_, dir_);
  sdk.logEvent("Next");
  const auto lines = fileLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(nlohmann::json::parse(lines[2]).at("name"), "Next");
}

TEST_F(AnalyticsSdkTest, DependencyCheckCompletesOnAWorkerThreadWithItsStatus) {
  // No folder can be made below a regular file, whatever the user's rights, so this case fails
  // even when the tests run as root.
  const fs::path underAFile = dir_ / "plain-file" / "data";
  struct Case {
    SdkMode mode;
    bool dirUnderAFile;
    DependencyStatus expected;
  };
  const Case cases[] = {
      {SdkMode::Working, false, DependencyStatus::Available},
      {SdkMode::Working, true, DependencyStatus::UnavailablePermission},
      {SdkMode::Absent, false, DependencyStatus::UnavailableMissing},
      {SdkMode::Failing, false, DependencyStatus::UnavailableOther},
  };
  fs::create_directories(dir_);
  std::ofstream(dir_ / "plain-file") << "not a directory";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(dependencyStatusName(c.expected)));
    AnalyticsSdk sdk(log_, c.dirUnderAFile ? underAFile : dir_ / "fresh");
    sdk.setMode(c.mode);
    std::promise<std::pair<std::thread::id, DependencyStatus>> done;
    auto check = sdk.checkAndFixDependencies([&](DependencyStatus s) {
      done.set_value({std::this_thread::get_id(), s});
    });
    auto result = done.get_future();
    ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const auto [thread, status] = result.get();
    EXPECT_NE(thread, std::this_thread::get_id());
    EXPECT_EQ(status, c.expected);
    // The future is ready as soon as the handler sets its value, so the handle must already be
    // done when the handler is called.
    EXPECT_TRUE(check->isDone());
    EXPECT_EQ(check->status(), c.expected);
  }
  // The check fixes a missing data directory.
  EXPECT_TRUE(fs::is_directory(dir_ / "fresh"));
}

TEST_F(AnalyticsSdkTest, ShutdownWaitsForTheCheckAndSurvivesAThrowingHandler) {
  std::atomic<bool> finished{false};
  {
    AnalyticsSdk sdk(log_, dir_);
    sdk.checkAndFixDependencies([&](DependencyStatus) {
      // The delay makes it likely that the service is destroyed while this handler still runs;
      // finished is then true only if the destructor waited.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      finished = true;
    });
    // An exception that leaves a thread's function ends the whole process, so the service has to
    // catch it and log its text.
    sdk.checkAndFixDependencies([](DependencyStatus) -> void { throw std::runtime_error("boom"); });
  }
  EXPECT_TRUE(finished);
  EXPECT_TRUE(log_.contains("dependency check handler failed: boom"));
}

TEST_F(AnalyticsSdkTest, NamesOutsideTheRulesAreWarnedAndStillSent) {
  // Forty characters is the longest name accepted without a warning; the bad list holds the same
  // name with one more.
  const std::string forty(40, 'a');
  const std::vector<std::string> bad = {"",          "3Level",   "Play MainMenu", "Exit-No",
                                        forty + "b", "_leading", "caf\xC3\xA9"};
  const std::vector<std::string> good = {"Play_MainMenu", "GamePlay_Pause7", forty, "x"};
  AnalyticsSdk sdk(log_, dir_);
  for (const auto& name : good)
    sdk.logEvent(name);
  EXPECT_EQ(warningCount(), 0u);
  for (const auto& name : bad)
    sdk.logEvent(name);
  EXPECT_EQ(warningCount(), bad.size());
  // Parameter keys are checked too: the event's name is fine, so the one extra warning comes from
  // the space in the key.
  sdk.logEvent("Ok", {{"bad key", std::int64_t{1}}});
  EXPECT_EQ(warningCount(), bad.size() + 1);

  std::vector<std::string> expected = good;
  expected.insert(expected.end(), bad.begin(), bad.end());
  expected.push_back("Ok");
  std::vector<std::string> inMemory;
  for (const Event& e : sdk.events())
    inMemory.push_back(e.name);
  EXPECT_EQ(inMemory, expected);
  EXPECT_EQ(fileNames(), expected);
}

TEST_F(AnalyticsSdkTest, FailingOrAbsentBackendRaisesAndSendsNothing) {
  AnalyticsSdk sdk(log_, dir_);
  for (SdkMode mode : {SdkMode::Failing, SdkMode::Absent}) {
    sdk.setMode(mode);
    EXPECT_THROW(sdk.logEvent("Play_MainMenu"), PlatformError);
  }
  // Unlike a failed write to disk, a backend that refuses leaves no event in memory, and the log
  // file isn't created either.
  EXPECT_TRUE(sdk.events().empty());
  EXPECT_FALSE(fs::exists(dir_ / AnalyticsSdk::kEventLogName));
  sdk.setMode(SdkMode::Working);
  sdk.logEvent("Play_MainMenu");
  EXPECT_EQ(fileNames(), std::vector<std::string>{"Play_MainMenu"});
}

TEST_F(AnalyticsSdkTest, AnUnwritableDataDirectoryIsAClearErrorAndKeepsTheEvent) {
  fs::create_directories(dir_);
  std::ofstream(dir_ / "plain-file") << "x";
  AnalyticsSdk sdk(log_, dir_ / "plain-file" / "data");
  try {
    sdk.logEvent("Play_MainMenu");
    FAIL() << "expected PlatformError";
  } catch (const PlatformError& e) {
    EXPECT_NE(std::string(e.what()).find("plain-file"), std::string::npos) << e.what();
  }
  // The call threw, yet the event is in memory: an error here doesn't mean that the event was
  // dropped.
  ASSERT_EQ(sdk.events().size(), 1u);
}

// A pipe, a link or a folder in the log's place is refused at once: the open never waits for a
// reader, never follows the link, and the event is kept in memory.
TEST_F(AnalyticsSdkTest, ALogThatIsNoRegularFileIsRefusedWithoutBlocking) {
  const fs::path log = dir_ / AnalyticsSdk::kEventLogName;
  const fs::path outside = dir_ / "outside.txt";
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* reason;
  } cases[] = {
      {"a named pipe", [&] { ASSERT_EQ(mkfifo(log.c_str(), 0644), 0); }, "not a regular file"},
      {"a symbolic link", [&] { fs::create_symlink(outside, log); }, "symbolic link"},
      {"a folder", [&] { fs::create_directory(log); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ofstream(outside) << "kept\n";
    c.make();
    AnalyticsSdk sdk(log_, dir_);
    // Opening a pipe for writing normally waits for a reader. Sending from another thread lets the
    // test notice that after ten seconds instead of hanging.
    auto sent = std::async(std::launch::async, [&] {
      try {
        sdk.logEvent("Play_MainMenu");
        return std::string("sent");
      } catch (const PlatformError& e) {
        return std::string(e.what());
      }
    });
    if (sent.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      // Blocked in open(): a reader lets it go, so the test can end.
      const int fd = ::open(log.c_str(), O_RDONLY | O_NONBLOCK);
      ADD_FAILURE() << "logEvent blocked on " << c.what;
      sent.wait();
      if (fd >= 0) ::close(fd);
      continue;
    }
    const std::string result = sent.get();
    EXPECT_NE(result.find("cannot open the event log"), std::string::npos) << result;
    EXPECT_NE(result.find(c.reason), std::string::npos) << result;
    EXPECT_EQ(sdk.events().size(), 1u);
    // For the link case this shows that the event wasn't written through to the link's target.
    std::ifstream in(outside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept\n");
    std::promise<DependencyStatus> done;
    sdk.checkAndFixDependencies([&](DependencyStatus st) { done.set_value(st); });
    auto status = done.get_future();
    ASSERT_EQ(status.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // The dependency check has to notice the bad log too, although the folder itself is there.
    EXPECT_EQ(status.get(), DependencyStatus::UnavailablePermission);
  }
}

TEST(EventCursor, MatchesInOrderAfterThePreviousMatch) {
  std::vector<Event> sent;
  for (const char* n : {"Early", "A", "B", "A", "C"})
    sent.push_back({{}, n, {}});
  EventCursor cursor(1);  // "Early" was sent before the checks began
  EXPECT_FALSE(cursor.expect(sent, "Early"));
  EXPECT_TRUE(cursor.none(sent, "Early"));
  // B is at index 2, so the cursor moves to 3, just past it; the failed search that follows must
  // leave it there.
  EXPECT_TRUE(cursor.expect(sent, "B"));
  EXPECT_EQ(cursor.position(), 3u);
  EXPECT_FALSE(cursor.expect(sent, "B"));  // B was not sent again
  EXPECT_EQ(cursor.position(), 3u);
  EXPECT_TRUE(cursor.expect(sent, "C"));
  // expect starts at the cursor, now 5, while none searches from the starting index 1 and so still
  // finds an A.
  EXPECT_FALSE(cursor.expect(sent, "A"));  // the later A came before C
  EXPECT_FALSE(cursor.none(sent, "A"));    // but it was sent
}

}  // namespace
}  // namespace platform::analytics
