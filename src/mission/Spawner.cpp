#include "mission/Spawner.h"

#include "platform/core/time.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/engine.h"
#include "state/Tags.h"

namespace game {

void Spawner::onFirstRun() {
  // The marker is invisible in play.
  if (auto* renderer = getComponent<platform::MeshRenderer>()) renderer->setEnabled(false);
}

int Spawner::scatter() {
  // An empty range (a radius of 0 or less) has no random draw: no offset.
  return Radiun > 0 ? engine().random().range(-Radiun, Radiun) : 0;
}

void Spawner::onFrame() {
  const platform::SceneObject* tpl = ObjectSpawn.get();
  if (!tpl) return;
  platform::Engine& e = engine();
  // Counted in place: a list of them every frame would allocate.
  int enemies = 0;
  e.forEachObject([&enemies](platform::SceneObject& o) {
    if (o.tag == tags::Enemy) ++enemies;
    return true;
  });
  if (!(ObjectCount > static_cast<float>(enemies))) return;
  const double now = e.time().time;
  if (now + platform::kTimeSlack < static_cast<double>(timeSpawnTemp) + TimeSpawn) return;
  const int rx = scatter();
  const int rz = scatter();
  const platform::Vec3 at =
      transform().position() +
      platform::Vec3(static_cast<float>(rx), kDropHeight, static_cast<float>(rz));
  if (platform::SceneObject* copy = e.instantiate(*tpl, at, glm::identity<platform::Quat>())) {
    const auto s = static_cast<float>(e.random().range(kMinScale, kMaxScale));
    copy->transform().setLocalScale({s, s, s});
  }
  timeSpawnTemp = static_cast<float>(now);
}

void Spawner::describe(platform::TypeInfo<Spawner>& t) {
  using S = Spawner;
  t.field("ObjectSpawn", &S::ObjectSpawn)
      .field("timeSpawnTemp", &S::timeSpawnTemp)
      .field("TimeSpawn", &S::TimeSpawn)
      .field("ObjectCount", &S::ObjectCount)
      .field("Radiun", &S::Radiun);
}

}  // namespace game
