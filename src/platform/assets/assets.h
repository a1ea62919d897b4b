#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/assets/bitmap.h"
#include "platform/assets/data_folder.h"
#include "platform/assets/sprite.h"
#include "platform/assets/texture.h"
#include "platform/core/async.h"
#include "platform/core/math.h"
#include "platform/scene/service.h"

namespace platform {

class Engine;

/// The data folder inside an assets folder (the one --assets names).
inline std::filesystem::path dataFolderOf(const std::filesystem::path& assetsDir) {
  return assetsDir / "data";
}

/// Largest file, in bytes, that reading whole or a request will load.
inline constexpr std::uintmax_t kMaxDataFileBytes = std::uintmax_t{64} << 20;

/// A request for a file of the data folder by address. It is carried out by the
/// Assets service at the start of a later frame, never inside the call, so a
/// sequence waits for it with `co_await waitFor(request)`.
class FileRequest : public AsyncOperation {
 public:
  /// A request not yet carried out (made by Assets::request).
  explicit FileRequest(std::string address) : address_(std::move(address)) {}

  /// True once the file has been read or the request has failed.
  bool isDone() const override { return done_; }
  /// The address as requested.
  const std::string& address() const { return address_; }
  /// Why the request failed; empty on success (and while not done).
  const std::string& error() const { return error_; }
  /// The file's content (empty while not done or after a failure).
  const std::string& text() const { return content_; }
  /// The file's content as bytes.
  std::span<const std::uint8_t> bytes() const {
    return {reinterpret_cast<const std::uint8_t*>(content_.data()), content_.size()};
  }

 private:
  friend class Assets;
  std::string address_;
  std::string error_;
  std::string content_;
  bool done_ = false;
};

/// The read-only data folder shipped with the game: reading files whole,
/// requests by address, textures and sprites. Every path or address is checked
/// to stay inside the folder.
///
/// On desktop `dataPath()` is the folder on disk and its files are addressed
/// "file:///" + absolute path. In package mode (the Android build) `dataPath()`
/// is kPackageDataAddress, the folder's address inside the app package, and
/// requests for addresses under it read the same folder on disk.
class Assets : public Service {
 public:
  /// Serves `dataDir` (made absolute and canonical); logs an error when it is
  /// not a folder, and every read then fails with its own message.
  Assets(Engine& engine, std::filesystem::path dataDir);

  /// The data folder as the game builds paths from it: the folder's absolute
  /// path on desktop, kPackageDataAddress in package mode. No trailing "/".
  std::string dataPath() const;
  /// Turns package mode (the Android build's view of the folder) on or off.
  void setPackaged(bool on) { packaged_ = on; }
  /// True in package mode.
  bool packaged() const { return packaged_; }
  /// The folder and its path checks.
  const DataFolder& folder() const { return folder_; }

  /// The whole content of a file: `path` relative to the data folder, or an
  /// absolute path inside it. Nullopt with `error` set when the path leaves the
  /// folder, the file is missing, unreadable or larger than kMaxDataFileBytes.
  std::optional<std::string> readFile(std::string_view path, std::string& error) const;

  /// Requests a file by address ("file:///absolute/path", or kPackageDataAddress
  /// followed by "/relative/path"). Always returns a request; it finishes at the
  /// start of the next frame with the content or an error.
  std::shared_ptr<FileRequest> request(std::string_view address);
  /// Requests made and not yet carried out.
  std::size_t pendingRequests() const { return pending_.size(); }

  /// The texture for a JPEG or PNG file of the folder (told apart by their signatures) (path as for
  /// readFile), decoded once and kept in the engine's asset table under its path relative to the
  /// folder. Null with `error` set when it cannot be read or decoded.
  Texture* loadTexture(std::string_view path, std::string& error);
  /// Decodes `jpeg` into a texture and a sprite covering all of it, both named
  /// `name` and kept in the engine's asset table. Null with `error` set when it
  /// does not decode or `pixelsPerUnit` is not positive.
  Sprite* spriteFromJpeg(std::string name, std::span<const std::uint8_t> jpeg, Vec2 pivot,
                         float pixelsPerUnit, std::string& error);

  /// Carries out the requests made before this frame.
  void beginFrame() override;

 private:
  Engine& engine_;
  DataFolder folder_;
  bool packaged_ = false;
  std::vector<std::weak_ptr<FileRequest>> pending_;
};

/// Builds a sprite from its description in a scene file:
///   {"texture": "path/in/data.jpg", "rect": [x, y, w, h], "pivot": [0.5, 0.5],
///    "pixelsPerUnit": 100}   (rect defaults to the whole texture, pivot to the
///                            centre, pixelsPerUnit to 100)
///   {"color": [r, g, b, a]}  (a plain-colour sprite; each 0..1, a defaults to 1)
/// Null with `error` naming the offending key when the description is wrong.
std::unique_ptr<Sprite> makeSprite(Assets& assets, const std::string& name,
                                   const nlohmann::json& desc, std::string& error);

/// Adds the Assets service for `dataDir` to `engine` and makes it the factory of
/// sprite assets described in scene files.
Assets& installAssets(Engine& engine, std::filesystem::path dataDir);

}  // namespace platform
