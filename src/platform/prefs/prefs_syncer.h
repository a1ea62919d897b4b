#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/core/log.h"

struct sqlite3;

namespace platform {

/// The preference store's worker: on a second connection to the store's file, on a thread of
/// its own, it runs the checkpoints that make committed writes survive a power cut, so the
/// main thread never waits for the disk outside its safe points.
///
/// request() is cheap and never blocks on the disk; the checkpoint it asks for starts at once
/// and copies every write committed before it into the database file, the write-ahead log
/// synced first and the database file after. One that cannot copy everything (a reader holds
/// an older snapshot, the file is busy) is tried again every millisecond until it can.
/// exclusive() keeps the worker's checkpoints out while the caller runs one of its own.
class PrefsSyncer {
 public:
  /// Opens the second connection (the file must already be a store in WAL mode) and starts
  /// the thread. Throws PrefsError, logged, when the file cannot be opened.
  PrefsSyncer(const std::filesystem::path& file, Log& log);
  /// Carries out a checkpoint still asked for, then stops the thread and closes.
  ~PrefsSyncer();
  PrefsSyncer(const PrefsSyncer&) = delete;
  PrefsSyncer& operator=(const PrefsSyncer&) = delete;

  /// Asks for a checkpoint of everything committed so far.
  void request();
  /// Held while the caller checkpoints on its own connection: no checkpoint of the worker
  /// runs meanwhile (SQLite runs one at a time per file and refuses a second at once).
  std::unique_lock<std::mutex> exclusive() { return std::unique_lock<std::mutex>(checkpoint_); }
  /// True when every checkpoint asked for has finished whole (every frame of the log it found
  /// copied into the synced database file).
  bool caughtUp() const;

 private:
  void run();
  // One passive checkpoint; true when it copied every frame of the log.
  bool checkpointOnce();

  std::filesystem::path file_;
  Log& log_;
  sqlite3* db_ = nullptr;
  std::mutex checkpoint_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool pending_ = false;
  bool stop_ = false;
  bool failing_ = false;     // the last attempt failed with an error (logged once per run of them)
  unsigned long asked_ = 0;  // requests so far
  unsigned long done_ = 0;   // requests covered by a whole checkpoint
  std::thread thread_;
};

}  // namespace platform
