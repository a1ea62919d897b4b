/*
 * Resolves a component's model path to a shared model on demand and computes the matrix and tint
 * it is drawn with. The loaded reference, rest pose and state change together in loadedModel(), so
 * pose and state are current only after that call. The matrix and tint are computed afresh from
 * the public fields on each call.
 */
#include "platform/render/model_renderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/mesh_renderer.h"
#include "platform/render/model_files.h"
#include "platform/scene/engine.h"
#include "platform/ui/ui_fields.h"

namespace platform {

const Model* ModelRenderer::loadedModel() {
  // A failed load is remembered too: the same path returns null here without asking the service
  // again.
  if (resolved_ && resolvedPath_ == model) return loaded_.get();
  resolved_ = true;
  resolvedPath_ = model;
  loaded_ = Ref<Model>();
  pose.clear();
  state_ = State::NotLoaded;
  ModelFiles* files = attached() ? engine().service<ModelFiles>() : nullptr;
  if (model.empty() || !files) return nullptr;
  std::string error;
  bool created = false;
  Model* m = files->load(model, error, &created);
  if (!m) {
    state_ = State::Failed;
    // A file a scene names was reported by the scene's load; one set later is reported here,
    // by the first renderer to ask for it.
    if (created)
      engine().log().error("ModelRenderer on '" + sceneObject().path() + "': model: " + error);
    return nullptr;
  }
  loaded_ = Ref<Model>(m);
  pose = m->restPose();
  state_ = State::Loaded;
  return m;
}

glm::mat4 ModelRenderer::modelMatrix() const {
  // Points are scaled first, then turned, offset and placed by the object: with scale 2, center x
  // 1 and no turn, x 3 becomes 7 in object space.
  const glm::mat4 m = glm::translate(objectMatrix(*this), center);
  return glm::scale(m * glm::mat4_cast(quatFromEuler(rotation)), scale);
}

Vec4 ModelRenderer::drawnColor(double now) const {
  Vec4 c = flashedColor(color, flashUntil, now);
  c.a *= occlusionFade;
  return c;
}

void ModelRenderer::describe(TypeInfo<ModelRenderer>& t) {
  t.fileField("model", &ModelRenderer::model, AssetKind::Model)
      .field("center", &ModelRenderer::center)
      .field("rotation", &ModelRenderer::rotation)
      .field("scale", &ModelRenderer::scale);
  addColorField(t, "color", &ModelRenderer::color);
}

}  // namespace platform
