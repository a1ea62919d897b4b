#include <gtest/gtest.h>

#include <functional>

#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/model_files.h"
#include "platform/render/model_renderer.h"
#include "platform/scene/engine.h"
#include "player/SmoothFollow.h"

using namespace platform;
using game::SmoothFollow;

namespace {

struct Rig {
  TypeRegistry types;
  Engine engine{types};
  SceneObject& target;
  SceneObject& camera;
  SmoothFollow& follow;

  Rig()
      : target(engine.createObject("target")),
        camera(engine.createObject("Main Camera")),
        follow(camera.addComponent<SmoothFollow>()) {
    engine.log().setSink({});
    follow.target = &target;
  }
  void frames(int n, double dt) {
    for (int i = 0; i < n; ++i)
      engine.step(dt);
  }
};

float heading(const SceneObject& o) {
  return o.transform().eulerAngles().y;
}

}  // namespace

TEST(SmoothFollow, SettlesBehindAndAboveALevelTarget) {
  Rig r;
  r.target.transform().setPosition({10, 1, 20});
  r.camera.transform().setPosition({0, 30, 0});
  r.frames(600, 1.0 / 60);
  const Vec3 p = r.camera.transform().position();
  EXPECT_NEAR(p.x, 10, 1e-3);
  EXPECT_NEAR(p.y, 3, 1e-3);
  EXPECT_NEAR(p.z, 15, 1e-3);
  // Looking at the target: forward points from the camera to it.
  const Vec3 toTarget = glm::normalize(Vec3(10, 1, 20) - p);
  EXPECT_NEAR(glm::dot(r.camera.transform().forward(), toTarget), 1.0f, 1e-4);
}

TEST(SmoothFollow, HeadingClosesTenPercentPerFrameAtDampingThreeAndThirtyHertz) {
  Rig r;
  r.target.transform().setEulerAngles({0, 100, 0});
  r.follow.height = 0;  // level with the target: the look-at keeps the eased heading
  r.camera.transform().setPosition({0, 0, -5});
  r.frames(1, 1.0 / 30);
  // 10 % of the gap from 0 to 100 degrees.
  EXPECT_NEAR(r.camera.transform().eulerAngles().y, 10.0f, 0.05f);
}

TEST(SmoothFollow, FractionClampsToOneAndSnaps) {
  Rig r;
  r.target.transform().setEulerAngles({0, 70, 0});
  r.target.transform().setPosition({0, 4, 0});
  r.frames(1, 0.5);
  EXPECT_NEAR(heading(r.camera), 70.0f, 0.05f);
  EXPECT_NEAR(r.camera.transform().position().y, 6.0f, 1e-4);
}

TEST(SmoothFollow, TurnsTheShortWayFrom350To10) {
  Rig r;
  r.target.transform().setEulerAngles({0, 10, 0});
  // Camera behind a target facing 350 degrees.
  r.camera.transform().setPosition(-(quatFromEuler({0, 350, 0}) * kForward) * 5.0f + Vec3(0, 2, 0));
  r.camera.transform().setEulerAngles({0, 350, 0});
  r.follow.rotationDamping = 3;
  r.frames(1, 1.0 / 30);
  // 10 % of the 20-degree gap through 0: 352, not 316.
  EXPECT_NEAR(heading(r.camera), 352.0f, 0.2f);
}

TEST(SmoothFollow, XOf180PutsTheCameraInFrontLookingBack) {
  Rig r;
  r.follow.X = 180;
  r.frames(300, 1.0 / 60);
  const Vec3 p = r.camera.transform().position();
  EXPECT_NEAR(p.z, 5.0f, 1e-3);
  EXPECT_NEAR(glm::dot(r.camera.transform().forward(), glm::normalize(-p)), 1.0f, 1e-4);
}

TEST(SmoothFollow, ADestroyedTargetLeavesTheCameraWhereItIs) {
  Rig r;
  r.frames(120, 1.0 / 60);
  r.engine.destroy(r.target);
  r.frames(1, 1.0 / 60);  // the target goes at the end of this frame
  const Vec3 before = r.camera.transform().position();
  r.frames(30, 1.0 / 60);
  EXPECT_FALSE(r.follow.target);
  const Vec3 after = r.camera.transform().position();
  EXPECT_FLOAT_EQ(before.x, after.x);
  EXPECT_FLOAT_EQ(before.y, after.y);
  EXPECT_FLOAT_EQ(before.z, after.z);
}

