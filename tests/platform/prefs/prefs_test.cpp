/*
 * Drives an SQLite-backed key-value store through typed reads and defaults, damaged files, refused
 * writes, transactions, checkpoints and killed processes, plus a per-folder lock. The fixture
 * gives a test its own temporary folder and a capturing log, so a test can judge the store by its
 * values, its files and its logged errors. Helpers look at the files from outside the store: raw
 * bytes, a separate SQLite connection, or a copy of the main file without its log. Crash tests
 * fork a child that opens the store itself and reports over a pipe; the parent kills and reaps it,
 * then opens the same file.
 */
#include "platform/prefs/prefs.h"
#include "platform/prefs/folder_lock.h"
#include "platform/prefs/prefs_service.h"
#include "platform/scene/engine.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

using Value = std::variant<int, float, std::string>;

// A file that can't be opened reads as an empty string, because the iterators of a failed stream
// are already at the end.
std::string readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncation makes the file hold exactly these bytes, whatever was there before. The length comes
// from the view, so zero bytes are written too.
void writeBytes(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs SQL on a file through a connection of its own, as another program would.
void runSql(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  // ASSERT_EQ returns from this helper alone, which is why the helper returns void. A caller
  // carries on after a failure here, though the test is marked as failed.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
  // Copied before sqlite3_free releases the buffer. The pointer stays null when the SQL succeeds.
  const std::string message = err ? err : "";
  sqlite3_free(err);
  sqlite3_close(db);
  // Checked after the close, so SQL that fails doesn't leave the connection open and holding
  // locks.
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Asks for the mode without setting one. SQLite records WAL mode in the database file, so a new
// connection sees what the store chose. The result is empty if the file can't be opened.
std::string journalMode(const fs::path& file) {
  sqlite3* db = nullptr;
  std::string mode;
  if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
    sqlite3_exec(
        db, "PRAGMA journal_mode",
        [](void* out, int, char** values, char**) {
          *static_cast<std::string*>(out) = values[0] ? values[0] : "";
          // A value other than zero would make sqlite3_exec abort the query.
          return 0;
        },
        &mode, nullptr);
  }
  // Runs after a failed open as well: SQLite usually hands back a handle even then, and closing a
  // null one does nothing.
  sqlite3_close(db);
  return mode;
}

// The alternative held by the variant picks the getter. The defaults, -7 and "default", are values
// that no round-trip case stores, so a missing key or a wrongly typed entry can't pass as a match.
void expectValue(const Prefs& prefs, const std::string& key, const Value& value) {
  if (const int* i = std::get_if<int>(&value)) {
    EXPECT_EQ(prefs.getInt(key, -7), *i) << key;
  } else if (const float* f = std::get_if<float>(&value)) {
    const float got = prefs.getFloat(key, -7.0f);
    // NaN compares unequal to itself, so EXPECT_EQ would fail even on a correct round trip.
    if (std::isnan(*f)) {
      EXPECT_TRUE(std::isnan(got)) << key;
    } else {
      EXPECT_EQ(got, *f) << key;
    }
  } else {
    EXPECT_EQ(prefs.getString(key, "default"), std::get<std::string>(value)) << key;
  }
}

// The visitor is instantiated once per alternative. With a plain if, the setInt branch would also
// have to compile for a string; if constexpr drops the branches that don't apply.
void store(Prefs& prefs, const std::string& key, const Value& value) {
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, int>) prefs.setInt(key, v);
        if constexpr (std::is_same_v<T, float>) prefs.setFloat(key, v);
        if constexpr (std::is_same_v<T, std::string>) prefs.setString(key, v);
      },
      value);
}

