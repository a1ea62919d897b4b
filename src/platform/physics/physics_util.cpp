/*
 * Computes an object's pose relative to an ancestor by folding local transforms upward from the
 * object, applying the ancestor's world scale last.
 */
#include "platform/physics/physics_util.h"

namespace platform::detail {

Pose relativePose(const SceneObject& o, const SceneObject& a) {
  Pose p;
  for (const SceneObject* x = &o; x && x != &a; x = x->parent()) {
    const Transform& t = x->transform();
    p.position = t.localPosition() + t.localRotation() * (t.localScale() * p.position);
    p.rotation = t.localRotation() * p.rotation;
  }
  p.position = a.transform().lossyScale() * p.position;
  return p;
}

}  // namespace platform::detail
