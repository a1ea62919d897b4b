#pragma once

#include <string>

#include "platform/core/ref.h"

namespace platform {

/// Kinds of shared data a field can refer to by name.
enum class AssetKind { Sound, Sprite, Texture, Model, Other };

/// Base of shared data loaded once and referred to by fields: sound clips, sprites, models.
/// Assets live in the engine's asset table for the engine's lifetime.
class Asset : public Object {
 public:
  explicit Asset(std::string assetName) : name(std::move(assetName)) {}
  /// What kind of asset this is, for field type checks.
  virtual AssetKind assetKind() const = 0;
  /// Name the scenes use to refer to it.
  std::string name;
  /// Why a file the asset is made from is missing or broken, as its kind's asset check
  /// found (Engine::setAssetCheck); empty when it is fine. Such an asset stands in for
  /// what is missing (a clip is silent) so a game goes on without it.
  std::string assetError;
};

}  // namespace platform
