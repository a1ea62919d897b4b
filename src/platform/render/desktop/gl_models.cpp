/*
 * Packs each model into one set of GPU buffers and turns the scene's model renderers into draw
 * pieces every frame. gather() fills the list that addPieces() walks, so it runs first, and the
 * renderers must stay alive in between. addPieces() gets a model's buffers from uploaded(), which
 * builds them on first use and afterwards finds them by the model's address. A part's index in
 * that upload is both the number stored with its vertices and the `part` of its piece, and the two
 * must agree for the shader to find the right slot.
 */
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

// Only `packed` is released: the groups' ranges and `casting` carry copies of its buffer names.
GlModels::~GlModels() {
  for (auto& [m, u] : uploads_) {
    releaseMesh(u.packed);
    for (GLuint t : u.textures)
      glDeleteTextures(1, &t);
  }
}

// The returned reference, and pointers into it, stay valid while other models are added, because
// an unordered_map does not move its elements. The key is the address alone, so a model changed in
// place keeps its first upload.
const GlModels::Uploaded& GlModels::uploaded(const Model& m) {
  auto it = uploads_.find(&m);
  if (it != uploads_.end()) return it->second;
  Uploaded u;
  // Materials that sample one image alike share its texture (and so batch together).
  struct Made {
    int image;
    TextureSampling sampling;
    GLuint id;
  };
  std::vector<Made> made;
  std::vector<GLuint> materialTextures;
  for (const ModelMaterial& mat : m.materials) {
    GLuint id = 0;
    if (mat.baseColorTexture >= 0) {
      auto found = std::find_if(made.begin(), made.end(), [&](const Made& x) {
        return x.image == mat.baseColorTexture && x.sampling == mat.baseColorSampling;
      });
      // One image asked for with two samplings becomes two textures, as the sampling is given when
      // the texture is made.
      if (found == made.end()) {
        const Bitmap& b = m.images[static_cast<std::size_t>(mat.baseColorTexture)];
        id = uploadRgbaTexture(b.width, b.height, b.pixels.data(), mat.baseColorSampling);
        made.push_back({mat.baseColorTexture, mat.baseColorSampling, id});
        u.textures.push_back(id);
      } else {
        id = found->id;
      }
    }
    materialTextures.push_back(id);
  }
  // The parts in node order, each in the group of its material's state.
  for (std::size_t n = 0; n < m.nodes.size(); ++n)
    for (int p : m.nodes[n].primitives) {
      const ModelPrimitive& prim = m.primitives[static_cast<std::size_t>(p)];
      ModelMaterial mat;
      GLuint texture = 0;
      // A primitive without a material keeps the default one and texture 0, which addPieces()
      // replaces with the white texture.
      if (prim.material >= 0) {
        mat = m.materials[static_cast<std::size_t>(prim.material)];
        texture = materialTextures[static_cast<std::size_t>(prim.material)];
      }
      Group g;
      g.texture = texture;
      g.blend = mat.blend || mat.baseColor.a < 1.0f;
      g.cull = !mat.doubleSided;
      g.casts = !mat.blend;  // see-through parts cast nothing
      auto same = std::find_if(u.groups.begin(), u.groups.end(), [&](const Group& x) {
        return x.texture == g.texture && x.blend == g.blend && x.cull == g.cull &&
               x.casts == g.casts;
      });
      // Taking the iterator insert returns matters, since growing the vector invalidates the old
      // one. Parts store the group's index for the same reason.
      if (same == u.groups.end()) same = u.groups.insert(u.groups.end(), g);
      u.parts.push_back(
          {n, static_cast<std::size_t>(p), static_cast<std::size_t>(same - u.groups.begin())});
    }
  // The casting groups first (the moving shadow map draws them as one range), each group's
  // parts one after another in node order.
  std::vector<std::size_t> order(u.groups.size());
  for (std::size_t g = 0; g < order.size(); ++g)
    order[g] = g;
  // Only the order of packing changes; `groups` itself stays put, so the indices held by the parts
  // remain right. With groups 0 and 2 casting and 1 not, the order becomes 0, 2, 1.
  std::stable_partition(order.begin(), order.end(),
                        [&](std::size_t g) { return u.groups[g].casts; });
  MeshData packed;
  std::vector<float> partOfVertex;
  for (std::size_t g : order) {
    Group& group = u.groups[g];
    group.range.first = static_cast<GLsizei>(packed.indices.size());
    for (std::size_t k = 0; k < u.parts.size(); ++k) {
      if (u.parts[k].group != g) continue;
      const MeshData& mesh = m.primitives[u.parts[k].primitive].mesh;
      // A mesh's indices count from its own first vertex, so they are shifted by the vertices
      // packed before it: after a mesh of 24 vertices, index 3 becomes 27.
      const auto base = static_cast<std::uint32_t>(packed.vertices.size());
      packed.vertices.insert(packed.vertices.end(), mesh.vertices.begin(), mesh.vertices.end());
      partOfVertex.insert(partOfVertex.end(), mesh.vertices.size(), static_cast<float>(k));
      for (std::uint32_t i : mesh.indices)
        packed.indices.push_back(base + i);
    }
    group.range.count = static_cast<GLsizei>(packed.indices.size()) - group.range.first;
    // Casting groups start at index 0 without gaps, so the end of the last one is the length of
    // the whole casting range: groups of 36 and 12 indices give 48.
    if (group.casts) u.casting.count = group.range.first + group.range.count;
  }
  u.packed = uploadMesh(packed, partOfVertex);
  // The ranges already have their `first` and `count`; they can take the buffer names only now
  // that the upload has made them.
  auto share = [&u](GpuMesh& range) {
    range.vao = u.packed.vao;
    range.vbo = u.packed.vbo;
    range.ebo = u.packed.ebo;
  };
  for (Group& group : u.groups)
    share(group.range);
  share(u.casting);
  return uploads_.emplace(&m, std::move(u)).first->second;
}

