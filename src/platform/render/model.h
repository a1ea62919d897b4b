#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/assets/bitmap.h"
#include "platform/assets/texture_sampling.h"
#include "platform/core/asset.h"
#include "platform/core/math.h"
#include "platform/render/mesh.h"

namespace platform {

/// How a primitive's surface looks.
struct ModelMaterial {
  /// RGBA 0..1, multiplied with the texture (as display values, like every colour the
  /// renderer takes).
  Vec4 baseColor{1.0f};
  /// Index into Model::images, or -1 for none.
  int baseColorTexture = -1;
  /// How the base-colour texture is sampled (the file's sampler; trilinear without one).
  TextureSampling baseColorSampling;
  /// RGB 0..1 added after lighting: parts that glow.
  Vec3 emissive{0.0f};
  /// Drawn with alpha blending (glTF's BLEND mode); otherwise opaque.
  bool blend = false;
  /// Both sides show (no back-face culling).
  bool doubleSided = false;
};

/// Triangles of one material.
struct ModelPrimitive {
  MeshData mesh;
  /// Index into Model::materials, or -1 for a plain white material.
  int material = -1;
};

/// The local transform of a node: translation, rotation, scale, applied scale first.
struct NodePose {
  Vec3 translation{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 scale{1.0f};

  glm::mat4 matrix() const;
};

/// What a node does by itself, as its file says (glTF extras {"role": ...}).
enum class NodeRole {
  None,
  /// Rolls about its local x as the body moves forward (angle = distance / radius); a
  /// steering wheel also yaws about its local y with the body's turning.
  Wheel,
  /// Spins about one local axis (rotors, propellers).
  Rotor,
};

/// One node of a model's hierarchy. Nodes are stored parents before children.
struct ModelNode {
  std::string name;
  /// Index of the parent node, or -1 for a root.
  int parent = -1;
  /// The pose the file gives.
  NodePose rest;
  /// Primitives drawn at this node (indices into Model::primitives).
  std::vector<int> primitives;
  /// Half the height of the node's own primitives (its local y extent), 0 without any.
  float radius = 0.0f;
  /// What the node does by itself.
  NodeRole role = NodeRole::None;
  /// A wheel's rolling radius (its extras' "radius", else `radius`).
  float wheelRadius = 0.0f;
  /// A wheel that steers.
  bool steers = false;
  /// A rotor's axis: 0 x, 1 y, 2 z.
  int axis = 1;
};

/// How a channel's value goes from one key to the next.
enum class KeyInterpolation { Linear, Step };
/// What a channel animates.
enum class ChannelTarget { Translation, Rotation, Scale };

/// Keys of one property of one node.
struct AnimationChannel {
  int node = 0;
  ChannelTarget target = ChannelTarget::Translation;
  KeyInterpolation interpolation = KeyInterpolation::Linear;
  /// Key times in seconds, strictly increasing.
  std::vector<float> times;
  /// One value per key: xyz for translation and scale, a quaternion (x, y, z, w) for
  /// rotation.
  std::vector<Vec4> values;
};

/// A named animation: channels over a shared time line from 0 to `duration`.
struct AnimationClip {
  std::string name;
  float duration = 0.0f;
  std::vector<AnimationChannel> channels;
};

/// A model read from a file: primitives with materials and textures, a node hierarchy and
/// animation clips. Shared by every renderer that draws it (the engine's asset table holds
/// one per file).
class Model : public Asset {
 public:
  static constexpr AssetKind kAssetKind = AssetKind::Model;
  explicit Model(std::string name) : Asset(std::move(name)) {}
  AssetKind assetKind() const override { return kAssetKind; }

  std::vector<ModelPrimitive> primitives;
  std::vector<ModelMaterial> materials;
  /// Decoded images, RGBA8.
  std::vector<Bitmap> images;
  std::vector<ModelNode> nodes;
  std::vector<AnimationClip> clips;

  /// Takes the meshes, materials, images, nodes and clips of `other` (a model just read).
  void takeContent(Model&& other);

  /// The clip named `name`, or null.
  const AnimationClip* clip(std::string_view name) const;
  /// Index of the first node named `name`, or -1.
  int nodeIndex(std::string_view name) const;
  /// Triangles drawn for one copy of the model.
  std::size_t triangleCount() const;
  /// The rest pose of every node.
  std::vector<NodePose> restPose() const;
  /// The box (least, greatest corner) of every primitive at the rest pose, in the model's
  /// space; worked out on the first call.
  std::pair<Vec3, Vec3> restBounds() const;
  /// Node-to-model matrices for `pose` (one per node), into `out` (resized).
  void nodeMatrices(std::span<const NodePose> pose, std::vector<glm::mat4>& out) const;

 private:
  mutable std::optional<std::pair<Vec3, Vec3>> restBounds_;
};

}  // namespace platform
