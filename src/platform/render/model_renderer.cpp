#include "platform/render/model_renderer.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/mesh_renderer.h"
#include "platform/render/model_files.h"
#include "platform/scene/engine.h"
#include "platform/ui/ui_fields.h"

namespace platform {

const Model* ModelRenderer::loadedModel() {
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
  glm::mat4 m(1.0f);
  if (attached()) {
    const Transform& t = transform();
    m = glm::translate(m, t.position()) * glm::mat4_cast(t.rotation());
    m = glm::scale(m, t.lossyScale());
  }
  m = glm::translate(m, center) * glm::mat4_cast(quatFromEuler(rotation));
  return glm::scale(m, scale);
}

Vec4 ModelRenderer::drawnColor(double now) const {
  const double left = flashUntil - now;
  if (left <= 0.0) return color;
  const float k = std::clamp(static_cast<float>(left / kHitFlashSeconds), 0.0f, 1.0f) * 0.8f;
  return Vec4(glm::mix(Vec3(color), Vec3(1.0f), k), color.a);
}

void ModelRenderer::describe(TypeInfo<ModelRenderer>& t) {
  t.fileField("model", &ModelRenderer::model, AssetKind::Model)
      .field("center", &ModelRenderer::center)
      .field("rotation", &ModelRenderer::rotation)
      .field("scale", &ModelRenderer::scale);
  addColorField(t, "color", &ModelRenderer::color);
}

}  // namespace platform