TEST(SmoothFollow, PresetsSetTargetDistanceAndHeight) {
  Rig r;
  SceneObject& a = r.engine.createObject("a");
  SceneObject& b = r.engine.createObject("b");
  SceneObject& c = r.engine.createObject("c");
  r.follow.playercam = &a;
  r.follow.playercam1 = &b;
  r.follow.truck_camrotation = &c;
  struct Case {
    void (SmoothFollow::*op)();
    SceneObject* target;
    float distance, height;
  } cases[] = {{&SmoothFollow::player_cams, &a, 0, 0},
               {&SmoothFollow::player_cams1, &b, 9, 3},
               {&SmoothFollow::Truck_Cam_rotation, &c, 4.52f, 1.79f}};
  for (const auto& k : cases) {
    (r.follow.*k.op)();
    EXPECT_EQ(r.follow.target.get(), k.target);
    EXPECT_FLOAT_EQ(r.follow.distance, k.distance);
    EXPECT_FLOAT_EQ(r.follow.height, k.height);
  }
}

// A wall 2 units behind a target at the origin facing +z; the camera wants to stand 5 behind.
struct WalledRig : Rig {
  SceneObject& wall;
  WalledRig() : wall(engine.createObject("wall")) {
    registerPhysicsTypes(types);
    installPhysics(engine).setGravity({0, 0, 0});
    wall.transform().setPosition({0, 2, -2.5f});
    wall.addComponent<BoxCollider>().setSize({20, 20, 1});  // its face at z = -2
    follow.height = 2;
    follow.distance = 5;
  }
};

TEST(SmoothFollow, AWallPullsTheCameraInFrontOfItAndLetsItOutEased) {
  WalledRig r;
  float nearest = 1e9f;
  for (int i = 0; i < 120; ++i) {
    r.frames(1, 1.0 / 60);
    const float z = r.camera.transform().position().z;
    EXPECT_GE(z, -2.0f - 1e-3f) << "never behind the wall's face, frame " << i;
    nearest = std::min(nearest, z);
  }
  const Vec3 p = r.camera.transform().position();
  EXPECT_NEAR(p.z, -2.0f + r.follow.wallMargin * 5.0f / std::hypot(5.0f, 2.0f), 0.05f)
      << "it settles the margin in front of the wall, along the line to the target";
  EXPECT_NEAR(glm::dot(r.camera.transform().forward(), glm::normalize(-p)), 1.0f, 1e-4)
      << "still looking at the target";

  // The wall goes: the camera eases back out rather than jumping.
  r.wall.setActive(false);
  r.frames(2, 1.0 / 60);
  const float z1 = r.camera.transform().position().z;
  EXPECT_LT(z1, p.z - 0.01f) << "moving out";
  EXPECT_GT(z1, -4.9f) << "not at once";
  r.frames(240, 1.0 / 60);
  EXPECT_NEAR(r.camera.transform().position().z, -5.0f, 1e-3);
  EXPECT_NEAR(r.camera.transform().position().y, 2.0f, 1e-3) << "its eased height held on";
}

TEST(SmoothFollow, MovingBodiesInTheWayDoNotPullTheCameraIn) {
  WalledRig r;
  r.wall.addComponent<Rigidbody>().setKinematic(true);
  r.frames(60, 1.0 / 60);
  EXPECT_NEAR(r.camera.transform().position().z, -5.0f, 1e-3);
}

TEST(SmoothFollow, AFarTargetIsSeenThroughANarrowerLensANearOneThroughTheScenesOwn) {
  Rig r;
  r.types.add<Camera>("Camera");
  Camera& lens = r.camera.addComponent<Camera>();
  lens.fieldOfView = 60.0f;
  r.follow.distance = 27.5f;
  r.follow.height = 10.0f;
  r.frames(600, 1.0 / 60);
  // The view spans frameHeight (16) at the target's distance.
  const float d = std::hypot(27.5f, 10.0f);
  EXPECT_NEAR(lens.fieldOfView, glm::degrees(2.0f * std::atan(8.0f / d)), 0.05f);
  r.follow.distance = 5.0f;
  r.follow.height = 2.0f;
  r.frames(1, 1.0 / 60);
  EXPECT_LT(lens.fieldOfView, 40.0f) << "eased, not snapped";
  r.frames(600, 1.0 / 60);
  EXPECT_NEAR(lens.fieldOfView, 60.0f, 1e-3) << "never wider than the scene set it";
}

// Models are read (as in the window), and "pole.glb" is a unit box.
void addPoleModel(Engine& engine) {
  installModelFiles(engine, std::filesystem::temp_directory_path());
  auto pole = std::make_unique<Model>("pole.glb");
  ModelPrimitive box;
  box.mesh = buildPrimitive(PrimitiveShape::Box);
  pole->primitives.push_back(std::move(box));
  pole->nodes.push_back(ModelNode{});
  pole->nodes[0].primitives = {0};
  engine.addAsset(std::move(pole));
}

// A pole 6 tall and 0.3 wide at `at` (local to `parent` when given).
ModelRenderer* placePole(Engine& engine, const char* name, Vec3 at, SceneObject* parent = nullptr) {
  SceneObject& o = engine.createObject(name, parent);
  o.transform().setLocalPosition(at);
  auto& m = o.addComponent<ModelRenderer>();
  m.model = "pole.glb";
  m.scale = Vec3(0.3f, 6.0f, 0.3f);
  return &m;
}

