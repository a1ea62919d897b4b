/*
 * Draws a top-down map from box footprints gathered once in world space, so player movement needs
 * no new gathering, while changed buildings need rebuild. Each paint refreshes the controller's
 * view, derives the map's axes from it, then draws background, footprints, markers and player
 * arrow in that order, later ones on top. mapPoint uses the same axes and scale, so its answers
 * match the picture.
 */
#include "platform/packages/minimap/minimap_view.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/collider.h"
#include "platform/ui/ui_fields.h"

namespace platform::minimap {

namespace {

void collect(const SceneObject& o, float blockHeight, std::vector<MapFootprint>& out) {
  for (const BoxCollider* box : o.getComponents<BoxCollider>()) {
    // Triggers have no solid surface, so they don't appear on the map.
    if (!box->enabled() || box->isTrigger()) continue;
    const Transform& t = o.transform();
    // Absolute values keep the footprint's size positive when an object is mirrored by a negative
    // scale.
    const Vec3 scale = glm::abs(t.lossyScale());
    const Vec3 centre = t.transformPoint(box->center());
    const Vec3 size = box->size() * scale;
    MapFootprint f;
    f.centre = Vec2(centre.x, centre.z);
    f.half = Vec2(size.x, size.z) * 0.5f;
    f.yaw = t.eulerAngles().y;
    // The box's top decides: centre height 1.5 and height 3 give a top of 3, a building at the
    // default blockHeight of 2. A top exactly at the limit counts as ground.
    f.block = centre.y + size.y * 0.5f > blockHeight;
    out.push_back(f);
  }
  for (const auto& child : o.children())
    if (child->activeSelf()) collect(*child, blockHeight, out);
}

// The map's axes on the ground plane now: up and right as world (x, z) directions, and
// the map's turn on screen (radians, counter-clockwise).
struct Frame {
  Vec2 up{0.0f, 1.0f};
  Vec2 right{1.0f, 0.0f};
  float turn = 0.0f;
};

// Needs a view already filled for this frame, since the turn comes from its playerHeading. Heading
// 90 gives up (1, 0) and right (0, -1): world +x points to the top of the map. These axes must
// match those MapController::view uses for marker offsets.
Frame frameOf(const MapController& map, const MapView& view) {
  Frame f;
  if (map.rotateWithPlayer) {
    const float h = glm::radians(view.playerHeading);
    f.up = Vec2(std::sin(h), std::cos(h));
    f.right = Vec2(f.up.y, -f.up.x);
    f.turn = h;
  }
  return f;
}

float rangeOf(const MapController& map) {
  // The same fallback as in MapController::view, so the drawing scale agrees with its in-range
  // test and the division by range stays defined.
  return map.range > 0.0f ? map.range : 1.0f;
}

}  // namespace

void MiniMapView::rebuild() {
  footprints_.clear();
  for (const Ref<SceneObject>& root : world)
    if (const SceneObject* o = root.get()) collect(*o, blockHeight, footprints_);
  // Ground first, so buildings draw over it.
  std::stable_partition(footprints_.begin(), footprints_.end(),
                        [](const MapFootprint& f) { return !f.block; });
}

std::optional<Vec2> MiniMapView::mapPoint(const UiRect& rect, Vec3 point) const {
  const MapController* map = getComponent<MapController>();
  if (!map) return std::nullopt;
  map->view(view_);
  if (!view_.hasPlayer) return std::nullopt;
  const Frame f = frameOf(*map, view_);
  const Vec2 half = rect.size() * 0.5f;
  const float scale = std::min(half.x, half.y) / rangeOf(*map);
  const Vec2 d(point.x - view_.playerPosition.x, point.z - view_.playerPosition.z);
  // The result isn't limited to `rect`: a point beyond the range can land outside it.
  return rect.centre() + Vec2(glm::dot(d, f.right), glm::dot(d, f.up)) * scale;
}

void MiniMapView::paint(UiPainter& painter, const UiRect& rect) const {
  painter.clipTo(rect);
  painter.quad(rect, backgroundColor);
  const MapController* map = getComponent<MapController>();
  if (!map) return;
  map->view(view_);
  if (!view_.hasPlayer) return;
  const Frame f = frameOf(*map, view_);
  const Vec2 centre = rect.centre();
  const Vec2 half = rect.size() * 0.5f;
  const float radius = std::min(half.x, half.y);
  const float range = rangeOf(*map);
  const float scale = radius / range;
  const Vec2 player(view_.playerPosition.x, view_.playerPosition.z);
  // Anything farther than the rectangle's corner cannot show.
  const float reach = glm::length(half) / scale;
  for (const MapFootprint& fp : footprints_) {
    const Vec2 d = fp.centre - player;
    // Half the diagonal bounds the footprint at whatever yaw it has, so one that could still touch
    // a corner is kept.
    if (glm::length(d) - glm::length(fp.half) > reach) continue;
    const Vec2 at = centre + Vec2(glm::dot(d, f.right), glm::dot(d, f.up)) * scale;
    // Yaw runs clockwise seen from above and screen turns run counter-clockwise, hence the minus.
    // With a turning map, a box with the player's own yaw is drawn upright.
    painter.quad({at - fp.half * scale, at + fp.half * scale}, fp.block ? blockColor : groundColor,
                 nullptr, f.turn - glm::radians(fp.yaw), at);
  }
  const float side = std::min(rect.size().x, rect.size().y) * std::clamp(markerSize, 0.01f, 0.5f);
  const Vec2 marker(side * 0.5f);
  for (const MarkerView& v : view_.markers) {
    if (!v.marker.get()) continue;
    Vec2 at;
    if (v.inRange) {
      // The offset is already in the map's axes, so it is scaled but not rotated again.
      at = centre + v.offset * scale;
    } else {
      // On the rectangle's edge (inset by half a marker), in the marker's direction.
      const Vec2 dir = v.mapPoint;
      const Vec2 room = half - marker;
      // Dividing by the larger ratio puts the marker on the nearer edge. With room 91 both ways,
      // direction (0.6, 0.8) lands at about (68, 91) from the centre.
      const float k = std::max(std::abs(dir.x) / room.x, std::abs(dir.y) / room.y);
      at = centre + (k > 0.0f ? dir / k : Vec2(0.0f));
    }
    painter.quad({at - marker, at + marker}, enemyColor, enemySprite.get());
  }
  const Vec2 arrow(side * 0.65f);
  // On a north-up map, heading 90 turns the arrow a quarter clockwise, to point right.
  painter.quad({centre - arrow, centre + arrow}, playerColor, playerSprite.get(),
               map->rotateWithPlayer ? 0.0f : -glm::radians(view_.playerHeading), centre);
}

void MiniMapView::describe(TypeInfo<MiniMapView>& t) {
  t.field("world", &MiniMapView::world)
      .field("blockHeight", &MiniMapView::blockHeight)
      .field("enemySprite", &MiniMapView::enemySprite)
      .field("playerSprite", &MiniMapView::playerSprite)
      .field("markerSize", &MiniMapView::markerSize)
      .op("Rebuild", &MiniMapView::rebuild);
  addColorField(t, "backgroundColor", &MiniMapView::backgroundColor);
  addColorField(t, "groundColor", &MiniMapView::groundColor);
  addColorField(t, "blockColor", &MiniMapView::blockColor);
  addColorField(t, "playerColor", &MiniMapView::playerColor);
  addColorField(t, "enemyColor", &MiniMapView::enemyColor);
}

}  // namespace platform::minimap