// SetUp names the database path but doesn't create the file, so a test starts with no database
// unless it writes one itself.
class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the pattern holds the real folder name
    // afterwards and needs a writable buffer.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    file_ = dir_ / "prefs.sqlite3";
    log_.setSink({});
    // Capture is what lets errors() read the logged lines back.
    log_.setCapture(true);
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload reports a failed cleanup through ec, so it doesn't throw out of
    // TearDown.
    fs::remove_all(dir_, ec);
  }

  // Covers the whole test so far, not the latest call: a test that opens the store twice sees the
  // errors of both opens together.
  std::vector<std::string> errors() const {
    std::vector<std::string> out;
    for (const LogLine& line : log_.lines())
      if (line.level == LogLevel::Error) out.push_back(line.text);
    return out;
  }

  // Files that the store moved aside, main files only.
  std::vector<fs::path> movedAside() const {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      // SQLite keeps the write-ahead log and the shared memory beside the database under these
      // suffixes. Counting them would make one moved database look like two or three.
      const bool companion = name.ends_with("-wal") || name.ends_with("-shm");
      if (name.starts_with("prefs.sqlite3.corrupt-") && !companion) out.push_back(entry.path());
    }
    return out;
  }

  fs::path dir_;
  fs::path file_;
  // Stores opened with this log are locals of the test bodies, so they are gone before it is
  // destroyed.
  Log log_;
};

// Keys must be distinct, because the round-trip test writes the whole table before it reads any of
// it back; a repeated key would leave the later value for both rows.
const std::vector<std::pair<std::string, Value>>& roundTripCases() {
  // Rows aim at the edges of storage: integer limits, a denormal, infinity and NaN, an empty key,
  // and a key that would break SQL if spliced into the statement text. The string with a zero byte
  // needs its explicit length of 3, since building it from the literal alone would stop after "a".
  static const std::vector<std::pair<std::string, Value>> cases = {
      {"Coins", 250},
      {"zero", 0},
      {"negative", -42},
      {"int min", std::numeric_limits<int>::min()},
      {"int max", std::numeric_limits<int>::max()},
      {"half", 0.5f},
      {"big negative float", -3.25e10f},
      {"denormal", std::numeric_limits<float>::denorm_min()},
      {"infinity", std::numeric_limits<float>::infinity()},
      {"nan", std::numeric_limits<float>::quiet_NaN()},
      {"GameId", std::string("com.example.game/")},
      {"empty string", std::string()},
      {"embedded zero", std::string("a\0b", 3)},
      {"utf8", std::string("caf\xc3\xa9 \xe2\x82\xac")},
      {"long", std::string(200000, 'x')},
      {"", std::string("empty key")},
      {"'); DROP TABLE prefs; --", 7},
      {"key with \"quotes\" and spaces", std::string("ok")},
  };
  return cases;
}

TEST_F(PrefsTest, EveryTypeRoundTripsInMemoryOnDiskAndAfterReopen) {
  auto memory = Prefs::openInMemory(log_);
  {
    // The inner scope closes this store, so the reopen further down has to read from the files and
    // not share a live connection.
    auto disk = Prefs::open(file_, log_);
    for (const auto& [key, value] : roundTripCases()) {
      store(*memory, key, value);
      store(*disk, key, value);
    }
    for (const auto& [key, value] : roundTripCases()) {
      expectValue(*memory, key, value);
      expectValue(*disk, key, value);
    }
  }
  // Read once the store is closed, which shows that the mode stays with the file.
  EXPECT_EQ(journalMode(file_), "wal");
  auto reopened = Prefs::open(file_, log_);
  for (const auto& [key, value] : roundTripCases())
    expectValue(*reopened, key, value);
  EXPECT_EQ(reopened->getInt("Coins"), 250);
  EXPECT_TRUE(errors().empty());
}

