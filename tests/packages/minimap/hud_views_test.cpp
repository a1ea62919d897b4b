// The HUD's drawn views: the mini-map from the level's colliders and its markers, the
// arrows towards enemies out of the picture, and the joystick's knob.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/packages/joystick/joystick.h"
#include "platform/packages/joystick/joystick_view.h"
#include "platform/packages/minimap/minimap.h"
#include "platform/packages/minimap/minimap_view.h"
#include "platform/packages/minimap/target_arrows.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/scene/engine.h"

using namespace platform;
using namespace platform::minimap;

namespace {

// What a widget drew, quad by quad.
struct Drawn {
  UiRect rect;
  Vec4 color;
  const Sprite* sprite;
  float radians;
};

struct Recorder : UiPainter {
  std::vector<Drawn> quads;
  std::optional<UiRect> clip;
  void quad(const UiRect& r, Vec4 c, const Sprite* s, float radians, Vec2) override {
    quads.push_back({r, c, s, radians});
  }
  void clipTo(const UiRect& r) override { clip = r; }
  float pixelScale() const override { return 1.0f; }
};

constexpr float kPi = 3.14159265f;
// The map's rectangle: 200 x 200 pixels about (100, 100); its range 100 world units, so one
// unit is one pixel.
const UiRect kMapRect{{0, 0}, {200, 200}};

struct MapFixture {
  TypeRegistry types;
  std::unique_ptr<Engine> engine;
  SceneObject* player = nullptr;
  SceneObject* city = nullptr;
  MapController* map = nullptr;
  MiniMapView* view = nullptr;
  Recorder painter;

  MapFixture() {
    registerPhysicsTypes(types);
    registerMinimapTypes(types);
    engine = std::make_unique<Engine>(types);
    engine->log().setSink({});
    installPhysics(*engine);
    player = &engine->createObject("robot");
    city = &engine->createObject("City");
    SceneObject& hud = engine->createObject("MiniMap");
    map = &hud.addComponent<MapController>();
    map->range = 100.0f;
    map->setPlayer(player);
    view = &hud.addComponent<MiniMapView>();
    view->world = {Ref<SceneObject>(city)};
  }
  SceneObject& box(const char* name, Vec3 at, Vec3 size, bool trigger = false) {
    SceneObject& o = engine->createObject(name, city);
    o.transform().setPosition(at);
    auto& b = o.addComponent<BoxCollider>();
    b.setSize(size);
    b.setTrigger(trigger);
    return o;
  }
  SceneObject& enemy(const char* name, Vec3 at) {
    SceneObject& o = engine->createObject(name);
    o.transform().setPosition(at);
    o.addComponent<MapMarker>();
    return o;
  }
  // Quads drawn in the marker colour.
  std::vector<Drawn> markers() {
    std::vector<Drawn> out;
    for (const Drawn& d : painter.quads)
      if (d.color == view->enemyColor) out.push_back(d);
    return out;
  }
  void paint() {
    painter.quads.clear();
    view->paint(painter, kMapRect);
  }
};

}  // namespace

