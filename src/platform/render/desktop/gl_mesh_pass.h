#pragma once

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstddef>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/core/math.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"

namespace platform {

struct RenderStats;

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
/// from index `first` of its buffers (several meshes may share one set of buffers).
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei first = 0;
  /// Indices drawn.
  GLsizei count = 0;
};

/// Uploads `m` (positions, normals, texture coordinates; 32-bit indices).
GpuMesh uploadMesh(const MeshData& m);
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

/// The 3D pass: every mesh of a camera's view, lit by the scene's light, drawn as instanced
/// batches. Callers add each copy of a mesh with its texture and state; flush() draws one
/// instanced call per (mesh, texture, blending, culling), the opaque batches first and the
/// blended ones after them, so repeated pieces (blocks, tiles, props, the parts of every copy
/// of a model) cost one call per kind, not one per copy.
///
/// Vertex layout (attribute locations): 0 position, 1 normal, 2 texture coordinate; per
/// instance 3..6 the model matrix (columns), 7..9 the normal matrix (columns), 10 the
/// colour, 11 the emissive colour, 12 the texture offset.
class MeshPass {
 public:
  /// Compiles the program. Throws PlatformError when it does not compile or link.
  MeshPass();
  ~MeshPass();
  MeshPass(const MeshPass&) = delete;
  MeshPass& operator=(const MeshPass&) = delete;

  /// Starts a camera's view: its view-projection matrix, the scene's lighting, the view's
  /// fog and the light's shadow maps (bound to texture units 1 and 2).
  void begin(const glm::mat4& viewProjection, const LightingSetup& light, const ViewFog& fog,
             const ShadowView& shadow);
  /// Adds one copy of `mesh` (which must outlive the flush).
  void add(const GpuMesh& mesh, GLuint texture, bool blend, bool cull, const MeshInstance& i);
  /// Draws everything added since begin() and empties the batches (keeping their room).
  void flush(RenderStats& stats);

  /// The program, for passes that add their own uniforms.
  GLuint program() const { return program_; }

 private:
  struct Key {
    GLuint vao = 0;
    GLsizei first = 0;
    GLuint texture = 0;
    bool blend = false;
    bool cull = true;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      return (std::size_t{k.vao} * 0x9E3779B1u) ^ (static_cast<std::size_t>(k.first) << 20) ^
             (std::size_t{k.texture} << 2) ^ (k.blend ? 1u : 0u) ^ (k.cull ? 2u : 0u);
    }
  };
  // Per instance, as the vertex shader reads it: 16 + 9 + 4 + 3 + 2 floats.
  struct InstanceData {
    float model[16];
    float normal[9];
    float color[4];
    float emissive[3];
    float uvOffset[2];
  };
  struct Batch {
    Key key;
    GLsizei count = 0;
    std::vector<InstanceData> instances;
  };
  void draw(const Batch& b, std::size_t first, RenderStats& stats);

  GLuint program_ = 0;
  GLint uViewProj_ = -1, uToLight_ = -1, uLightColor_ = -1, uAmbient_ = -1, uTex_ = -1;
  GLint uEye_ = -1, uFogColor_ = -1, uFog_ = -1;
  GLint uLightViewProj_ = -1, uMovingViewProj_ = -1, uMovingTexel_ = -1, uShadowOffset_ = -1,
        uShadowOn_ = -1, uShadowStatic_ = -1, uShadowMoving_ = -1;
  GLuint instanceVbo_ = 0;
  std::vector<Batch> batches_;
  std::unordered_map<Key, std::size_t, KeyHash> index_;
  std::vector<InstanceData> upload_;
  std::vector<std::size_t> firsts_;
};

}  // namespace platform