TEST_F(PrefsTest, AbsentKeysAndOtherTypesReadAsTheDefault) {
  auto prefs = Prefs::open(file_, log_);
  EXPECT_EQ(prefs->getInt("LevelOpen"), 0);
  EXPECT_EQ(prefs->getInt("LevelOpen", 3), 3);
  EXPECT_EQ(prefs->getFloat("volume", 0.75f), 0.75f);
  EXPECT_EQ(prefs->getString("GameId"), "");
  EXPECT_EQ(prefs->getString("GameId", "fallback"), "fallback");
  EXPECT_FALSE(prefs->hasKey("LevelOpen"));

  prefs->setInt("int", 5);
  prefs->setFloat("float", 2.5f);
  prefs->setString("string", "12");
  // No conversion takes place between types: the stored 5 doesn't read as 5.0f, and the string
  // "12" isn't parsed into a number. A mismatch gives the caller's default, just like an absent
  // key.
  EXPECT_EQ(prefs->getFloat("int", -1.0f), -1.0f);
  EXPECT_EQ(prefs->getString("int", "d"), "d");
  EXPECT_EQ(prefs->getInt("float", -1), -1);
  EXPECT_EQ(prefs->getString("float", "d"), "d");
  EXPECT_EQ(prefs->getInt("string", -1), -1);
  EXPECT_EQ(prefs->getFloat("string", -1.0f), -1.0f);

  // A write of another type replaces the value, it does not sit beside it.
  prefs->setString("int", "now a string");
  EXPECT_EQ(prefs->getInt("int", -1), -1);
  EXPECT_EQ(prefs->getString("int"), "now a string");

  EXPECT_TRUE(prefs->hasKey("float"));
  prefs->deleteKey("float");
  EXPECT_FALSE(prefs->hasKey("float"));
  EXPECT_EQ(prefs->getFloat("float", 9.0f), 9.0f);
  // Deleting a key that was never stored is not an error and, as the next check shows, logs none.
  prefs->deleteKey("never written");
  EXPECT_TRUE(errors().empty());
}

// The damage function gets a path where nothing exists yet and must create the file there.
struct DamageCase {
  const char* name;
  std::function<void(const fs::path&)> damage;
  const char* reason;  // part of the logged error
};

// GoogleTest finds this by argument-dependent lookup and prints the case name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const DamageCase& c, std::ostream* os) {
  *os << c.name;
}

// The fixture runs afresh for each parameter, so no case sees files left by another.
class DamagedFileTest : public PrefsTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFileTest, IsMovedAsideLoggedAndReplacedByAnEmptyStore) {
  GetParam().damage(file_);
  // Both snapshots are taken before the open, because opening moves the files away and puts a new
  // store at the same path.
  const std::string original = readBytes(file_);
  const bool hadWal = fs::exists(file_.string() + "-wal");
  const std::string originalWal = hadWal ? readBytes(file_.string() + "-wal") : "";

  {
    auto prefs = Prefs::open(file_, log_);
    // One damaged file really holds a Coins row, with 99. Absence here shows that nothing was
    // carried over from it.
    EXPECT_FALSE(prefs->hasKey("Coins"));
    EXPECT_EQ(prefs->getInt("Coins"), 0);
    prefs->setInt("Coins", 10);
    EXPECT_EQ(prefs->getInt("Coins"), 10);
  }

  const auto aside = movedAside();
  ASSERT_EQ(aside.size(), 1u);
  // Compared as a flag: a byte dump of a database file helps no one.
  EXPECT_TRUE(readBytes(aside[0]) == original) << "the moved file was changed";
  if (hadWal) {
    // The log has to travel with its database under the matching name; otherwise the moved pair
    // would lose whatever the log held.
    EXPECT_TRUE(readBytes(aside[0].string() + "-wal") == originalWal) << "the WAL was changed";
  }

  const auto lines = errors();
  // One incident gives one line, and that line must name the original path, the reason and the new
  // location, so that the old data can be found from the log alone.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(file_.string()), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(GetParam().reason), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(aside[0].string()), std::string::npos) << lines[0];

