/*
 * Builds checked paths to consent files, loads images into panels and turns the encrypted privacy
 * text into plain text. A refused path travels on as an empty address, which the loaders treat as
 * a failed load, so callers need no separate check. Image and text requests are sequences that
 * wait for their data and then report through a callback, while the direct read returns its result
 * at once. Both text routes end in the same deciphering step, which takes its phrase from the
 * build constants.
 */
#include "consent/ConsentFiles.h"

#include "consent/AGameUtils.h"
#include "consent/PrivacyCipher.h"
#include "platform/app/application.h"
#include "platform/assets/assets.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/image.h"
#include "state/GamePrefs.h"
#include "state/PrefKeys.h"

namespace game {

namespace {

// What a load prints for a file whose path was refused (the refusal itself is an
// error line of its own).
constexpr std::string_view kRefused = "filenotfound: the stored GameId was refused";

// Without an application service this is false, so image addresses get the file prefix.
bool isAndroid(platform::Engine& engine) {
  auto* app = engine.service<platform::Application>();
  return app && app->isAndroid();
}

// Why the stored identifier may not be used for `fileName`, or "" when it may.
std::string refusal(const platform::Assets& assets, std::string_view id,
                    std::string_view fileName) {
  for (char c : id)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return "has control characters";
  if (!id.empty() && (id.front() == '/' || id.front() == '\\')) return "is an absolute path";
  std::size_t start = 0;
  // Walks the parts between slashes of either kind. For "a/../b" the parts start at 0 and 2, and
  // the second one is refused, while "a..b" is a single part and passes.
  while (start <= id.size()) {
    // When no separator is left, find_first_of returns npos; the minimum turns that into the end
    // of the text, and the next start then lies past it and ends the loop.
    const std::size_t end = std::min(id.find_first_of("/\\", start), id.size());
    if (id.substr(start, end - start) == "..") return "has a '..' part";
    start = end + 1;
  }
  std::string error;
  // The joined name is resolved, not the identifier alone, because the two are put together
  // without a separator and only the whole names a file.
  if (!assets.folder().resolve(std::string(id) + std::string(fileName), error))
    return "leads outside the data folder (" + error + ")";
  return {};
}

}  // namespace

std::optional<std::string> ConsentFiles::path(platform::Engine& engine, std::string_view owner,
                                              std::string_view fileName) {
  auto* assets = engine.service<platform::Assets>();
  if (!assets) {
    engine.log().error(std::string(owner) + ": there is no data folder to read " +
                       std::string(fileName) + " from");
    return std::nullopt;
  }
  const std::string id = prefs(engine).getString(keys::GameId);
  const std::string why = refusal(*assets, id, fileName);
  if (!why.empty()) {
    // The identifier may be refused for its control characters, so it is made printable before it
    // goes into the log line.
    engine.log().error(std::string(owner) + ": the stored GameId '" + platform::printableText(id) +
                       "' " + why + "; " + std::string(fileName) + " is not read");
    return std::nullopt;
  }
  // The identifier has to bring its own trailing slash to act as a folder: "kid7/" leads into a
  // folder kid7, while "kid7" becomes the start of the file name. An empty identifier gives the
  // file directly in the data folder.
  return assets->dataPath() + "/" + id + std::string(fileName);
}

std::string ConsentFiles::imageAddress(platform::Engine& engine, std::string_view owner,
                                       std::string_view fileName) {
  auto p = path(engine, owner, fileName);
  if (!p) return {};
  return isAndroid(engine) ? *p : std::string(kFilePrefix) + *p;
}

// Address, target and callback are taken by value because the sequence outlives the call that
// starts it; references to a caller's temporaries would dangle after the first wait. The engine is
// held by reference and must outlive the sequence.
platform::Sequence ConsentFiles::loadImage(platform::Engine& engine, std::string address,
                                           platform::Ref<platform::SceneObject> target,
                                           ImageDone done) {
  auto* assets = engine.service<platform::Assets>();
  if (address.empty() || !assets) {
    engine.log().info(kRefused);
    if (done) done(nullptr);
    co_return;
  }
  auto request = assets->request(address);
  co_await platform::waitFor(request);
  if (!request->error().empty()) {
    engine.log().info("filenotfound " + request->error());
    if (done) done(nullptr);
    co_return;
  }
  std::string error;
  // The pivot of 0.5 on both axes is the image's centre. At kPixelsPerUnit a 256-pixel-wide image
  // becomes 2 world units wide.
  platform::Sprite* sprite =
      assets->spriteFromJpeg(address, request->bytes(), {0.5f, 0.5f}, kPixelsPerUnit, error);
  if (!sprite) {
    engine.log().error(platform::printableText(address) + " does not decode as an image: " + error);
    if (done) done(nullptr);
    co_return;
  }
  // The target is looked up only after the wait. If it is unset or has no image component, the
  // load still counts as a success and the callback gets the sprite.
  if (platform::SceneObject* object = target.get())
    if (auto* image = object->getComponent<platform::Image>()) {
      image->setEnabled(true);
      image->sprite = sprite;
    }
  if (done) done(sprite);
}

platform::Sequence ConsentFiles::requestPrivacyText(platform::Engine& engine, std::string owner,
                                                    std::string address, TextDone done) {
  auto* assets = engine.service<platform::Assets>();
  if (address.empty() || !assets) {
    engine.log().info(kRefused);
    co_return;
  }
  auto request = assets->request(address);
  co_await platform::waitFor(request);
  if (!request->error().empty()) {
    engine.log().info("filenotfound " + request->error());
    co_return;
  }
  // The callback is called without a test, so unlike the one for images it must be set. It also
  // runs when deciphering fails, with an empty text.
  done(decipher(engine, owner, request->text()));
}

std::optional<std::string> ConsentFiles::readPrivacyText(platform::Engine& engine,
                                                         std::string_view owner,
                                                         const std::string& path) {
  auto* assets = engine.service<platform::Assets>();
  if (path.empty() || !assets) {
    engine.log().info(kRefused);
    return std::nullopt;
  }
  std::string error;
  auto content = assets->readFile(path, error);
  if (!content) {
    engine.log().info("filenotfound " + error);
    return std::nullopt;
  }
  // An empty string here means the file was read but did not decipher; nullopt is kept for a file
  // that could not be read.
  return decipher(engine, owner, *content);
}

std::string ConsentFiles::decipher(platform::Engine& engine, std::string_view owner,
                                   std::string_view fileText) {
  // This refers to the shared constants, so it holds only until AGameUtils::resetFlags() is
  // called. An empty phrase is caught first, so the log names the missing phrase and not a cipher
  // error.
  const std::string& phrase = AGameUtils::constants(engine).Cipher_Passwords;
  if (phrase.empty()) {
    engine.log().error(std::string(owner) +
                       ": the privacy text cannot be deciphered: the build has no pass phrase");
    return {};
  }
  std::string error;
  auto text = PrivacyCipher::open(fileText, phrase, error);
  if (!text) {
    engine.log().error(std::string(owner) + ": the privacy text cannot be deciphered: " + error);
    return {};
  }
  return std::move(*text);
}

void ConsentFiles::show(const platform::Ref<platform::SceneObject>& object, bool on) {
  // An unset reference gives null and is skipped, so callers can pass panels the scene left out.
  if (platform::SceneObject* o = object.get()) o->setActive(on);
}

}  // namespace game
