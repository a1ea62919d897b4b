#pragma once

#include <cstdint>

#include <glm/mat4x4.hpp>

#include "platform/assets/sprite.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace platform {

/// What the window's renderer keeps of a renderer between drawn frames (not scene data):
/// whether it has settled, and where its pieces are in the merged settled geometry and the
/// static shadow map drawn from it.
struct ShadowCasterState {
  /// Fingerprint of what placed the renderer when it was last drawn.
  std::uint64_t pose = 0;
  /// Drawn frames since that changed (counting stops at the settling time).
  std::uint32_t stillFrames = 0;
  /// The merged geometry's building it is in (0: none).
  std::uint64_t staticGeneration = 0;
  /// Its first piece in that building, and how many it has.
  std::uint32_t firstPiece = 0, pieces = 0;
  /// Frames in a row it was drawn otherwise than merged (counting stops at the adopting time).
  std::uint32_t looseFrames = 0;
  bool unmatched = false;
  bool seen = false;
};

/// The primitive shapes a MeshRenderer draws.
enum class PrimitiveShape { Box, Sphere, Capsule, Cylinder, Plane };

/// Draws a primitive shape at its object's transform, shaded by the scene's
/// directional light. The shape spans `size` (local units, before the
/// object's scale) around `center`: a box of that size; a sphere (ellipsoid)
/// of those diameters; a capsule or cylinder standing along y, `size.x` wide
/// and `size.y` tall (a capsule's end caps stay round: its radius is half the
/// smaller of size.x and size.z); a plane in x-z facing +y.
class MeshRenderer : public Component {
 public:
  /// What is drawn.
  PrimitiveShape shape = PrimitiveShape::Box;
  /// Local size of the shape.
  Vec3 size{1.0f};
  /// Local offset of the shape's centre from the object's origin.
  Vec3 center{0.0f};
  /// RGBA 0..1; multiplies the sprite when there is one.
  Vec4 color{1.0f};
  /// Optional texture wrapped over every face (absent: plain colour).
  Ref<Sprite> sprite;
  /// Offset added to the texture coordinates (u, v; the third value is unused), so
  /// a texture can scroll; the texture repeats beyond 0..1.
  Vec3 textureOffset{0.0f};

  /// Game time (seconds) until which a hit flash shows: the shape is drawn brightened
  /// toward white, fading over kHitFlashSeconds. Set by flashHit; not scene data.
  double flashUntil = -1.0;
  /// The window's shadow record of this shape; not scene data.
  ShadowCasterState shadow;

  /// Local-to-world matrix of the shape: the object's transform, then center and size.
  glm::mat4 shapeMatrix() const;
  /// The colour drawn at game time `now`: `color`, lit up by a hit flash still running.
  Vec4 drawnColor(double now) const;

  /// Registers shape ("Box", "Sphere", "Capsule", "Cylinder", "Plane"), size, center, color,
  /// sprite and textureOffset.
  static void describe(TypeInfo<MeshRenderer>& t);
};

/// The scene's directional light: light travels along its object's forward
/// axis. The first active and enabled one lights the scene; without one a
/// default light falls from above and in front.
class Light : public Component {
 public:
  /// RGB 0..1 of the light.
  Vec4 color{1.0f, 0.96f, 0.9f, 1.0f};
  /// Multiplies the diffuse term.
  float intensity = 1.0f;
  /// RGB 0..1 added to every lit surface regardless of its facing.
  Vec4 ambientColor{0.38f, 0.4f, 0.45f, 1.0f};

  /// Registers color, intensity and ambientColor.
  static void describe(TypeInfo<Light>& t);
};

/// World-space lighting for one frame.
struct LightingSetup {
  /// Unit vector pointing from surfaces towards the light.
  Vec3 toLight{0.0f};
  Vec3 color{1.0f};
  Vec3 ambient{0.4f};
};

/// Seconds a hit flash lasts.
inline constexpr float kHitFlashSeconds = 0.15f;
/// Flashes every MeshRenderer and ModelRenderer of `object` and its children from game time
/// `now`.
void flashHit(SceneObject& object, double now);

/// How far toward white a hit flash set until `flashUntil` lights a look at game time `now`:
/// 0.8 as it starts, fading to 0 over kHitFlashSeconds.
float hitFlashShare(double flashUntil, double now);
/// `color` as a renderer draws it at game time `now`: mixed toward white while a hit flash
/// set until `flashUntil` lasts (hitFlashShare).
Vec4 flashedColor(const Vec4& color, double flashUntil, double now);

/// The world matrix of a renderer's object (position, rotation, lossy scale); the identity
/// for a renderer not attached to an object.
glm::mat4 objectMatrix(const Component& renderer);

class Engine;
/// The lighting the scene's first active Light gives, or the default.
LightingSetup sceneLighting(const Engine& engine);

/// Registers "Camera", "MeshRenderer", "Light" and "ModelRenderer".
void registerRenderTypes(TypeRegistry& registry);

}  // namespace platform