  // The replacement is a healthy store: it reopens without complaint and kept the write.
  auto reopened = Prefs::open(file_, log_);
  EXPECT_EQ(reopened->getInt("Coins"), 10);
  // Still the single error from the first open, so the reopen added none.
  EXPECT_EQ(errors().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Prefs, DamagedFileTest,
    ::testing::Values(
        DamageCase{"Garbage",
                   [](const fs::path& f) {
                     // SQLite recognises a database by the header at its start. Plain text lacks
                     // it, which gives the message expected for this case.
                     writeBytes(f, std::string("this is not a database, just some text\n") +
                                       std::string(5000, '\x5a'));
                     // The only case with a companion log; it checks that the log is moved along
                     // unchanged.
                     writeBytes(f.string() + "-wal", "stale log");
                   },
                   "file is not a database"},
        DamageCase{"FailsIntegrityCheck",
                   [](const fs::path& f) {
                     // Editing the schema text makes the index claim descending order while its
                     // entries were stored ascending as 1, 2, 3. The file still opens as a
                     // database, so only an integrity check can notice the mismatch.
                     runSql(f,
                            "CREATE TABLE other(a); CREATE INDEX other_a ON other(a);"
                            "INSERT INTO other VALUES (1), (2), (3);"
                            "PRAGMA writable_schema = ON;"
                            "UPDATE sqlite_schema SET sql = 'CREATE INDEX other_a ON other(a DESC)'"
                            " WHERE name = 'other_a';");
                   },
                   "integrity check failed"},
        DamageCase{"OtherTableLayout",
                   [](const fs::path& f) {
                     // A sound SQLite file whose table has the expected name but other columns, so
                     // neither the header nor the integrity check gives it away.
                     runSql(f,
                            "CREATE TABLE prefs(name TEXT, amount INTEGER);"
                            "INSERT INTO prefs VALUES ('Coins', 99);");
                   },
                   "unexpected table layout"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsTest, TwoDamagedFilesInTheSameSecondAreBothKept) {
  writeBytes(file_, std::string(4096, 'A'));
  // reset() closes the store at once, so the next line overwrites a file that nobody holds open.
  Prefs::open(file_, log_).reset();
  writeBytes(file_, std::string(4096, 'B'));
  Prefs::open(file_, log_).reset();

  const auto aside = movedAside();
  // Had the second move reused the first one's name, only one file would be left.
  ASSERT_EQ(aside.size(), 2u);
  std::vector<std::string> contents = {readBytes(aside[0]), readBytes(aside[1])};
  // Directory iteration has no fixed order, so the contents are sorted before they are compared.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents[0], std::string(4096, 'A'));
  EXPECT_EQ(contents[1], std::string(4096, 'B'));
}

TEST_F(PrefsTest, RefusedWriteIsLoggedThrownAndLeavesTheOldValue) {
  auto prefs = Prefs::open(file_, log_);
  prefs->setInt("Coins", 100);
  // The trigger fires on updates only. Overwriting Coins is refused, while the first write of Gems
  // below is an insert and goes through.
  runSql(file_,
         "CREATE TRIGGER no_update BEFORE UPDATE ON prefs BEGIN SELECT RAISE(ABORT, 'refused by "
         "test'); END;");

  // A try block and not EXPECT_THROW, because the message is examined: it must carry SQLite's own
  // reason and the quoted key, and match the logged line exactly.
  try {
    prefs->setInt("Coins", 200);
    FAIL() << "the refused write returned";
  } catch (const PrefsError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("refused by test"), std::string::npos) << what;
    EXPECT_NE(what.find("\"Coins\""), std::string::npos) << what;
    const auto lines = errors();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], what);
  }
  EXPECT_EQ(prefs->getInt("Coins"), 100);
  // The kept statements are still usable after the failure.
  prefs->setInt("Gems", 3);
  EXPECT_EQ(prefs->getInt("Gems"), 3);
}

TEST_F(PrefsTest, UnreachableFileIsAnErrorNotAnEmptyStore) {
  // A regular file standing where a folder is needed makes the path impossible to open. There is
  // no damaged database to move aside, so the open has to throw and not hand back an empty store.
  writeBytes(dir_ / "not-a-folder", "x");
  EXPECT_THROW(Prefs::open(dir_ / "not-a-folder" / "prefs.sqlite3", log_), PrefsError);
  const auto lines = errors();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("not-a-folder"), std::string::npos) << lines[0];
}