TEST(MiniMapView, DrawsTheLevelsBlocksAndGroundFromTheirColliders) {
  MapFixture f;
  f.box("Ground", {0, -0.5f, 0}, {300, 1, 300});
  f.box("Block", {30, 10, 40}, {20, 20, 10});
  f.box("FailVolume", {0, 0, 0}, {5, 5, 5}, /*trigger=*/true);
  SceneObject& hidden = f.box("Hidden", {0, 5, 0}, {4, 10, 4});
  hidden.setActive(false);
  f.view->rebuild();
  const auto& fp = f.view->footprints();
  ASSERT_EQ(fp.size(), 2u) << "a trigger and an inactive object make no part of the map";
  EXPECT_FALSE(fp[0].block) << "ground is drawn first, under the buildings";
  EXPECT_TRUE(fp[1].block);
  EXPECT_EQ(fp[1].centre, Vec2(30, 40));
  EXPECT_EQ(fp[1].half, Vec2(10, 5));

  f.paint();
  ASSERT_TRUE(f.painter.clip);
  EXPECT_EQ(*f.painter.clip, kMapRect) << "nothing is drawn outside the map";
  // Background, ground, block, player arrow; north is up, one unit a pixel.
  ASSERT_EQ(f.painter.quads.size(), 4u);
  const Drawn& block = f.painter.quads[2];
  EXPECT_EQ(block.color, f.view->blockColor);
  EXPECT_EQ(block.rect.centre(), Vec2(130, 140));
  EXPECT_EQ(block.rect.size(), Vec2(20, 10));

  // Turned with a player heading east (+x): east is up, north (+z) to the left.
  f.map->rotateWithPlayer = true;
  f.player->transform().setLocalEulerAngles({0, 90, 0});
  f.paint();
  const Drawn& turned = f.painter.quads[2];
  EXPECT_NEAR(turned.rect.centre().x, 60.0f, 1e-3f);
  EXPECT_NEAR(turned.rect.centre().y, 130.0f, 1e-3f);
  EXPECT_NEAR(turned.radians, kPi / 2, 1e-4f);
}

TEST(MiniMapView, MarkersFollowTheirObjectsTurnWithThePlayerAndVanishWithThem) {
  MapFixture f;
  SceneObject& ahead = f.enemy("ahead", {0, 0, 50});
  SceneObject& far = f.enemy("far", {500, 0, 0});
  f.paint();
  auto m = f.markers();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_NEAR(m[0].rect.centre().x, 100.0f, 1e-3f);
  EXPECT_NEAR(m[0].rect.centre().y, 150.0f, 1e-3f);
  // Out of range, kept at the map's right edge (inset by half a marker).
  EXPECT_NEAR(m[1].rect.max.x, 200.0f, 1e-3f);
  EXPECT_NEAR(m[1].rect.centre().y, 100.0f, 1e-3f);

  // The marker moves with its object.
  ahead.transform().setPosition({-20, 0, 50});
  f.paint();
  EXPECT_NEAR(f.markers()[0].rect.centre().x, 80.0f, 1e-3f);

  // The player turns right by 90 degrees: the map turns so its heading is up, and what
  // lay ahead now lies to its left; the arrow stays upright.
  f.map->rotateWithPlayer = true;
  f.player->transform().setLocalEulerAngles({0, 90, 0});
  f.paint();
  m = f.markers();
  EXPECT_NEAR(m[0].rect.centre().x, 50.0f, 1e-3f);
  EXPECT_NEAR(m[0].rect.centre().y, 80.0f, 1e-3f);
  EXPECT_EQ(f.painter.quads.back().radians, 0.0f);
  // Without turning the map, the arrow turns instead (clockwise on screen).
  f.map->rotateWithPlayer = false;
  f.paint();
  EXPECT_NEAR(f.painter.quads.back().radians, -kPi / 2, 1e-4f);

  // Gone with their objects: one destroyed, one hidden.
  f.engine->destroy(ahead);
  far.setActive(false);
  f.engine->step(1.0f / 60.0f);
  f.paint();
  EXPECT_TRUE(f.markers().empty());
}

TEST(MiniMapView, WithoutAPlayerOnlyTheBackgroundShows) {
  MapFixture f;
  f.enemy("e", {0, 0, 10});
  f.map->setPlayer(nullptr);
  f.paint();
  ASSERT_EQ(f.painter.quads.size(), 1u);
  EXPECT_EQ(f.painter.quads[0].color, f.view->backgroundColor);
}