TEST(SmoothFollow, PropsTheCastCannotSeeFadeWhileInTheLineOfSightEased) {
  Rig r;
  addPoleModel(r.engine);
  // Poles a third of a metre beside the line from the camera's spot (0, 3, 5) to the target
  // (0, 1, 10) at 7.5 along it, one well beside it, one with a collider (the wall cast's to
  // keep out of, not to fade).
  const auto place = [&](const char* name, Vec3 at) { return placePole(r.engine, name, at); };
  ModelRenderer* inLine = place("InLine", {0.35f, 0, 7.5f});
  ModelRenderer* beside = place("Beside", {2.0f, 0, 7.5f});
  ModelRenderer* solid = place("Solid", {0, 0, 8.5f});
  solid->sceneObject().addComponent<BoxCollider>();
  r.target.transform().setPosition({0, 1, 10});
  r.camera.transform().setPosition({0, 3, 5});

  r.frames(1, 1.0 / 60);
  EXPECT_LT(inLine->occlusionFade, 1.0f) << "it starts fading at once";
  EXPECT_GT(inLine->occlusionFade, 0.5f) << "eased, not at once";
  r.frames(60, 1.0 / 60);
  EXPECT_FLOAT_EQ(inLine->occlusionFade, r.follow.occluderAlpha);
  EXPECT_FLOAT_EQ(inLine->drawnColor(0.0).a, r.follow.occluderAlpha);
  EXPECT_FLOAT_EQ(beside->occlusionFade, 1.0f);
  EXPECT_FLOAT_EQ(solid->occlusionFade, 1.0f);

  // Out of the way again, it comes back, eased.
  inLine->sceneObject().transform().setPosition({1.0f, 0, 7.5f});
  r.frames(3, 1.0 / 60);
  EXPECT_GT(inLine->occlusionFade, r.follow.occluderAlpha);
  EXPECT_LT(inLine->occlusionFade, 1.0f);
  r.frames(60, 1.0 / 60);
  EXPECT_FLOAT_EQ(inLine->occlusionFade, 1.0f);
}

// The props and their boxes are kept between frames: whatever changes after the first frames
// (a prop placed, moved with its parent, given or rid of a collider above it, destroyed) is
// seen by the next frame's fade, not left to a stale list.
TEST(SmoothFollow, TheFadeSeesPropsThatChangeAfterTheFirstFrames) {
  const Vec3 inLine{0.35f, 0, 7.5f}, beside{2.0f, 0, 7.5f};
  struct Case {
    const char* what;
    // Sets the scene up before the first frame; returns the prop to watch after the change.
    std::function<ModelRenderer*(Engine&)> change;
    bool faded;
  };
  const Case cases[] = {
      {"a prop placed in the line", [&](Engine& e) { return placePole(e, "Late", inLine); }, true},
      {"a prop whose parent moves it into the line",
       [&](Engine& e) {
         e.find("Lamp")->transform().setPosition(inLine);
         return e.find("Lamp/Pole")->getComponent<ModelRenderer>();
       },
       true},
      {"a faded prop whose parent gets a collider",
       [&](Engine& e) {
         e.find("Near")->addComponent<BoxCollider>();
         return e.find("Near/Pole")->getComponent<ModelRenderer>();
       },
       false},
      {"a prop whose parent loses its collider",
       [&](Engine& e) {
         SceneObject* wall = e.find("Wall");
         e.destroy(*wall->getComponent<BoxCollider>());
         return wall->findChild("Pole")->getComponent<ModelRenderer>();
       },
       true},
      {"a faded prop destroyed, another placed in the line",
       [&](Engine& e) {
         e.destroy(*e.find("Near"));
         return placePole(e, "Next", inLine);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig r;
    addPoleModel(r.engine);
    r.target.transform().setPosition({0, 1, 10});
    r.camera.transform().setPosition({0, 3, 5});
    placePole(r.engine, "Pole", {}, &r.engine.createObject("Lamp"))
        ->sceneObject()
        .parent()
        ->transform()
        .setPosition(beside);
    ModelRenderer* near = placePole(r.engine, "Pole", {}, &r.engine.createObject("Near"));
    near->sceneObject().parent()->transform().setPosition(inLine);
    SceneObject& wall = r.engine.createObject("Wall");
    wall.transform().setPosition(inLine + Vec3(0, 0, 0.5f));
    wall.addComponent<BoxCollider>();
    placePole(r.engine, "Pole", {}, &wall);
    r.frames(60, 1.0 / 60);
    ASSERT_FLOAT_EQ(near->occlusionFade, r.follow.occluderAlpha) << "the first frames fade";

    ModelRenderer* watched = c.change(r.engine);
    r.frames(60, 1.0 / 60);
    EXPECT_FLOAT_EQ(watched->occlusionFade, c.faded ? r.follow.occluderAlpha : 1.0f);
  }
}