TEST_F(PrefsTest, WritesThatReturnedSurviveAKilledProcess) {
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeFds[0]);
    try {
      Log quiet;
      quiet.setSink({});
      auto prefs = Prefs::open(file_, quiet);
      // The bound is far more than the parent waits for, so the child is normally killed in
      // mid-loop, yet it can't run forever if the kill doesn't come.
      for (int i = 0; i < 1000000; ++i) {
        prefs->setInt("key" + std::to_string(i), i);
        // Sent only after setInt has returned, so a number in the pipe is a claim that its write
        // is complete. An int is far below the size up to which pipe writes are atomic, so the
        // parent doesn't read half of one.
        if (write(pipeFds[1], &i, sizeof i) != sizeof i) _exit(2);
      }
    } catch (...) {
      // _exit ends the child without running destructors or exit handlers, and keeps an exception
      // from unwinding into the parent's copy of the test runner. The distinct codes show up in
      // the status the parent prints.
      _exit(3);
    }
    _exit(4);  // never killed: the parent stopped reading
  }

  // The parent has to give up its own write end, or the draining loop after the kill would never
  // see the end of the pipe.
  close(pipeFds[1]);
  std::vector<int> reported;
  constexpr std::size_t kBeforeKill = 200;
  int i = 0;
  while (reported.size() < kBeforeKill && read(pipeFds[0], &i, sizeof i) == sizeof i)
    reported.push_back(i);
  kill(child, SIGKILL);
  int status = 0;
  // Reaped before the pipe is drained, so no further report can arrive while the rest is read.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Reports already in the pipe when the kill landed count too.
  while (read(pipeFds[0], &i, sizeof i) == sizeof i)
    reported.push_back(i);
  close(pipeFds[0]);

  // An exit by code means the child failed or finished by itself, and then the test would have
  // shown nothing about a kill.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "the writer ended on its own, status " << status;
  ASSERT_GE(reported.size(), kBeforeKill);

  auto prefs = Prefs::open(file_, log_);
  std::vector<int> lost;
  // Reported numbers start at 0, so the default of -1 can't be mistaken for a stored value.
  for (int n : reported)
    if (prefs->getInt("key" + std::to_string(n), -1) != n) lost.push_back(n);
  EXPECT_TRUE(lost.empty()) << lost.size() << " of " << reported.size()
                            << " returned writes were lost, the first is key"
                            << (lost.empty() ? 0 : lost.front());
  EXPECT_TRUE(errors().empty());
}

// A write that returned but has not reached a safe point lives in the write-ahead log only;
// a process killed then keeps it.
TEST_F(PrefsTest, AWriteBeforeTheNextSafePointSurvivesAKilledProcess) {
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeFds[0]);
    try {
      Log quiet;
      quiet.setSink({});
      auto prefs = Prefs::open(file_, quiet);
      // With Coins as the sole checkpoint key, the two writes after it don't ask for a checkpoint
      // of their own.
      prefs->setCheckpointKeys({"Coins"});
      prefs->setInt("Coins", 100);  // checkpointed
      prefs->setInt("Tank1", 7);    // in the log only
      prefs->setString("GameId", "abc");
      const char done = 1;
      if (write(pipeFds[1], &done, 1) != 1) _exit(2);
      // pause() returns after a handled signal, hence the loop. The store stays open, so no
      // orderly close can move the log into the main file.
      for (;;)
        pause();  // killed here, before any safe point
    } catch (...) {
      _exit(3);
    }
  }
  close(pipeFds[1]);
  char done = 0;
  // Blocks until the child has made its three writes, so the kill can't come before them.
  ASSERT_EQ(read(pipeFds[0], &done, 1), 1);
  close(pipeFds[0]);
  std::error_code ec;
  // Measured before the store is opened again, since recovery and closing can fold the log into
  // the main file.
  const auto walSize = fs::file_size(file_.string() + "-wal", ec);
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
  EXPECT_GT(walSize, 0u) << "the writes after the checkpoint should be in the log only";

  auto prefs = Prefs::open(file_, log_);
  EXPECT_EQ(prefs->getInt("Coins"), 100);
  EXPECT_EQ(prefs->getInt("Tank1"), 7);
  EXPECT_EQ(prefs->getString("GameId"), "abc");
  EXPECT_TRUE(errors().empty());
}

