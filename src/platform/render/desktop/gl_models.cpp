#include "platform/render/desktop/gl_models.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/desktop/gl_program.h"
#include "platform/render/desktop/gl_renderer.h"
#include "platform/render/desktop/gl_settled.h"
#include "platform/render/model_renderer.h"
#include "platform/scene/engine.h"

namespace platform {

namespace {

// What a model that cannot be read shows: a magenta box a metre wide at its origin.
constexpr Vec4 kMarkerColor{1.0f, 0.0f, 1.0f, 1.0f};

}  // namespace

GlModels::~GlModels() {
  for (auto& [m, u] : uploads_) {
    releaseMesh(u.packed);
    for (GLuint t : u.textures)
      glDeleteTextures(1, &t);
  }
}

const GlModels::Uploaded& GlModels::uploaded(const Model& m) {
  auto it = uploads_.find(&m);
  if (it != uploads_.end()) return it->second;
  Uploaded u;
  MeshData packed;
  for (const ModelPrimitive& p : m.primitives) {
    GpuMesh range;
    range.first = static_cast<GLsizei>(packed.indices.size());
    range.count = static_cast<GLsizei>(p.mesh.indices.size());
    const auto base = static_cast<std::uint32_t>(packed.vertices.size());
    packed.vertices.insert(packed.vertices.end(), p.mesh.vertices.begin(), p.mesh.vertices.end());
    for (std::uint32_t i : p.mesh.indices)
      packed.indices.push_back(base + i);
    u.primitives.push_back(range);
  }
  u.packed = uploadMesh(packed);
  for (GpuMesh& range : u.primitives) {
    range.vao = u.packed.vao;
    range.vbo = u.packed.vbo;
    range.ebo = u.packed.ebo;
  }
  // Materials that sample one image alike share its texture (and so batch together).
  struct Made {
    int image;
    TextureSampling sampling;
    GLuint id;
  };
  std::vector<Made> made;
  for (const ModelMaterial& mat : m.materials) {
    GLuint id = 0;
    if (mat.baseColorTexture >= 0) {
      auto it = std::find_if(made.begin(), made.end(), [&](const Made& x) {
        return x.image == mat.baseColorTexture && x.sampling == mat.baseColorSampling;
      });
      if (it == made.end()) {
        const Bitmap& b = m.images[static_cast<std::size_t>(mat.baseColorTexture)];
        id = uploadRgbaTexture(b.width, b.height, b.pixels.data(), mat.baseColorSampling);
        made.push_back({mat.baseColorTexture, mat.baseColorSampling, id});
        u.textures.push_back(id);
      } else {
        id = it->id;
      }
    }
    u.materialTextures.push_back(id);
  }
  return uploads_.emplace(&m, std::move(u)).first->second;
}

void GlModels::gather(Engine& engine) {
  engine.findObjectsOfType(renderers_);
  std::erase_if(renderers_,
                [](const ModelRenderer* r) { return !r->enabled() || r->color.a <= 0.0f; });
}

int GlModels::addPieces(SettledGeometry& settled, GLuint white, double now) {
  int drawn = 0;
  for (ModelRenderer* r : renderers_) {
    const Model* m = r->loadedModel();
    const glm::mat4 world = r->modelMatrix();
    const Vec4 tint = r->drawnColor(now);
    if (!m) {
      if (r->state() == ModelRenderer::State::Failed) {
        DrawPiece marker;
        marker.mesh = &marker_;
        marker.texture = white;
        marker.instance = {world, kMarkerColor, Vec3(0.3f, 0.0f, 0.3f), {}};
        settled.add(nullptr, marker);
        ++drawn;
      }
      continue;
    }
    settled.touch(r->shadow, casterPose(world, reinterpret_cast<std::uintptr_t>(m) ^
                                                   (std::uint64_t{r->poseVersion} << 32)));
    const Uploaded& u = uploaded(*m);
    m->nodeMatrices(r->pose, nodes_);
    for (std::size_t n = 0; n < m->nodes.size(); ++n) {
      const glm::mat4 at = world * nodes_[n];
      for (int p : m->nodes[n].primitives) {
        const ModelPrimitive& prim = m->primitives[static_cast<std::size_t>(p)];
        ModelMaterial mat;
        if (prim.material >= 0) mat = m->materials[static_cast<std::size_t>(prim.material)];
        DrawPiece piece;
        piece.source = &prim.mesh;
        piece.mesh = &u.primitives[static_cast<std::size_t>(p)];
        piece.texture = white;
        if (prim.material >= 0)
          if (GLuint t = u.materialTextures[static_cast<std::size_t>(prim.material)])
            piece.texture = t;
        const Vec4 color = mat.baseColor * tint;
        piece.blend = mat.blend || color.a < 1.0f;
        piece.cull = !mat.doubleSided;
        piece.casts = !mat.blend;  // see-through parts cast nothing
        piece.instance = {at, color, mat.emissive, {}};
        settled.add(&r->shadow, piece);
      }
    }
    ++drawn;
  }
  return drawn;
}

}  // namespace platform
