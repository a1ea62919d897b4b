#pragma once

#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/core/math.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace platform {

class Engine;

/// A perspective camera. Every active and enabled camera draws the scene, in
/// order of `depth` (lower first; equal depths in scene order, the object
/// tagged "MainCamera" first among them). The first camera of a frame clears
/// the screen to its background colour; later ones clear only the depth
/// buffer unless `clearsColor` is set, so they draw over the earlier view.
///
/// The camera looks along its object's forward axis (+z), with +y up.
class Camera : public Component {
 public:
  /// Vertical field of view in degrees (kept within 1..179 when used).
  float fieldOfView = 60.0f;
  /// World units to the near clipping plane (at least 0.01 when used).
  float nearClipPlane = 0.3f;
  /// World units to the far clipping plane (beyond the near plane when used).
  float farClipPlane = 1000.0f;
  /// RGBA 0..1, the colour the view is cleared to.
  Vec4 backgroundColor{0.42f, 0.56f, 0.72f, 1.0f};
  /// Drawing order among cameras; higher draws later, over lower ones.
  float depth = 0.0f;
  /// Clears the colour even when it is not the first camera of the frame.
  bool clearsColor = false;
  /// RGBA 0..1 of the sky overhead: a camera that clears the colour draws a gradient from
  /// `backgroundColor` at the horizon up to it. Alpha 0: a plain background.
  Vec4 skyColor{0.0f};
  /// World units from the eye where distance fog starts and where it has taken a surface
  /// wholly to `backgroundColor` (the horizon's colour). fogEnd <= fogStart: no fog.
  float fogStart = 0.0f;
  float fogEnd = 0.0f;

  /// World-to-view matrix (right-handed view space for OpenGL: looks down -z).
  glm::mat4 viewMatrix() const;
  /// View-to-clip matrix for a viewport of `aspect` = width / height.
  glm::mat4 projectionMatrix(float aspect) const;

  /// Registers fieldOfView, nearClipPlane, farClipPlane, backgroundColor, depth, clearsColor,
  /// skyColor, fogStart and fogEnd.
  static void describe(TypeInfo<Camera>& t);
};

/// The cameras that draw this frame, in drawing order (see Camera).
std::vector<Camera*> drawingCameras(const Engine& engine);
/// The same into `out` (emptied first; a kept `out` allocates nothing once it has room).
void drawingCameras(const Engine& engine, std::vector<Camera*>& out);

}  // namespace platform
