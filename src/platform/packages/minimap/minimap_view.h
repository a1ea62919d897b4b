#pragma once

#include <optional>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/packages/minimap/minimap.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/ui_widget.h"

namespace platform::minimap {

/// One piece of the drawn map: a collider's footprint on the ground.
struct MapFootprint {
  /// Centre on the ground plane (world x, z).
  Vec2 centre{0.0f};
  /// Half the width (local x) and depth (local z), world units.
  Vec2 half{0.0f};
  /// Turn about the world up axis, degrees (as the object's yaw).
  float yaw = 0.0f;
  /// True for a building (its top above the view's blockHeight), false for ground.
  bool block = false;
};

/// Draws the mini-map of the MapController on its object: a top-down map made
/// once, when it first runs, from the box colliders under `world` (ground in
/// one colour, buildings in another; the gaps between are the roads), with the
/// controller's markers over it (in red, kept at the edge
/// when out of range as the markers ask) and the player's arrow in the middle.
/// With the controller's rotateWithPlayer the map turns so the player's heading
/// is up; otherwise north (+z) is up and the arrow turns. What leaves the
/// rectangle is clipped.
class MiniMapView : public UiWidget {
 public:
  /// Objects whose box colliders (theirs and their descendants') make the map.
  std::vector<Ref<SceneObject>> world;
  /// A footprint whose top stands above this height (world units) is a building.
  float blockHeight = 2.0f;
  /// RGBA 0..1.
  Vec4 backgroundColor{0.08f, 0.12f, 0.18f, 0.85f};
  Vec4 groundColor{0.3f, 0.31f, 0.34f, 1.0f};
  Vec4 blockColor{0.78f, 0.7f, 0.55f, 1.0f};
  Vec4 playerColor{1.0f, 1.0f, 1.0f, 1.0f};
  Vec4 enemyColor{0.92f, 0.2f, 0.16f, 1.0f};
  /// A marker (every kind alike: what the mission counts).
  Ref<Sprite> enemySprite;
  /// The player's arrow, pointing up.
  Ref<Sprite> playerSprite;
  /// Side of a marker as a fraction of the map's smaller side.
  float markerSize = 0.09f;

  /// Collects the footprints again (the level changed its buildings).
  void rebuild();
  /// The footprints drawn.
  const std::vector<MapFootprint>& footprints() const { return footprints_; }
  /// Where a world point lies in `rect` now (screen pixels), as drawn; nothing
  /// without a live player.
  std::optional<Vec2> mapPoint(const UiRect& rect, Vec3 world) const;

  void onFirstRun() override { rebuild(); }
  void paint(UiPainter& painter, const UiRect& rect) const override;

  static void describe(TypeInfo<MiniMapView>& t);

 private:
  std::vector<MapFootprint> footprints_;
  // The controller's view, kept so that each frame reuses its storage.
  mutable MapView view_;
};

}  // namespace platform::minimap
