#pragma once

#include <memory>
#include <optional>

#include "platform/core/errors.h"
#include "platform/prefs/folder_lock.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/engine.h"

namespace platform {

/// The preference store as an engine service, so components reach the one store of the
/// process through their engine: `prefsOf(engine())`. The engine owns it; it closes when the
/// engine goes, before the engine's log (which the store writes to).
///
/// The service gives the store its safe points: a checkpoint by the store's worker at every
/// scene load (as the old scene goes; the load does not wait for the disk) and a full one,
/// waited for, when the application pauses or quits.
///
/// It also keeps the data folder's lock (FolderLock) when the store was opened under one: the
/// lock is released only after the store has closed.
class PrefsService : public Service {
 public:
  explicit PrefsService(std::unique_ptr<Prefs> prefs, std::optional<FolderLock> lock = {})
      : lock_(std::move(lock)), prefs_(std::move(prefs)) {}
  /// The store.
  Prefs& prefs() const { return *prefs_; }

  void sceneUnloading() override { prefs_->checkpointSoon(); }
  void applicationPaused(bool paused) override {
    if (paused) prefs_->checkpoint();
  }
  void applicationQuitting() override { prefs_->checkpoint(); }

 private:
  // Declared first, so it is released after the store closes.
  std::optional<FolderLock> lock_;
  std::unique_ptr<Prefs> prefs_;
};

/// Hands `prefs` (opened with `engine.log()`) and the lock of its data folder, if any, to the
/// engine and returns the store. Throws PlatformError for a null store or when the engine has
/// one already.
inline Prefs& installPrefs(Engine& engine, std::unique_ptr<Prefs> prefs,
                           std::optional<FolderLock> lock = {}) {
  if (!prefs) throw PlatformError("installPrefs: no preference store given");
  if (engine.service<PrefsService>())
    throw PlatformError("installPrefs: the engine has a preference store already");
  return engine.addService<PrefsService>(std::move(prefs), std::move(lock)).prefs();
}

/// The engine's preference store, or null when none was installed.
inline Prefs* prefsOf(const Engine& engine) {
  auto* s = engine.service<PrefsService>();
  return s ? &s->prefs() : nullptr;
}

}  // namespace platform
