#include "platform/packages/minimap/minimap.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/engine.h"

namespace platform::minimap {

void MapMarker::describe(TypeInfo<MapMarker>& t) {
  t.field("kind", &MapMarker::kind).field("clampToEdge", &MapMarker::clampToEdge);
}

void MapController::view(MapView& out) const {
  out.markers.clear();
  SceneObject* p = player.get();
  out.hasPlayer = p != nullptr && p->inScene();
  if (!out.hasPlayer) return;

  const Transform& pt = p->transform();
  out.playerPosition = pt.position();
  out.playerHeading = pt.eulerAngles().y;
  const float r = range > 0.0f ? range : 1.0f;
  // Map frame on the ground plane: right and up of the map as world directions.
  Vec2 mapUp{0.0f, 1.0f};
  if (rotateWithPlayer) {
    const float h = glm::radians(out.playerHeading);
    mapUp = {std::sin(h), std::cos(h)};
  }
  const Vec2 mapRight{mapUp.y, -mapUp.x};

  engine().forEachObject([&](SceneObject& o) {
    for (MapMarker* m : o.getComponents<MapMarker>()) {
      if (!m->enabled()) continue;
      MarkerView v;
      v.marker = m;
      v.worldPosition = o.transform().position();
      const Vec2 d{v.worldPosition.x - out.playerPosition.x,
                   v.worldPosition.z - out.playerPosition.z};
      v.offset = {glm::dot(d, mapRight), glm::dot(d, mapUp)};
      const float dist = glm::length(v.offset);
      v.inRange = dist <= r;
      if (!v.inRange && !m->clampToEdge) continue;
      v.mapPoint = v.inRange ? v.offset / r : v.offset / dist;
      out.markers.push_back(std::move(v));
    }
    return true;
  });
}

MapView MapController::view() const {
  MapView v;
  view(v);
  return v;
}

void MapController::describe(TypeInfo<MapController>& t) {
  t.field("player", &MapController::player)
      .field("range", &MapController::range)
      .field("rotateWithPlayer", &MapController::rotateWithPlayer)
      .op("setPlayer", &MapController::setPlayer);
}

void registerMinimapTypes(TypeRegistry& registry) {
  registry.add<MapMarker>("MapMarker");
  registry.add<MapController>("MapController");
}

}  // namespace platform::minimap
