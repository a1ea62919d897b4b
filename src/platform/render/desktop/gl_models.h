#pragma once

#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/render/desktop/gl_mesh_pass.h"
#include "platform/render/model.h"

namespace platform {

class Engine;
class ModelRenderer;
class SettledGeometry;

/// The models of the scene in GPU memory: each model file's meshes and textures are uploaded
/// once, on the first frame that draws it, and shared by every renderer that names it. A
/// model's parts (each primitive of each node) are packed into one set of buffers, each vertex
/// with its part's number, the parts of one texture, blending and culling one range of it.
/// Every frame adds each enabled ModelRenderer's parts to the settled geometry at its pose (so
/// still models are merged, and a moving one draws one call per range for all its copies
/// through the palette), or a marker where its model cannot be read.
class GlModels {
 public:
  /// `marker` is the mesh drawn for a model that cannot be read (a unit box).
  explicit GlModels(const GpuMesh& marker) : marker_(marker) {}
  ~GlModels();
  GlModels(const GlModels&) = delete;
  GlModels& operator=(const GlModels&) = delete;

  /// Collects the enabled renderers of `engine`'s active objects for the coming views.
  void gather(Engine& engine);
  /// Adds what the gathered renderers draw to `settled` at game time `now` (hit flashes);
  /// returns how many renderers that is.
  int addPieces(SettledGeometry& settled, GLuint white, double now);

 private:
  // One drawn primitive of a node.
  struct Part {
    std::size_t node = 0, primitive = 0, group = 0;
  };
  // The parts of one texture, blending, culling and casting: one range of the buffers.
  struct Group {
    GpuMesh range;
    GLuint texture = 0;  // 0: none
    bool blend = false, cull = true, casts = true;
  };
  struct Uploaded {
    // Every part's vertices (with its number) and indices in one set of buffers, a group's
    // parts one after another, the casting groups first.
    GpuMesh packed;
    std::vector<Part> parts;
    std::vector<Group> groups;
    // The casting groups' range.
    GpuMesh casting;
    // Every texture made for the model: one per image and sampling its materials ask for.
    std::vector<GLuint> textures;
  };
  const Uploaded& uploaded(const Model& m);

  const GpuMesh& marker_;
  std::unordered_map<const Model*, Uploaded> uploads_;
  std::vector<ModelRenderer*> renderers_;
  std::vector<glm::mat4> nodes_;
};

}  // namespace platform
