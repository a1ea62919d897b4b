/*
 * Reads files from the data folder and turns images into textures and sprites held by the engine.
 * Paths and addresses are resolved by the DataFolder before a file is opened, and failures come
 * back as an empty result with a text in `error`. Requests only queue up until beginFrame answers
 * them. Textures are looked up under their name in the folder before decoding, so sprites cut from
 * one file share its texture. installAssets makes makeSprite the engine's way of building sprites
 * from JSON.
 */
#include "platform/assets/assets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/assets/png_file.h"
#include "platform/scene/engine.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

// Reads an already resolved file whole; `shown` is how messages name it.
std::optional<std::string> readResolved(const fs::path& file, const std::string& shown,
                                        std::string& error) {
  // The size limit is passed along here, before a buffer of the file's size is allocated.
  auto opened = DataFolder::openResolved(file, shown, kMaxDataFileBytes, error);
  if (!opened) return std::nullopt;
  std::string content(static_cast<std::size_t>(opened->size()), '\0');
  const long long n = opened->readAt(content.data(), content.size(), 0);
  if (n < 0) {
    error = "cannot read '" + shown + "': " + std::strerror(errno);
    return std::nullopt;
  }
  // The size was taken at opening, so a file that shrank since then gives fewer bytes. That is an
  // error, not a short result.
  if (static_cast<std::size_t>(n) != content.size()) {
    error = "cannot read '" + shown + "': the file ended early";
    return std::nullopt;
  }
  return content;
}

// Takes whole and fractional JSON numbers; on failure `out` keeps its value.
bool readNumber(const nlohmann::json& v, float& out) {
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  if (!std::isfinite(d)) return false;
  out = static_cast<float>(d);
  return true;
}

}  // namespace

Assets::Assets(Engine& engine, fs::path dataDir) : engine_(engine), folder_(std::move(dataDir)) {
  std::error_code ec;
  // A missing folder is only logged: the service still starts. The error_code form keeps the test
  // from throwing.
  if (!fs::is_directory(folder_.root(), ec))
    engine_.log().error("data folder '" + folder_.root().string() + "' is not a folder");
}

std::string Assets::dataPath() const {
  return packaged_ ? std::string(kPackageDataAddress) : folder_.root().string();
}

std::optional<std::string> Assets::readFile(std::string_view path, std::string& error) const {
  auto file = folder_.resolve(path, error);
  if (!file) return std::nullopt;
  return readResolved(*file, printableText(path), error);
}

std::shared_ptr<FileRequest> Assets::request(std::string_view address) {
  auto req = std::make_shared<FileRequest>(std::string(address));
  // The queue holds weak references, so the caller's pointer alone keeps a request alive, and
  // dropping it cancels the read.
  pending_.push_back(req);
  return req;
}

void Assets::beginFrame() {
  if (pending_.empty()) return;
  // The queue is taken out whole, so a request added while the batch is handled would wait for the
  // next frame. The clear is needed because a moved-from vector has no promised content.
  auto batch = std::move(pending_);
  pending_.clear();
  for (auto& weak : batch) {
    auto req = weak.lock();
    if (!req) continue;  // nobody waits for it any more
    std::string error;
    std::optional<std::string> content;
    // When the address does not resolve, `content` stays empty and the request ends with the
    // resolver's error.
    if (auto file = folder_.resolveAddress(req->address_, error))
      content = readResolved(*file, printableText(req->address_), error);
    if (content)
      req->content_ = std::move(*content);
    else
      req->error_ = error.empty() ? "request failed" : std::move(error);
    // Set last, when the content or the error is already in place.
    req->done_ = true;
  }
}

Texture* Assets::loadTexture(std::string_view path, std::string& error) {
  auto file = folder_.resolve(path, error);
  if (!file) return nullptr;
  // Named from the resolved file, not from the path as written, so two spellings that resolve to
  // one file find the same texture.
  const std::string name = file->lexically_relative(folder_.root()).generic_string();
  // The cast relies on the kind asked for: an asset found as AssetKind::Texture must be a Texture.
  if (auto* t = static_cast<Texture*>(engine_.findAsset(name, AssetKind::Texture))) return t;
  auto content = readResolved(*file, printableText(path), error);
  if (!content) return nullptr;
  const std::span<const std::uint8_t> bytes{reinterpret_cast<const std::uint8_t*>(content->data()),
                                            content->size()};
  // The format is the file's signature, whatever its name says.
  static constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // The length is tested first, as the comparison reads all eight signature bytes. Everything that
  // is not PNG goes to the JPEG decoder, which then reports files of other formats.
  const bool png = bytes.size() >= sizeof kPngSignature &&
                   std::equal(std::begin(kPngSignature), std::end(kPngSignature), bytes.begin());
  auto image = png ? decodePng(bytes, kMaxBitmapSide, error) : decodeJpeg(bytes, error);
  if (!image) {
    error = "'" + printableText(path) + "': " + error;
    return nullptr;
  }
  return &engine_.addAsset(std::make_unique<Texture>(name, std::move(*image)));
}

// There is no lookup by name as in loadTexture: each successful call adds a new texture and a new
// sprite.
Sprite* Assets::spriteFromJpeg(std::string name, std::span<const std::uint8_t> jpeg, Vec2 pivot,
                               float pixelsPerUnit, std::string& error) {
  auto image = decodeJpeg(jpeg, error);
  if (!image) return nullptr;
  auto texture = std::make_unique<Texture>(name, std::move(*image));
  auto sprite = Sprite::fromTexture(name, *texture, {0, 0, texture->width(), texture->height()},
                                    pivot, pixelsPerUnit, error);
  if (!sprite) return nullptr;
  // The texture is handed over only once the sprite exists, so a failure leaves nothing behind in
  // the engine. Moving the unique_ptr does not move the texture itself, so references to it stay
  // valid.
  engine_.addAsset(std::move(texture));
  return &engine_.addAsset(std::move(sprite));
}

