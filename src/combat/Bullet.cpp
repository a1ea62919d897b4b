#include "combat/Bullet.h"

#include "platform/scene/engine.h"

namespace game {

void Bullet::onFirstRun() {
  startTime = static_cast<float>(engine().time().realtimeSinceStartup);
}

void Bullet::onFrame() {
  if (expired_) return;
  platform::Engine& e = engine();
  const float now = static_cast<float>(e.time().realtimeSinceStartup);
  if (now - startTime >= kLifetime) {
    // The destroy takes effect at the end of the frame; ask for it once.
    expired_ = true;
    e.destroy(sceneObject());
    return;
  }
  platform::Transform& t = transform();
  t.setPosition(t.position() + t.forward() * (kSpeed * e.time().deltaTime));
}

void Bullet::describe(platform::TypeInfo<Bullet>& t) {
  t.field("startTime", &Bullet::startTime);
}

}  // namespace game
