/*
 * Works out what the renderer draws for scene components: a primitive's world matrix, its colour
 * with any running hit flash, and the frame's directional light. A flash is a single time stamp
 * that flashHit writes over a whole object subtree; drawnColor compares it with the game time it
 * is given, so nothing has to tick or clear it. The describe functions and registerRenderTypes
 * make the components known to the type registry.
 */
#include "platform/render/mesh_renderer.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/camera.h"
#include "platform/render/model_renderer.h"
#include "platform/scene/engine.h"
#include "platform/ui/ui_fields.h"

namespace platform {

glm::mat4 objectMatrix(const Component& renderer) {
  glm::mat4 m(1.0f);
  if (renderer.attached()) {
    const Transform& t = renderer.transform();
    m = glm::translate(m, t.position()) * glm::mat4_cast(t.rotation());
    // glm::scale multiplies on the right, so a vertex is scaled first, then rotated, then moved.
    m = glm::scale(m, t.lossyScale());
  }
  return m;
}

float hitFlashShare(double flashUntil, double now) {
  const double left = flashUntil - now;
  if (left <= 0.0) return 0.0f;
  // With 0.075 s left of 0.15 the ratio is 0.5 and the share 0.4. The clamp caps a flashUntil set
  // further ahead than one flash.
  return std::clamp(static_cast<float>(left / kHitFlashSeconds), 0.0f, 1.0f) * 0.8f;
}

Vec4 flashedColor(const Vec4& color, double flashUntil, double now) {
  const float k = hitFlashShare(flashUntil, now);
  if (k <= 0.0f) return color;
  return Vec4(glm::mix(Vec3(color), Vec3(1.0f), k), color.a);
}

glm::mat4 MeshRenderer::shapeMatrix() const {
  // A vertex takes size before center, so center is not stretched by size, though the object's
  // scale does stretch it.
  return glm::scale(glm::translate(objectMatrix(*this), center), size);
}

Vec4 MeshRenderer::drawnColor(double now) const {
  return flashedColor(color, flashUntil, now);
}

void flashHit(SceneObject& object, double now) {
  for (MeshRenderer* r : object.getComponents<MeshRenderer>())
    r->flashUntil = now + kHitFlashSeconds;
  for (ModelRenderer* r : object.getComponents<ModelRenderer>())
    r->flashUntil = now + kHitFlashSeconds;
  for (const auto& child : object.children())
    flashHit(*child, now);
}

void MeshRenderer::describe(TypeInfo<MeshRenderer>& t) {
  t.field("shape", &MeshRenderer::shape, {"Box", "Sphere", "Capsule", "Cylinder", "Plane"})
      .field("size", &MeshRenderer::size)
      .field("center", &MeshRenderer::center)
      .field("sprite", &MeshRenderer::sprite)
      .field("textureOffset", &MeshRenderer::textureOffset);
  addColorField(t, "color", &MeshRenderer::color);
}

void Light::describe(TypeInfo<Light>& t) {
  t.field("intensity", &Light::intensity);
  addColorField(t, "color", &Light::color);
  addColorField(t, "ambientColor", &Light::ambientColor);
}

LightingSetup sceneLighting(const Engine& engine) {
  LightingSetup s;
  const Light* first = nullptr;
  engine.forEachObject([&first](SceneObject& o) {
    o.forEachComponent<Light>([&first](const Light* l) {
      // The test on first keeps the earliest enabled light even when one object carries several.
      if (!first && l->enabled()) first = l;
    });
    return first == nullptr;
  });
  if (first) {
    const Vec3 along = first->transform().forward();
    // Negated because light travels along forward while toLight points back at its source. A zero
    // forward cannot be normalised, so it becomes straight up.
    s.toLight = glm::length(along) > 0.0f ? -glm::normalize(along) : Vec3(0, 1, 0);
    s.color = Vec3(first->color) * std::max(first->intensity, 0.0f);
    s.ambient = Vec3(first->ambientColor);
    return s;
  }
  s.toLight = glm::normalize(Vec3(0.35f, 1.0f, -0.5f));
  s.color = Vec3(0.85f);
  s.ambient = Vec3(0.4f, 0.42f, 0.46f);
  return s;
}

void registerRenderTypes(TypeRegistry& registry) {
  registry.add<Camera>("Camera");
  registry.add<MeshRenderer>("MeshRenderer");
  registry.add<Light>("Light");
  registry.add<ModelRenderer>("ModelRenderer");
}

}  // namespace platform
