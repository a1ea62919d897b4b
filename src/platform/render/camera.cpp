/*
 * Turns a camera's transform and lens settings into OpenGL view and projection matrices, registers
 * its fields for reflection, and lists the enabled cameras in drawing order. The matrices are
 * computed afresh on each call, and out-of-range lens settings are limited there while the fields
 * keep their values.
 */
#include "platform/render/camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/engine.h"
#include "platform/ui/ui_fields.h"

namespace platform {

glm::mat4 Camera::viewMatrix() const {
  if (!attached()) return glm::mat4(1.0f);
  const Transform& t = transform();
  const Vec3 eye = t.position();
  // The scene's axes are left-handed (+z forward); OpenGL's view space looks down -z with +x
  // right. Mirroring z turns one into the other.
  const glm::mat4 world = glm::translate(glm::mat4(1.0f), eye) * glm::mat4_cast(t.rotation());
  // Applied last, after the inverse has brought a point into camera space: one 5 units ahead has z
  // = +5 there and ends at -5.
  const glm::mat4 mirror = glm::scale(glm::mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f));
  return mirror * glm::inverse(world);
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
  // At 0 or 180 degrees the tangent of the half angle is zero or unbounded, and the projection
  // would degenerate.
  const float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
  const float nearPlane = std::max(nearClipPlane, 0.01f);
  // Keeps far beyond near, since the projection divides by their difference: near 0 and far 0
  // become 0.01 and 0.01001.
  const float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
  const float a = aspect > 0.0f ? aspect : 1.0f;
  return glm::perspectiveRH_NO(glm::radians(fov), a, nearPlane, farPlane);
}

void Camera::describe(TypeInfo<Camera>& t) {
  t.field("fieldOfView", &Camera::fieldOfView)
      .field("nearClipPlane", &Camera::nearClipPlane)
      .field("farClipPlane", &Camera::farClipPlane)
      .field("depth", &Camera::depth)
      .field("clearsColor", &Camera::clearsColor)
      .field("fogStart", &Camera::fogStart)
      .field("fogEnd", &Camera::fogEnd);
  addColorField(t, "backgroundColor", &Camera::backgroundColor);
  addColorField(t, "skyColor", &Camera::skyColor);
}

std::vector<Camera*> drawingCameras(const Engine& engine) {
  std::vector<Camera*> cams;
  drawingCameras(engine, cams);
  return cams;
}

void drawingCameras(const Engine& engine, std::vector<Camera*>& cams) {
  engine.findObjectsOfType(cams);
  std::erase_if(cams, [](const Camera* c) { return !c->enabled(); });
  // Few cameras: an insertion sort keeps equal ones in scene order without a buffer.
  const auto before = [](const Camera* a, const Camera* b) {
    // Lower depth comes first; at equal depth a camera tagged MainCamera goes ahead of the others.
    if (a->depth != b->depth) return a->depth < b->depth;
    const bool am = a->sceneObject().tag == "MainCamera";
    const bool bm = b->sceneObject().tag == "MainCamera";
    return am && !bm;
  };
  // A swap needs a strict `before`, which is what leaves equal cameras in place: depths 1, 0, 1
  // with no tags become 0, 1, 1 with the two 1s in their old order.
  for (std::size_t i = 1; i < cams.size(); ++i)
    for (std::size_t j = i; j > 0 && before(cams[j], cams[j - 1]); --j)
      std::swap(cams[j], cams[j - 1]);
}

}  // namespace platform
