/*
 * Installs the real services on engines with scratch data folders, then checks which preference
 * keys are checkpointed and that one folder serves one engine at a time. In both tests an inner
 * block holds the engines, so they are gone before the folder is deleted.
 */
#include "app/app_setup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/prefs/prefs_service.h"
#include "platform/scene/engine.h"

namespace {

namespace fs = std::filesystem;

// The currency balances are the keys whose writes reach the database file at once.
TEST(AppSetup, TheStoreCheckpointsEveryCurrencyWrite) {
  // The process id keeps test processes running at the same time out of each other's folders.
  const fs::path dataDir =
      fs::temp_directory_path() / ("robocity-app-setup-" + std::to_string(::getpid()));
  {
    app::AppOptions options;
    options.dataDir = dataDir;
    options.assetsDir = fs::path(std::getenv("ROBOCITY_SOURCE_DIR")) / "assets";
    platform::TypeRegistry types;
    platform::Engine engine(types);
    engine.log().setSink({});
    std::string error;
    ASSERT_TRUE(app::installServices(engine, options, app::ServiceUse::Play, error)) << error;
    const platform::Prefs& prefs = *platform::prefsOf(engine);
    for (const char* key : {"Coins", "Diamonds", "Gems", "Cash"})
      EXPECT_TRUE(prefs.isCheckpointKey(key)) << key;
    // Progress and setup keys stand for the rest: a write to them is not a checkpoint.
    for (const char* key : {"Tank1", "LevelOpen", "first_time", "GameId"})
      EXPECT_FALSE(prefs.isCheckpointKey(key)) << key;
  }
  // With an `error_code`, a failed removal does not throw and so cannot fail the test.
  std::error_code ec;
  fs::remove_all(dataDir, ec);
}

// A second game on the same data folder stops before its store opens and names the holder.
TEST(AppSetup, ASecondGameOnOneDataFolderIsRefused) {
  const fs::path dataDir =
      fs::temp_directory_path() / ("robocity-app-lock-" + std::to_string(::getpid()));
  {
    app::AppOptions options;
    options.dataDir = dataDir;
    options.assetsDir = fs::path(std::getenv("ROBOCITY_SOURCE_DIR")) / "assets";
    platform::TypeRegistry types;
    // Both engines stay alive to the end of the block, so the first still holds the folder when
    // the second asks for it.
    platform::Engine first(types), second(types);
    first.log().setSink({});
    second.log().setSink({});
    std::string error;
    ASSERT_TRUE(app::installServices(first, options, app::ServiceUse::Play, error)) << error;
    EXPECT_FALSE(app::installServices(second, options, app::ServiceUse::Play, error));
    // Both engines live in this process, so the holder named in the message is the test's own id.
    EXPECT_NE(error.find("is in use by process " + std::to_string(::getpid())), std::string::npos)
        << error;
    // The refused install must leave the second engine without a preference store.
    EXPECT_EQ(platform::prefsOf(second), nullptr);
  }
  std::error_code ec;
  fs::remove_all(dataDir, ec);
}

}  // namespace