std::unique_ptr<Sprite> makeSprite(Assets& assets, const std::string& name,
                                   const nlohmann::json& desc, std::string& error) {
  if (!desc.is_object()) {
    error = "a sprite is described by an object";
    return nullptr;
  }
  // Unknown keys are refused, so a misspelt "pivto" gives an error instead of a silent default.
  for (const auto& [key, value] : desc.items())
    if (key != "texture" && key != "rect" && key != "pivot" && key != "pixelsPerUnit" &&
        key != "color" && key != "border") {
      error = "unknown sprite key '" + key + "'";
      return nullptr;
    }
  const bool hasTexture = desc.contains("texture");
  // The two forms exclude each other: a colour stands alone, and the other keys only make sense
  // with a texture.
  if (desc.contains("color")) {
    if (hasTexture || desc.contains("rect") || desc.contains("pivot") ||
        desc.contains("pixelsPerUnit") || desc.contains("border")) {
      error = "a plain-colour sprite takes only 'color'";
      return nullptr;
    }
    const auto& c = desc["color"];
    // Alpha starts at 1, so [1, 0, 0] gives opaque red.
    Vec4 color(1.0f);
    bool ok = c.is_array() && (c.size() == 3 || c.size() == 4);
    // `ok` in the condition stops at the first bad entry; with a wrong type or length the loop
    // does not run at all.
    for (std::size_t i = 0; ok && i < c.size(); ++i)
      ok = readNumber(c[i], color[static_cast<int>(i)]) && color[static_cast<int>(i)] >= 0.0f &&
           color[static_cast<int>(i)] <= 1.0f;
    if (!ok) {
      error = "'color' must be [r, g, b] or [r, g, b, a] with each in 0..1";
      return nullptr;
    }
    return Sprite::plainColor(name, color);
  }
  if (!hasTexture) {
    error = "a sprite needs 'texture' or 'color'";
    return nullptr;
  }
  if (!desc["texture"].is_string()) {
    error = "'texture' must be a path in the data folder";
    return nullptr;
  }
  // From here on the texture is in the engine, and it stays there even if a later key is refused.
  Texture* texture = assets.loadTexture(desc["texture"].get<std::string>(), error);
  if (!texture) {
    error = "'texture': " + error;
    return nullptr;
  }
  PixelRect rect{0, 0, texture->width(), texture->height()};
  if (desc.contains("rect")) {
    const auto& r = desc["rect"];
    bool ok = r.is_array() && r.size() == 4;
    int v[4] = {0, 0, 0, 0};
    for (std::size_t i = 0; ok && i < 4; ++i) {
      // The type is tested before the value is read, since reading a number from a string would
      // throw. 3.0 is refused too, being a fractional type in JSON. The range is checked in 64
      // bits, before the narrowing to int.
      ok = r[i].is_number_integer() && r[i].get<std::int64_t>() >= 0 &&
           r[i].get<std::int64_t>() <= kMaxBitmapSide;
      if (ok) v[i] = static_cast<int>(r[i].get<std::int64_t>());
    }
    if (!ok) {
      error = "'rect' must be [x, y, width, height] in whole pixels";
      return nullptr;
    }
    rect = {v[0], v[1], v[2], v[3]};
  }
  // The pivot defaults to the middle; a given one must be two finite numbers, with no range
  // enforced here.
  Vec2 pivot(0.5f, 0.5f);
  if (desc.contains("pivot")) {
    const auto& p = desc["pivot"];
    if (!p.is_array() || p.size() != 2 || !readNumber(p[0], pivot.x) ||
        !readNumber(p[1], pivot.y)) {
      error = "'pivot' must be [x, y]";
      return nullptr;
    }
  }
  float pixelsPerUnit = 100.0f;
  if (desc.contains("pixelsPerUnit") &&
      (!readNumber(desc["pixelsPerUnit"], pixelsPerUnit) || pixelsPerUnit <= 0.0f)) {
    error = "'pixelsPerUnit' must be a positive number";
    return nullptr;
  }
  // The checks above do not compare the rect with the texture's size; a refusal from here is
  // reported under 'rect'.
  auto sprite = Sprite::fromTexture(name, *texture, rect, pivot, pixelsPerUnit, error);
  if (!sprite) {
    error = "'rect': " + error;
    return nullptr;
  }
  if (desc.contains("border")) {
    const auto& b = desc["border"];
    Vec4 border(0.0f);
    bool ok = b.is_array() && b.size() == 4;
    for (std::size_t i = 0; ok && i < 4; ++i)
      ok = readNumber(b[i], border[static_cast<int>(i)]);
    // Checked after the sprite is built, because setBorder judges the border against the sprite's
    // own rect.
    if (!ok || !sprite->setBorder(border)) {
      error = "'border' must be [left, bottom, right, top] in texture pixels, within the rect";
      return nullptr;
    }
  }
  return sprite;
}

Assets& installAssets(Engine& engine, fs::path dataDir) {
  Assets& assets = engine.addService<Assets>(engine, std::move(dataDir));
  // The factory captures the service by reference, so it must not be called once the service is
  // destroyed.
  engine.setAssetFactory(AssetKind::Sprite,
                         [&assets](Engine&, const std::string& name, const nlohmann::json& desc,
                                   std::string& error) -> std::unique_ptr<Asset> {
                           return makeSprite(assets, name, desc, error);
                         });
  return assets;
}

}  // namespace platform