TEST(TargetArrows, PointAtEnemiesOutOfThePictureFromTheScreensEdge) {
  MapFixture f;
  SceneObject& cam = f.engine->createObject("Camera");
  cam.addComponent<Camera>();
  SceneObject& hud = f.engine->createObject("Arrows");
  auto& arrows = hud.addComponent<TargetArrows>();
  arrows.map = Ref<MapController>(f.map);
  arrows.size = 40.0f;
  arrows.margin = 10.0f;
  const UiRect screen{{0, 0}, {1280, 720}};
  struct Case {
    const char* name;
    Vec3 at;
    bool arrow;
    Vec2 centre;  // where the arrow stands
    float turn;   // which way it points, counter-clockwise from up
  };
  const Case cases[] = {
      {"ahead", {0, 0, 30}, false, {}, 0.0f},
      {"right", {100, 0, 10}, true, {1280 - 30, 360}, -kPi / 2},
      {"left", {-100, 0, 10}, true, {30, 360}, kPi / 2},
      {"behind", {0, 0, -30}, true, {640, 30}, kPi},
      {"behind and to the right", {10, 0, -30}, true, {1280 - 30, 360}, -kPi / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto p = arrows.place(*cam.getComponent<Camera>(), screen, c.at, 1.0f);
    ASSERT_EQ(p.has_value(), c.arrow);
    if (!p) continue;
    EXPECT_NEAR(p->centre.x, c.centre.x, 1.0f);
    EXPECT_NEAR(p->centre.y, c.centre.y, 1.0f);
    EXPECT_NEAR(std::remainder(p->turn - c.turn, 2 * kPi), 0.0f, 1e-3f);
  }
  // Arrows kept to a part of the screen clear of the controls: the picture is still the
  // screen's (a point near its right edge is in it, though outside the narrower part's
  // shape), and the arrows stand on the part's edge.
  const UiRect part{{300, 100}, {980, 620}};
  const Camera& lens = *cam.getComponent<Camera>();
  EXPECT_FALSE(arrows.place(lens, screen, part, {27, 0, 30}, 1.0f));
  auto right = arrows.place(lens, screen, part, {100, 0, 10}, 1.0f);
  ASSERT_TRUE(right);
  EXPECT_NEAR(right->centre.x, 980 - 30, 1.0f);
  EXPECT_NEAR(right->centre.y, 360, 1.0f);
  auto behind = arrows.place(lens, screen, part, {0, 0, -30}, 1.0f);
  ASSERT_TRUE(behind);
  EXPECT_NEAR(behind->centre.y, 100 + 30, 1.0f);

  // Painted: one arrow per marker out of the picture.
  f.enemy("ahead", {0, 0, 30});
  f.enemy("left", {-100, 0, 10});
  Recorder r;
  arrows.paint(r, screen);
  ASSERT_EQ(r.quads.size(), 1u);
  EXPECT_NEAR(r.quads[0].rect.centre().x, 30.0f, 1.0f);
}

TEST(JoystickView, TheKnobFollowsTheStickInsideTheRingAndReturnsWhenLetGo) {
  TypeRegistry types;
  joystick::registerJoystickTypes(types);
  Engine engine(types);
  engine.log().setSink({});
  SceneObject& o = engine.createObject("stick");
  auto& stick = o.addComponent<joystick::Joystick>();
  auto& view = o.addComponent<joystick::JoystickView>();
  view.knobSize = 0.5f;
  const UiRect rect{{0, 0}, {200, 200}};  // the knob is 100 wide, so it travels 50
  EXPECT_EQ(view.knobRect(rect).centre(), Vec2(100, 100));
  stick.reportMove(1.0f, 0.0f);
  EXPECT_EQ(view.knobRect(rect).centre(), Vec2(150, 100));
  stick.reportMove(1.0f, 1.0f);  // a corner of the axes: kept on the ring's circle
  EXPECT_NEAR(glm::length(view.knobRect(rect).centre() - Vec2(100, 100)), 50.0f, 1e-3f);
  Recorder r;
  view.paint(r, rect);
  ASSERT_EQ(r.quads.size(), 2u);
  EXPECT_EQ(r.quads[1].color, view.heldColor);
  stick.reportMoveEnd();
  EXPECT_EQ(view.knobRect(rect).centre(), Vec2(100, 100));
}
