/*
 * Places marked objects around a player and checks where the map puts them, seen from above. The
 * fixture builds an engine with a player at (10, 0, 10) and a map with range 100; a test adds
 * markers and reads a snapshot through view(). A marker's offset is its ground-plane distance from
 * the player, turned with the player's heading when asked, and its map point is that offset
 * divided by the range. Changes to the scene's objects are followed by one engine step before the
 * map is read again.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/packages/minimap/minimap.h"
#include "platform/scene/engine.h"

using namespace platform;
using namespace platform::minimap;

namespace {

// The registry is declared before the engine built on it, so it is also destroyed after it.
struct Fixture {
  TypeRegistry types;
  std::unique_ptr<Engine> engine;
  SceneObject* player = nullptr;
  MapController* map = nullptr;

  Fixture() {
    registerMinimapTypes(types);
    engine = std::make_unique<Engine>(types);
    engine->log().setSink({});
    player = &engine->createObject("robot");
    player->transform().setPosition({10, 0, 10});
    map = &engine->createObject("map").addComponent<MapController>();
    map->range = 100.0f;
    map->setPlayer(player);
  }
  SceneObject& marked(const char* name, Vec3 at) {
    SceneObject& o = engine->createObject(name);
    o.transform().setPosition(at);
    o.addComponent<MapMarker>();
    return o;
  }
};

}  // namespace

TEST(MapMarker, ItsPresenceCanBeTested) {
  Fixture f;
  SceneObject& enemy = f.marked("enemy", {0, 0, 0});
  SceneObject& prop = f.engine->createObject("prop");
  EXPECT_NE(enemy.getComponent<MapMarker>(), nullptr);
  EXPECT_EQ(prop.getComponent<MapMarker>(), nullptr);
}

TEST(MapController, ShowsMarkersRelativeToThePlayerOnTheGroundPlane) {
  Fixture f;
  f.marked("north", {10, 7, 30});  // 20 ahead along +Z; height does not matter
  f.marked("east", {60, 0, 10});   // 50 to the right
  const MapView v = f.map->view();
  ASSERT_TRUE(v.hasPlayer);
  EXPECT_EQ(v.playerPosition, Vec3(10, 0, 10));
  ASSERT_EQ(v.markers.size(), 2u);
  EXPECT_EQ(v.markers[0].marker->sceneObject().name, "north");
  EXPECT_NEAR(v.markers[0].offset.x, 0.0f, 1e-4);
  EXPECT_NEAR(v.markers[0].offset.y, 20.0f, 1e-4);
  // 30 - 10 = 20 units ahead, and 20 / 100 of the range gives 0.2.
  EXPECT_NEAR(v.markers[0].mapPoint.y, 0.2f, 1e-5);
  EXPECT_NEAR(v.markers[1].offset.x, 50.0f, 1e-4);
  EXPECT_NEAR(v.markers[1].mapPoint.x, 0.5f, 1e-5);
  EXPECT_TRUE(v.markers[1].inRange);
}

TEST(MapController, TurnsWithThePlayerSoItsForwardIsUp) {
  Fixture f;
  f.map->rotateWithPlayer = true;
  f.player->transform().setEulerAngles({0, 90, 0});  // facing +X
  f.marked("ahead", {40, 0, 10});                    // 30 along the player's forward
  f.marked("left", {10, 0, 30});                     // +Z is on the player's left
  const MapView v = f.map->view();
  ASSERT_EQ(v.markers.size(), 2u);
  EXPECT_NEAR(v.playerHeading, 90.0f, 1e-3);
  // Unturned, the offsets are (30, 0) and (0, 20); at heading 90 they become (0, 30) and (-20, 0).
  EXPECT_NEAR(v.markers[0].offset.x, 0.0f, 1e-4);
  EXPECT_NEAR(v.markers[0].offset.y, 30.0f, 1e-4);
  EXPECT_NEAR(v.markers[1].offset.x, -20.0f, 1e-4);
  EXPECT_NEAR(v.markers[1].offset.y, 0.0f, 1e-4);
}

TEST(MapController, FarMarkersStickToTheEdgeOrDropOut) {
  Fixture f;
  f.marked("far", {10, 0, 310});  // 300 ahead, range 100
  SceneObject& hidden = f.marked("hiddenWhenFar", {310, 0, 10});
  hidden.getComponent<MapMarker>()->clampToEdge = false;
  const MapView v = f.map->view();
  // Both objects are 300 units away; only the one that still clamps is listed, its point pulled
  // back from 3.0 to the edge at 1.0 while inRange stays false.
  ASSERT_EQ(v.markers.size(), 1u);
  EXPECT_FALSE(v.markers[0].inRange);
  EXPECT_NEAR(v.markers[0].mapPoint.x, 0.0f, 1e-5);
  EXPECT_NEAR(v.markers[0].mapPoint.y, 1.0f, 1e-5);
}

TEST(MapController, MarkersLeaveTheMapWhenDeactivatedDestroyedOrDisabled) {
  Fixture f;
  SceneObject& a = f.marked("a", {0, 0, 0});
  SceneObject& b = f.marked("b", {1, 0, 0});
  SceneObject& c = f.marked("c", {2, 0, 0});
  f.marked("d", {3, 0, 0});
  a.setActive(false);
  f.engine->destroy(b);
  c.getComponent<MapMarker>()->setEnabled(false);
  f.engine->step(1.0 / 60);
  MapView v;
  f.map->view(v);
  ASSERT_EQ(v.markers.size(), 1u);
  EXPECT_EQ(v.markers[0].marker->sceneObject().name, "d");
}

TEST(MapController, FollowsANewPlayerTargetAndHasNoneOnceItIsGone) {
  Fixture f;
  SceneObject& car = f.engine->createObject("car");
  car.transform().setPosition({-5, 0, 0});
  f.marked("m", {0, 0, 0});
  // The setter is called by its registered name, so the car is passed as an Object pointer wrapped
  // in a Value.
  ASSERT_TRUE(f.engine->callOperation(*f.map, "setPlayer", Value(static_cast<Object*>(&car))));
  MapView v = f.map->view();
  EXPECT_EQ(v.playerPosition, Vec3(-5, 0, 0));
  EXPECT_NEAR(v.markers.at(0).offset.x, 5.0f, 1e-4);
  f.engine->destroy(car);
  f.engine->step(1.0 / 60);
  v = f.map->view();
  EXPECT_FALSE(v.hasPlayer);
  // The marker "m" still exists, but without a player there is nothing to measure its offset from.
  EXPECT_TRUE(v.markers.empty());
}
