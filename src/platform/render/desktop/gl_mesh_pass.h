#pragma once

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstddef>
#include <span>

#include <glm/mat4x4.hpp>

#include "platform/core/math.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"

namespace platform {

struct RenderStats;
class PiecePalette;
class SettledGeometry;

/// What the mesh pass reads to darken what the light does not reach (see ShadowMaps).
struct ShadowView {
  /// World to the static map's texture space (x, y in 0..1 across its box, z the depth).
  glm::mat4 lightViewProj{1.0f};
  /// World to the moving map's texture space (its box follows the view without steps).
  glm::mat4 movingViewProj{1.0f};
  /// One texel of the moving map in its texture space.
  float movingTexel = 0.0f;
  /// Depth textures: the settled casters' map and the moving casters' map.
  GLuint staticMap = 0, movingMap = 0;
  /// World units a receiving point is pushed along its normal before it is looked up.
  float normalOffset = 0.0f;
  /// Off: everything is lit.
  bool on = false;
};

/// A mesh in GPU buffers, with its vertex layout set up for the mesh pass: `count` indices
/// from index `first` of its buffers (several meshes may share one set of buffers: a model's
/// parts, each vertex with its part's number).
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  /// The vertices' part numbers (0: none, every vertex is part 0).
  GLuint parts = 0;
  GLsizei first = 0;
  /// Indices drawn.
  GLsizei count = 0;
};

/// Uploads `m` (positions, normals, texture coordinates; 32-bit indices) and, when given, the
/// part number of each vertex.
GpuMesh uploadMesh(const MeshData& m, std::span<const float> partOfVertex = {});
/// Frees what uploadMesh made.
void releaseMesh(GpuMesh& g);

/// How one copy of a mesh is drawn.
struct MeshInstance {
  /// Local-to-world matrix.
  glm::mat4 model{1.0f};
  /// RGBA 0..1 multiplying the texture.
  Vec4 color{1.0f};
  /// RGB 0..1 added after lighting.
  Vec3 emissive{0.0f};
  /// Added to the texture coordinates.
  Vec2 uvOffset{0.0f};
};

/// Distance fog of a view: surfaces fade to `color` from `range.x` to `range.y` metres from
/// `eye` (none when y <= x).
struct ViewFog {
  Vec3 eye{0.0f};
  Vec3 color{0.0f};
  Vec2 range{0.0f};
};

/// The 3D pass: every mesh of a camera's view, lit by the scene's light: the merged buffers
/// of what stands still (SettledGeometry), then the rest from the frame's palette
/// (PiecePalette): one instanced call per batch, opaque first, blended after, so repeated
/// pieces (props, the parts of a model, the copies of a model) cost one call per kind, not
/// one per copy or part.
///
/// Vertex layout (attribute locations): 0 position, 1 normal, 2 texture coordinate, 3 the
/// vertex's part number; what places and colours it is its part's slot in the palette
/// (texture unit PiecePalette::kUnit). A merged buffer's vertices are in world space and
/// carry 4 the colour and 5 the emissive colour: they are drawn by a program of their own (the
/// same shader but for that), which reads no palette.
class MeshPass {
 public:
  /// Compiles the programs. Throws PlatformError when it does not compile or link.
  MeshPass();
  ~MeshPass();
  MeshPass(const MeshPass&) = delete;
  MeshPass& operator=(const MeshPass&) = delete;

  /// Starts a camera's view: its view-projection matrix, the scene's lighting, the view's
  /// fog and the light's shadow maps (bound to texture units 1 and 2).
  void begin(const glm::mat4& viewProjection, const LightingSetup& light, const ViewFog& fog,
             const ShadowView& shadow);
  /// Draws the view: the merged pieces inside it, then the palette's batches.
  void draw(SettledGeometry& settled, const PiecePalette& palette, RenderStats& stats);

 private:
  // The program and its uniforms' locations.
  struct Program {
    GLuint id = 0;
    GLint uViewProj = -1, uToLight = -1, uLightColor = -1, uAmbient = -1, uTex = -1;
    GLint uEye = -1, uFogColor = -1, uFog = -1;
    GLint uLightViewProj = -1, uMovingViewProj = -1, uMovingTexel = -1, uShadowOffset = -1,
          uShadowOn = -1, uShadowStatic = -1, uShadowMoving = -1;
    GLint uPalette = -1, uFirst = -1;
  };
  // The merged buffers' program and the palette's: one shader but for how a vertex is placed.
  Program programs_[2];
  glm::mat4 viewProjection_{1.0f};
};

}  // namespace platform
