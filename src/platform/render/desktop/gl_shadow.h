#pragma once

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/core/math.h"
#include "platform/render/desktop/gl_mesh_pass.h"
#include "platform/render/desktop/gl_settled.h"
#include "platform/render/mesh_renderer.h"

namespace platform {

struct RenderStats;
class PiecePalette;

/// The shadows of the scene's light over the player's surroundings: two orthographic boxes
/// of kShadowExtent by kShadowExtent world units across the light's direction, kShadowDepth
/// deep along it, one depth map each.
///
/// The settled casters (see SettledGeometry: the city's blocks, props and parked things) are
/// drawn into the static map, kStaticMapSize square, from the settled geometry's merged
/// buffers. Its box is centred on the view's focus moved in steps of kShadowSnap (a whole
/// number of texels), so its shadows stay where they are while the view moves; it is drawn
/// only when it is out of date: the box stepped, the light turned or the merged buffers were
/// built again. The moving casters are drawn into the moving map, kMovingMapSize square,
/// every frame; its box follows the focus without steps, so a caster moving with the view
/// (the player's body under its follow camera) keeps its place among the texels and its
/// shadow glides with it instead of stepping a texel at a time. The mesh pass reads both.
class ShadowMaps {
 public:
  static constexpr int kStaticMapSize = 2048;
  static constexpr int kMovingMapSize = 1024;
  static constexpr float kShadowExtent = 96.0f;
  static constexpr float kShadowDepth = 480.0f;
  static constexpr float kShadowSnap = 12.0f;

  /// Makes the maps. Throws PlatformError when the context cannot.
  ShadowMaps();
  ~ShadowMaps();
  ShadowMaps(const ShadowMaps&) = delete;
  ShadowMaps& operator=(const ShadowMaps&) = delete;

  /// Starts a frame: the light and the point the box is to centre on.
  void begin(const LightingSetup& light, const Vec3& focus);
  /// Draws what is out of date into the maps: the static one from `settled` (settled after
  /// this frame's pieces were added), the moving one from `palette` (built and uploaded from
  /// them); leaves the default framebuffer bound with a `width` by `height` viewport.
  void render(SettledGeometry& settled, const PiecePalette& palette, int width, int height,
              RenderStats& stats);
  /// What the mesh pass needs for this frame.
  const ShadowView& view() const { return view_; }
  /// Times the static map has been drawn.
  std::uint64_t staticDraws() const { return staticDraws_; }

 private:
  // A depth program: the merged buffers' or the palette's.
  struct Program {
    GLuint id = 0;
    GLint uLightViewProj = -1, uPalette = -1, uFirst = -1;
  };
  // Clears the map of `fbo`; true when there is something to draw, with the state set and
  // `program` bound.
  bool target(GLuint fbo, int size, const Program& program, const glm::mat4& viewProj, bool empty,
              RenderStats& stats);

  Program merged_, pieces_;
  GLuint staticFbo_ = 0, movingFbo_ = 0, staticTex_ = 0, movingTex_ = 0;
  ShadowView view_;
  glm::mat4 lightViewProj_{1.0f}, movingViewProj_{1.0f};
  Vec3 toLight_{0.0f};
  glm::ivec3 cell_{0};
  bool boxMoved_ = true;
  std::uint64_t staticDraws_ = 0, drawnGeneration_ = 0;
  bool movingDrawn_ = false;
};

}  // namespace platform
