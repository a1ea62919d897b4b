#pragma once

#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/reflect/type_info.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace platform {

/// Draws a model file at its object's transform. The model is looks only: colliders, masses
/// and positions are the object's own. The file is read when something first asks for it
/// (the window's renderer, a scene load's check) and only where the ModelFiles service is
/// installed: headless runs have none, so they read no model and decode no texture.
///
/// A model that cannot be read draws as a marker where the object stands.
class ModelRenderer : public Component {
 public:
  /// The model file, a path under the assets folder ("models/robot.glb").
  std::string model;
  /// RGBA 0..1 multiplying every material's base colour (a tint).
  Vec4 color{1.0f};
  /// Local offset of the model's origin from the object's origin.
  Vec3 center{0.0f};
  /// Local turn of the model (Euler angles in degrees), about its origin.
  Vec3 rotation{0.0f};
  /// Local scale of the model, before the object's.
  Vec3 scale{1.0f};

  /// Where the model stands.
  enum class State {
    NotLoaded,  ///< no file named, or models are not read in this run
    Loaded,     ///< drawn
    Failed,     ///< the file is missing or broken: a marker is drawn
  };

  /// The model drawn, read on the first call after `model` changed (shared with every other
  /// renderer of the same file). Null unless Loaded.
  const Model* loadedModel();
  /// The state after the last loadedModel().
  State state() const { return state_; }

  /// The local pose of every node of the loaded model: its rest pose until an animation
  /// writes it. Empty until loaded.
  std::vector<NodePose> pose;
  /// Rises each time an animation writes `pose` (the window's shadows tell a still model
  /// from an animated one by it); not scene data.
  std::uint32_t poseVersion = 0;
  /// The window's shadow record of this model; not scene data.
  ShadowCasterState shadow;

  /// Game time (seconds) until which a hit flash shows (see flashHit); not scene data.
  double flashUntil = -1.0;
  /// Opacity multiplying the tint's while the model stands between a follow camera and its
  /// target (1: not in the way); not scene data.
  float occlusionFade = 1.0f;
  /// The tint drawn at game time `now`: `color`, lit up by a hit flash still running, its
  /// opacity times `occlusionFade`.
  Vec4 drawnColor(double now) const;

  /// Local-to-world matrix of the model's origin: the object's transform, then center,
  /// rotation and scale.
  glm::mat4 modelMatrix() const;

  /// Registers model (a model file), color, center, rotation and scale.
  static void describe(TypeInfo<ModelRenderer>& t);

 private:
  Ref<Model> loaded_;
  std::string resolvedPath_;
  bool resolved_ = false;
  State state_ = State::NotLoaded;
};

}  // namespace platform
