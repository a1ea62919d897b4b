#include "platform/packages/minimap/minimap.h"

#include <algorithm>
#include <cmath>

#include "platform/packages/minimap/minimap_view.h"
#include "platform/packages/minimap/target_arrows.h"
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

  // The visit's state in one place, so the callback holds one reference: a larger capture
  // would take room of its own on every call, and the map is drawn every frame.
  struct Visit {
    MapView& out;
    Vec2 up, right;
    float range;
  } visit{out, mapUp, mapRight, r};
  engine().forEachObject([&visit](SceneObject& o) {
    o.forEachComponent<MapMarker>([&](MapMarker* m) {
      if (!m->enabled()) return;
      MarkerView v;
      v.marker = m;
      v.worldPosition = o.transform().position();
      const Vec2 d{v.worldPosition.x - visit.out.playerPosition.x,
                   v.worldPosition.z - visit.out.playerPosition.z};
      v.offset = {glm::dot(d, visit.right), glm::dot(d, visit.up)};
      const float dist = glm::length(v.offset);
      v.inRange = dist <= visit.range;
      if (!v.inRange && !m->clampToEdge) return;
      v.mapPoint = v.inRange ? v.offset / visit.range : v.offset / dist;
      visit.out.markers.push_back(std::move(v));
    });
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
  registry.add<MiniMapView>("MiniMapView");
  registry.add<TargetArrows>("TargetArrows");
}

}  // namespace platform::minimap
