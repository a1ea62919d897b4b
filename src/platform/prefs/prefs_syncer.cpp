#include "platform/prefs/prefs_syncer.h"

#include <sqlite3.h>

#include <algorithm>
#include <string>

#include "platform/prefs/prefs.h"

namespace platform {

namespace {

// The first wait before a checkpoint that could not copy everything is tried again; it
// doubles up to the longest while the attempts keep failing, so a broken disk or a reader
// that holds on is not hammered.
constexpr std::chrono::milliseconds kFirstRetry{1};
constexpr std::chrono::milliseconds kLongestRetry{1000};

}  // namespace

PrefsSyncer::PrefsSyncer(const std::filesystem::path& file, Log& log) : file_(file), log_(log) {
  const int rc = sqlite3_open_v2(file_.string().c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) {
    const std::string text = "Prefs: cannot open " + file_.string() + " for its checkpoints: " +
                             (db_ ? sqlite3_errmsg(db_) : "out of memory");
    sqlite3_close_v2(db_);
    log_.error(text);
    throw PrefsError(text);
  }
  sqlite3_extended_result_codes(db_, 1);
  // A connection opens the write-ahead log on its first read; a checkpoint before that finds
  // no log and copies nothing.
  if (sqlite3_exec(db_, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) !=
      SQLITE_OK) {
    const std::string text =
        "Prefs: cannot read " + file_.string() + " for its checkpoints: " + sqlite3_errmsg(db_);
    sqlite3_close_v2(db_);
    log_.error(text);
    throw PrefsError(text);
  }
  // The store's own connection closes last and takes the log with it; this one leaves it.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  thread_ = std::thread([this] { run(); });
}

PrefsSyncer::~PrefsSyncer() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
  sqlite3_close_v2(db_);
}

void PrefsSyncer::request() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++asked_;
    pending_ = true;
  }
  wake_.notify_one();
}

bool PrefsSyncer::caughtUp() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return done_ == asked_;
}

void PrefsSyncer::run() {
  std::chrono::milliseconds retry = kFirstRetry;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return pending_ || stop_; });
    if (!pending_) return;  // stopping, nothing asked for
    pending_ = false;
    const unsigned long covers = asked_;  // every request before this checkpoint starts
    lock.unlock();
    bool whole = false;
    {
      std::lock_guard<std::mutex> alone(checkpoint_);
      whole = checkpointOnce();
    }
    lock.lock();
    if (whole) {
      done_ = covers;
      retry = kFirstRetry;
      continue;
    }
    // Not everything copied. Stopping: the store's own connection checkpoints what is left as
    // it closes. Otherwise again after a pause, a longer one each time it fails.
    if (stop_) return;
    pending_ = true;
    wake_.wait_for(lock, retry, [this] { return stop_; });
    retry = std::min(retry * 2, kLongestRetry);
  }
}

bool PrefsSyncer::checkpointOnce() {
  int logFrames = 0;
  int copied = 0;
  const int rc =
      sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
  // Busy: another checkpoint of the file (a second process) runs; simply again later.
  if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY) {
    if (!failing_)
      log_.error("Prefs: cannot checkpoint " + file_.string() + ": " + sqlite3_errmsg(db_) +
                 " (the writes stay in its write-ahead log; trying again)");
    failing_ = true;
    return false;
  }
  if (rc != SQLITE_OK) return false;
  if (failing_) log_.info("Prefs: checkpoints of " + file_.string() + " work again");
  failing_ = false;
  // A log of -1 frames: no log opened, nothing checkpointed.
  return logFrames >= 0 && copied >= logFrames;
}

}  // namespace platform
