#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/ref.h"
#include "platform/scene/sequence.h"

namespace platform {
class Engine;
class SceneObject;
class Sprite;
}  // namespace platform

namespace game {

// The files the consent and privacy screens read from the read-only data folder,
// under the prefix stored in "GameId": where they are, how an image of them is
// loaded into a panel and how the privacy text is deciphered.
//
// The stored identifier is outside text (anything may sit in the store), so a
// path built from it is checked before use: an identifier with a ".." part, an
// absolute one, one with control characters, or one that reaches a symlink out
// of the folder is refused with an error line, and the file counts as missing.
class ConsentFiles {
 public:
  static constexpr std::string_view ConsentS1 = "ConsentS1.jpg";
  static constexpr std::string_view ConsentS2 = "ConsentS2.jpg";
  static constexpr std::string_view UserSplash = "UserSplash.jpg";
  static constexpr std::string_view UserContent = "UserContent.txt";
  // Prefix of image addresses off Android.
  static constexpr std::string_view kFilePrefix = "file:///";
  // Texture pixels per world unit of the sprites made from the loaded images.
  static constexpr float kPixelsPerUnit = 128.0f;

  // The data folder as the game builds paths from it (its address inside the
  // package on Android), "/", the stored identifier and `fileName`, with nothing
  // between the last two. Nullopt, with an error line naming `owner`, when the
  // identifier is refused or there is no data folder.
  static std::optional<std::string> path(platform::Engine& engine, std::string_view owner,
                                         std::string_view fileName);
  // The address an image is requested by: path() with "file:///" in front, except
  // on Android, where the path is already an address. "" when path() refuses.
  static std::string imageAddress(platform::Engine& engine, std::string_view owner,
                                  std::string_view fileName);

  // Called when an image load ends: the sprite made, or null when the load failed.
  using ImageDone = std::function<void(platform::Sprite*)>;
  // The image load, a sequence of `owner`'s: requests `address`, waits for it, and
  // on success gives the target's image component (enabled) a sprite of the whole
  // image, pivot at the centre, kPixelsPerUnit. A failed request prints
  // "filenotfound" and the error text; an empty address (a refused path) and an
  // image that does not decode fail the same way, with an error line. The target
  // keeps its scene content on any failure.
  static platform::Sequence loadImage(platform::Engine& engine, std::string address,
                                      platform::Ref<platform::SceneObject> target,
                                      ImageDone done = {});

  // Called with the deciphered privacy text ("" when it does not decipher).
  using TextDone = std::function<void(std::string)>;
  // The privacy text by address (Android), a sequence of `owner`'s: requests
  // `address` and waits; a failed request prints "filenotfound" and the error text
  // and calls nothing, else `done` gets the deciphered text. An empty address (a
  // refused path) fails the same way.
  static platform::Sequence requestPrivacyText(platform::Engine& engine, std::string owner,
                                               std::string address, TextDone done);
  // The privacy text read at once from `path` (off Android) and deciphered; nullopt
  // after printing "filenotfound" and the reason when it cannot be read (an empty
  // path is a refused one).
  static std::optional<std::string> readPrivacyText(platform::Engine& engine,
                                                    std::string_view owner,
                                                    const std::string& path);

  // The plain text of a privacy-text file's content, deciphered with the build's
  // pass phrase; "" with one error line naming `owner` and saying why when it does
  // not decode or decipher. The line never holds the pass phrase or any plain text.
  static std::string decipher(platform::Engine& engine, std::string_view owner,
                              std::string_view fileText);

  // Shows or hides an object the scene may not have set.
  static void show(const platform::Ref<platform::SceneObject>& object, bool on);
};

}  // namespace game
