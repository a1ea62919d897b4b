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
/// once, on the first frame that draws it, and shared by every renderer that names it. Every
/// frame adds each enabled ModelRenderer's primitives to the settled geometry at its pose (so
/// still models are merged and copies of a moving one draw instanced), or a marker where its
/// model cannot be read.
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
  struct Uploaded {
    // Every primitive's vertices and indices in one set of buffers.
    GpuMesh packed;
    // Each primitive's range of them.
    std::vector<GpuMesh> primitives;
    // Every texture made for the model: one per image and sampling its materials ask for.
    std::vector<GLuint> textures;
    // The texture of each material, or 0 for none.
    std::vector<GLuint> materialTextures;
  };
  const Uploaded& uploaded(const Model& m);

  const GpuMesh& marker_;
  std::unordered_map<const Model*, Uploaded> uploads_;
  std::vector<ModelRenderer*> renderers_;
  std::vector<glm::mat4> nodes_;
};

}  // namespace platform
