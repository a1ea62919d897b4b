#pragma once

#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace platform::minimap {

/// Marks an object to be shown on the mini-map while it is active. Objects that
/// leave the scene (deactivated or destroyed) leave the map.
class MapMarker : public Component {
 public:
  /// What the map draws for it ("enemy", "goal", ...); free text for the window.
  std::string kind = "enemy";
  /// Kept on the map's edge when beyond the map's range, instead of hidden.
  bool clampToEdge = true;

  static void describe(TypeInfo<MapMarker>& t);
};

/// One marker as the map shows it.
struct MarkerView {
  /// The marker shown.
  Ref<MapMarker> marker;
  /// World position of the marked object.
  Vec3 worldPosition{0.0f};
  /// Offset from the player on the ground plane, world units: x to the map's
  /// right, y to the map's top (world +Z, or the player's forward when the map
  /// turns with the player).
  Vec2 offset{0.0f};
  /// Offset scaled to the map's range: -1..1 on both axes inside the map.
  Vec2 mapPoint{0.0f};
  /// True when the marked object is within the map's range.
  bool inRange = false;
};

/// What the map shows this moment.
struct MapView {
  /// False when the map has no (live) player target; then nothing else is set.
  bool hasPlayer = false;
  Vec3 playerPosition{0.0f};
  /// Player heading about the world up axis, degrees.
  float playerHeading = 0.0f;
  /// Visible markers in scene order (markers out of range and not clamped are left out).
  std::vector<MarkerView> markers;
};

/// The mini-map: centred on its player target, it shows every active marker
/// within `range` world units. Reading it costs nothing per frame; the window
/// asks for the view when it draws.
class MapController : public Component {
 public:
  /// The object the map is centred on.
  Ref<SceneObject> player;
  /// World units from the map's centre to its edge.
  float range = 150.0f;
  /// Turns the map with the player's heading (player's forward is up).
  bool rotateWithPlayer = false;

  /// Centres the map on `target` (null: no player).
  void setPlayer(SceneObject* target) { player = target; }

  /// Fills `out` with the current view, reusing its storage.
  void view(MapView& out) const;
  /// The current view.
  MapView view() const;

  static void describe(TypeInfo<MapController>& t);
};

/// Registers the mini-map's component types for scene files: "MapMarker", "MapController",
/// "MiniMapView", "TargetArrows".
void registerMinimapTypes(TypeRegistry& registry);

}  // namespace platform::minimap