// A fully transparent renderer is dropped here, so it is neither counted nor a reason to upload
// its model.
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
      // A renderer with no model that has not failed draws nothing and is not counted.
      continue;
    }
    // The model's address and the pose version go in beside the matrix, so that a new pose or
    // another model changes the value even when the object stands still.
    settled.touch(r->shadow, casterPose(world, reinterpret_cast<std::uintptr_t>(m) ^
                                                   (std::uint64_t{r->poseVersion} << 32)));
    const Uploaded& u = uploaded(*m);
    // `nodes_` is scratch space refilled for each renderer, so its matrices must be used before
    // the next one.
    m->nodeMatrices(r->pose, nodes_);
    // A hit flash also glows: a white tint mixed toward white would leave a model (its colours
    // in its materials and textures) as it was.
    const float flash = hitFlashShare(r->flashUntil, now);
    const auto parts = static_cast<std::uint32_t>(u.parts.size());
    for (std::uint32_t k = 0; k < parts; ++k) {
      const Part& part = u.parts[k];
      const ModelPrimitive& prim = m->primitives[part.primitive];
      const Group& group = u.groups[part.group];
      ModelMaterial mat;
      if (prim.material >= 0) mat = m->materials[static_cast<std::size_t>(prim.material)];
      // The piece points into the upload and the model instead of copying them, so both must
      // outlive its use.
      DrawPiece piece;
      piece.source = &prim.mesh;
      piece.mesh = &group.range;
      piece.casting = &u.casting;
      piece.owner = r;
      piece.part = k;
      piece.parts = parts;
      piece.texture = group.texture ? group.texture : white;
      // A tint that makes the model see-through blends every part.
      piece.blend = group.blend || tint.a < 1.0f;
      piece.cull = group.cull;
      piece.casts = group.casts;
      // The node's matrix applies first, then the object's. At a flash of 0.5 a black emissive
      // colour becomes 0.5 in each channel.
      piece.instance = {world * nodes_[part.node],
                        mat.baseColor * tint,
                        glm::mix(mat.emissive, Vec3(1.0f), flash),
                        {}};
      settled.add(&r->shadow, piece);
    }
    ++drawn;
  }
  return drawn;
}

}  // namespace platform
