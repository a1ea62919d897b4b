// The window's log file: beside the store, the previous run's kept, a link refused, bounded.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/frontend/window_log.h"

namespace fs = std::filesystem;
using platform::LogLevel;

namespace {
std::string readAll(const fs::path& f) {
  std::ifstream in(f);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
// A scratch folder per process, named by its pid and emptied before each test. Its mode is set to
// owner-only because WindowLog::open refuses a folder others may write, whatever the umask left.
struct LogDir : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("robocity-log-" + std::to_string(::getpid()));
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::permissions(dir, fs::perms::owner_all);
  }
  void TearDown() override { fs::remove_all(dir); }
};
}  // namespace

TEST_F(LogDir, LinesGoToTheFileThePreviousRunsIsKeptAndTheSizeIsBounded) {
  std::ofstream(dir / "robocity.log") << "last run\n";
  {
    // The inner block destroys the log before the files are read back. The line written before
    // open() must come out first in the new file.
    app::WindowLog log(false, 64);
    log.write({LogLevel::Info, "before the file"});
    ASSERT_EQ(log.open(dir), "");
    log.write({LogLevel::Error, "an error"});
    for (int i = 0; i < 10; ++i)
      log.write({LogLevel::Info, "a line of every frame"});
    EXPECT_LE(log.written(), 64u + 60u) << "the cap and its one notice";
  }
  EXPECT_EQ(readAll(dir / "robocity.log.1"), "last run\n");
  const std::string text = readAll(dir / "robocity.log");
  // rfind from position 0 is a prefix test. The three lines take 18 + 11 + 24 = 53 bytes; one more
  // frame line would make 77, past the cap of 64.
  EXPECT_EQ(text.rfind("I before the file\nE an error\nI a line of every frame\n", 0), 0u) << text;
  EXPECT_NE(text.find("robocity.log is full"), std::string::npos) << text;
}

TEST_F(LogDir, ALinkOrAFolderOthersMayWriteIsRefused) {
  fs::create_symlink("/etc/passwd", dir / "robocity.log");
  app::WindowLog log(false);
  EXPECT_NE(log.open(dir), "");
  EXPECT_TRUE(fs::is_symlink(dir / "robocity.log")) << "the link is left as it was";

  // With the link gone, the folder's mode is the one reason left to refuse, and no file may be
  // created.
  fs::remove(dir / "robocity.log");
  fs::permissions(dir, fs::perms::others_write, fs::perm_options::add);
  app::WindowLog shared(false);
  EXPECT_NE(shared.open(dir).find("not this user's alone"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "robocity.log"));
}

// No file is opened here, so only the terminal's share is seen: errors in both modes, info lines
// just when verbose.
TEST(WindowLog, TheTerminalShowsOnlyErrorsUnlessVerbose) {
  for (bool verbose : {false, true}) {
    app::WindowLog log(verbose);
    ::testing::internal::CaptureStdout();
    log.write({LogLevel::Info, "1 Selected"});
    log.write({LogLevel::Error, "a broken thing"});
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, verbose ? "I 1 Selected\nE a broken thing\n" : "E a broken thing\n");
  }
}