// Waits, up to the bound the store promises, until its writes of checkpoint keys are on disk.
bool durableWithinTheBound(const Prefs& prefs) {
  const auto deadline = std::chrono::steady_clock::now() + Prefs::kDurableWithin;
  while (!prefs.checkpointKeysDurable()) {
    // Looks once more after the deadline: this thread may have been off the processor while the
    // checkpoint finished, and that should not count as a miss.
    if (std::chrono::steady_clock::now() > deadline) return prefs.checkpointKeysDurable();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

// What the database file alone holds (as after a power cut that lost the write-ahead log):
// a copy of the main file without its log.
int mainFileValue(const fs::path& file, const fs::path& scratch, const std::string& key) {
  fs::copy_file(file, scratch, fs::copy_options::overwrite_existing);
  Log quiet;
  quiet.setSink({});
  // -1 stands for an absent key, so callers compare it with positive values only.
  int value = -1;
  {
    auto copy = Prefs::open(scratch, quiet);
    // The copy was made without its log, so a value still waiting there is absent or shows its
    // older state.
    value = copy->getInt(key, -1);
  }
  // Opening the copy can create companion files of its own. Left behind, they would be paired with
  // the next copy made under the same name.
  for (const char* suffix : {"", "-wal", "-shm"})
    fs::remove(scratch.string() + suffix);
  return value;
}

TEST_F(PrefsTest, SafePointsAndCheckpointKeysPutEveryWriteIntoTheDatabaseFile) {
  auto owned = Prefs::open(file_, log_);
  // Ownership moves into the engine's service further down; this reference remains usable because
  // the engine lives to the end of the test.
  Prefs& prefs = *owned;
  prefs.setCheckpointKeys({"Coins", "Gems"});
  EXPECT_TRUE(prefs.isCheckpointKey("Gems"));
  EXPECT_FALSE(prefs.isCheckpointKey("Tank1"));
  // Key matching is case-sensitive.
  EXPECT_FALSE(prefs.isCheckpointKey("coins"));

  struct Scene : SceneSource {
    // Builds nothing and reports success, so a scene load completes without any content.
    bool build(Engine&, const std::string&, BuiltScene&, std::string&) override { return true; }
  } scenes;
  TypeRegistry types;
  Engine engine(types);
  engine.log().setSink({});
  engine.scenes().setBuildList({"Empty"});
  engine.scenes().setSource(&scenes);
  // From here the engine's scene loads, pauses and quits reach the store through the service,
  // which is what the rows below rely on.
  engine.addService<PrefsService>(std::move(owned));
  const fs::path copy = dir_ / "copy.sqlite3";

  // Raised before each write, so a value left in the file by an earlier row can't match the
  // current one.
  int value = 0;
  struct Row {
    const char* what;
    std::string key;
    std::function<void()> after;  // the safe point, if any
    bool inFile;
  };
  // Tank2 appears twice on purpose. Pausing puts 5 into the database file; the next row writes 6
  // and resumes, and the file must still say 5, which shows that resuming is not a safe point.
  const std::vector<Row> rows = {
      {"an ordinary write", "Tank1", {}, false},
      {"a checkpoint key", "Coins", [&] { EXPECT_TRUE(durableWithinTheBound(prefs)); }, true},
      {"another checkpoint key", "Gems", [&] { EXPECT_TRUE(durableWithinTheBound(prefs)); }, true},
      {"a scene load", "Tank1",
       [&] {
         engine.scenes().loadSceneNow("Empty");
         EXPECT_TRUE(durableWithinTheBound(prefs));
       },
       true},
      {"the application pausing", "Tank2", [&] { engine.applicationPaused(true); }, true},
      {"the application resuming", "Tank2", [&] { engine.applicationPaused(false); }, false},
      {"the application quitting", "Tank3", [&] { engine.applicationQuitting(); }, true},
      {"an explicit checkpoint", "LevelOpen", [&] { EXPECT_TRUE(prefs.checkpoint()); }, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    prefs.setInt(row.key, ++value);
    if (row.after) row.after();
    // Compares a yes or no with the expected one, so the rows that should not have reached the
    // file are checked as strictly as the others.
    EXPECT_EQ(mainFileValue(file_, copy, row.key) == value, row.inFile);
    EXPECT_EQ(prefs.getInt(row.key), value);
  }
  // A delete of a checkpoint key reaches the file as soon.
  prefs.deleteKey("Coins");
  EXPECT_TRUE(durableWithinTheBound(prefs));
  // The key was in the main file before, so -1 means the deletion itself has arrived there.
  EXPECT_EQ(mainFileValue(file_, copy, "Coins"), -1);
  EXPECT_TRUE(errors().empty());
}

TEST_F(PrefsTest, ATransactionCommitsItsWritesTogetherOrNotAtAll) {
  auto prefs = Prefs::open(file_, log_);
  prefs->setCheckpointKeys({"Coins"});
  prefs->setInt("Coins", 1);
  const fs::path copy = dir_ / "copy.sqlite3";

  // Committed, an inner transaction joining the outer one: both writes, and the checkpoint key
  // reaches the database file once the whole transaction has committed.
  const int result = prefs->transaction([&] {
    prefs->setInt("Coins", 2);
    prefs->transaction([&] { prefs->setInt("first_time", 1); });
    return 7;
  });
  EXPECT_EQ(result, 7);
  EXPECT_TRUE(durableWithinTheBound(*prefs));
  EXPECT_EQ(mainFileValue(file_, copy, "Coins"), 2);
  EXPECT_EQ(prefs->getInt("first_time"), 1);

  // Thrown from the inner one: nothing of the outer one stays either.
  EXPECT_THROW(prefs->transaction([&] {
    prefs->setInt("Coins", 3);
    // The exception crosses both levels. Coins = 3, written before the inner call, must be undone
    // along with Gems.
    prefs->transaction([&] {
      prefs->setInt("Gems", 5);
      throw std::runtime_error("refused");
    });
  }),
               std::runtime_error);
  EXPECT_EQ(prefs->getInt("Coins"), 2);
  EXPECT_FALSE(prefs->hasKey("Gems"));

  // The store goes on as before, inside and outside transactions.
  prefs->transaction([&] { prefs->setInt("Gems", 6); });
  prefs->setInt("Tank1", 2);
  // A second store on the same file while the first is still open: it can see committed writes
  // only, so a transaction left open would show up here.
  auto again = Prefs::open(file_, log_);
  EXPECT_EQ(again->getInt("Gems"), 6);
  EXPECT_EQ(again->getInt("Tank1"), 2);
  // GoogleTest evaluates the streamed text only on failure, so front() isn't called on an empty
  // list.
  EXPECT_TRUE(errors().empty()) << errors().front();
}

// One game per data folder, across processes: a child holds the lock while the test tries.
TEST_F(PrefsTest, TheDataFolderLockIsHeldByOneProcessAtATime) {
  // One pipe carries the child's result. The other carries no data: closing its write end is the
  // signal for the child to leave.
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(release[1]);  // so the parent's close ends the read below
    std::string error;
    auto lock = FolderLock::acquire(dir_, error);
    const char byte = lock ? 'y' : 'n';
    [[maybe_unused]] ssize_t n = write(ready[1], &byte, 1);
    char wait;
    n = read(release[0], &wait, 1);  // until the parent closes its end
    // Exits without releasing the lock in code, so the test covers a lock that ends with its
    // process.
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'y');

  std::string error;
  EXPECT_FALSE(FolderLock::acquire(dir_, error));
  // The message has to name the process holding the folder, which here is the child's id.
  EXPECT_NE(error.find("in use by process " + std::to_string(child)), std::string::npos) << error;
  // Another folder is not affected.
  const fs::path other = dir_ / "other";
  fs::create_directories(other);
  EXPECT_TRUE(FolderLock::acquire(other, error)) << error;

  // The last open write end, as the child closed its own copy, so the child's read returns and it
  // exits.
  close(release[1]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Gone with its process: the folder can be locked again at once.
  EXPECT_TRUE(FolderLock::acquire(dir_, error)) << error;
  close(ready[0]);
  close(ready[1]);
  close(release[0]);
}

// The main thread never waits for the disk on a currency write, and yet each one is in the
// database file within the bound, write after write, while ordinary writes go on around them.
TEST_F(PrefsTest, EveryCheckpointKeyWriteIsInTheDatabaseFileWithinTheBound) {
  auto prefs = Prefs::open(file_, log_);
  prefs->setCheckpointKeys({"Coins"});
  const fs::path copy = dir_ / "copy.sqlite3";
  for (int i = 1; i <= 20; ++i) {
    SCOPED_TRACE(i);
    prefs->setInt("Coins", i);
    prefs->setInt("Tank1", i);  // an ordinary write right behind it
    ASSERT_TRUE(durableWithinTheBound(*prefs));
    EXPECT_EQ(mainFileValue(file_, copy, "Coins"), i);
  }
  // A burst of writes: the last of them is covered too.
  for (int i = 0; i < 200; ++i)
    prefs->setInt("Coins", 1000 + i);
  ASSERT_TRUE(durableWithinTheBound(*prefs));
  // The burst runs from 1000 to 1000 + 199, so 1199 is the last value written.
  EXPECT_EQ(mainFileValue(file_, copy, "Coins"), 1199);
  EXPECT_TRUE(errors().empty());
}

// Killed the moment a currency write returned, before its checkpoint can have run: the write is
// there at the next start.
TEST_F(PrefsTest, ACurrencyWriteSurvivesAKillRightAfterIt) {
  // Rounds share one file, so the balance grows from round to round and a write lost in an early
  // round would still show in a later one.
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeFds[0]);
      try {
        Log quiet;
        quiet.setSink({});
        auto prefs = Prefs::open(file_, quiet);
        prefs->setCheckpointKeys({"Coins"});
        // Adds to what the previous rounds left, and is reported only after the call has returned.
        prefs->setInt("Coins", prefs->getInt("Coins") + 10);
        const char done = 1;
        if (write(pipeFds[1], &done, 1) != 1) _exit(2);
        prefs->setInt("Coins", prefs->getInt("Coins") + 1);  // may or may not land
        for (;;)
          pause();
      } catch (...) {
        _exit(3);
      }
    }
    close(pipeFds[1]);
    char done = 0;
    // Kept in a flag and asserted later, so a child that failed to report is still killed and
    // reaped first.
    const bool reported = read(pipeFds[0], &done, 1) == 1;
    kill(child, SIGKILL);
    close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(reported);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    // Closed at the end of the round, before the next fork: an SQLite connection must not be
    // carried into a child process.
    auto prefs = Prefs::open(file_, log_);
    const int coins = prefs->getInt("Coins");
    // Every earlier round's writes stayed; this round's first write is there.
    EXPECT_GE(coins, 10 * (round + 1));
    // A round adds 10 for certain and 1 perhaps. After the first round the balance is 10 or 11,
    // after the fifth it lies between 50 and 55.
    EXPECT_LE(coins, 11 * (round + 1));
  }
  EXPECT_TRUE(errors().empty());
}

TEST_F(PrefsTest, CheckpointInMemoryDoesNothing) {
  auto prefs = Prefs::openInMemory(log_);
  prefs->setCheckpointKeys({"Coins"});
  prefs->setInt("Coins", 3);
  // With no file behind the store there is nothing to flush, and that counts as success.
  EXPECT_TRUE(prefs->checkpoint());
  EXPECT_EQ(prefs->getInt("Coins"), 3);
  EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace platform
