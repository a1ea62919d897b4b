// Clips sampled and played on models: key interpolation, looping and holding, the clip a
// ModelAnimator picks from what its object does, the fold from each activation, and wheels
// and rotors turned by the object's speed.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "../render/glb_maker.h"
#include "platform/anim/animator.h"
#include "platform/anim/clip_sampling.h"
#include "platform/anim/model_animator.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model_files.h"
#include "platform/render/model_loader.h"
#include "platform/render/model_renderer.h"
#include "platform/scene/engine.h"

using namespace platform;

namespace {

// Leaves the node index for the caller to assign. Values are always Vec4: translation and scale
// use x, y and z, while a rotation is a quaternion in x, y, z, w order.
AnimationChannel channel(ChannelTarget target, KeyInterpolation how, std::vector<float> times,
                         std::vector<Vec4> values) {
  AnimationChannel c;
  c.target = target;
  c.interpolation = how;
  c.times = std::move(times);
  c.values = std::move(values);
  return c;
}

TEST(ClipSampling, KeysBlendOrHoldAndTimesLoopOrStop) {
  AnimationClip clip;
  clip.duration = 2.0f;
  clip.channels.push_back(channel(ChannelTarget::Translation, KeyInterpolation::Linear, {0, 2},
                                  {{0, 0, 0, 0}, {4, 2, 0, 0}}));
  clip.channels.push_back(channel(ChannelTarget::Scale, KeyInterpolation::Step, {0, 1, 2},
                                  {{1, 1, 1, 0}, {3, 3, 3, 0}, {5, 5, 5, 0}}));
  const Quat quarter = glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0));
  clip.channels.push_back(channel(ChannelTarget::Rotation, KeyInterpolation::Linear, {0, 2},
                                  {{0, 0, 0, 1}, {quarter.x, quarter.y, quarter.z, quarter.w}}));
  struct Case {
    float t;
    Vec3 translation;
    float scale;
    float yawDegrees;
  };
  // The cases cover a time before the first key, between keys, on a key and past the end. At t=0.5
  // a linear channel is a quarter of the way from key 0 to key 2, so (4, 2, 0) gives (1, 0.5, 0)
  // and 90 degrees gives 22.5. The scale jumps exactly at t=1, which is why 0.99 is tested next to
  // it. Times of -1 and 9 take the first and last keys.
  for (const Case& c : {Case{-1.0f, {0, 0, 0}, 1, 0}, Case{0.5f, {1, 0.5f, 0}, 1, 22.5f},
                        Case{0.99f, {1.98f, 0.99f, 0}, 1, 44.55f}, Case{1.0f, {2, 1, 0}, 3, 45},
                        Case{2.0f, {4, 2, 0}, 5, 90}, Case{9.0f, {4, 2, 0}, 5, 90}}) {
    std::vector<NodePose> pose(1);
    // The pose has a single entry, so every channel must point at node 0 before sampling.
    for (auto& ch : clip.channels)
      ch.node = 0;
    sampleClip(clip, c.t, pose);
    EXPECT_NEAR(glm::distance(pose[0].translation, c.translation), 0.0f, 1e-4f) << c.t;
    EXPECT_FLOAT_EQ(pose[0].scale.x, c.scale) << "STEP holds until the next key, t=" << c.t;
    EXPECT_NEAR(glm::degrees(glm::angle(pose[0].rotation)), c.yawDegrees, 0.05f) << c.t;
  }
  // Looping wraps 5 s in a 2 s clip to 5 - 2 * 2 = 1; without looping the time stops at the
  // duration.
  EXPECT_FLOAT_EQ(clipTime(clip, 5.0, true), 1.0f);
  EXPECT_FLOAT_EQ(clipTime(clip, 5.0, false), 2.0f);
  EXPECT_FLOAT_EQ(clipTime(clip, 1.5, false), 1.5f);
}

// A body with a leg moved by "walk" and "fly" clips, a folding part, a wheel and a rotor.
std::vector<std::uint8_t> bodyFile() {
  GlbMaker g;
  const int mesh = g.boxMesh(1.0f);
  const int leg = g.node({{"name", "Leg"}, {"mesh", mesh}});
  const int wheel = g.node(
      {{"name", "Wheel_FL"}, {"mesh", mesh}, {"extras", {{"role", "wheel"}, {"radius", 0.5}}}});
  const int rotor = g.node(
      {{"name", "Rotor_Main"}, {"mesh", mesh}, {"extras", {{"role", "rotor"}, {"axis", "y"}}}});
  // The tests read the leg at pose[1], the wheel at pose[2] and the rotor at pose[3], with the
  // root ahead of them. Changing the order of these children means changing those indexes too.
  g.scene({g.node({{"name", "Model"}, {"children", {leg, wheel, rotor}}})});
  // The clips move the same leg to different heights, so its height tells which one is applied:
  // idle stays at 0, walk climbs to 1 in a second, and fly is a single held key at 5. Fold rises
  // one unit per second up to 2.5, so its height equals its elapsed time.
  g.animation("idle", leg, "translation", "LINEAR", {0, 2}, {0, 0, 0, 0, 0, 0});
  g.animation("walk", leg, "translation", "LINEAR", {0, 1}, {0, 0, 0, 0, 1, 0});
  g.animation("fly", leg, "translation", "STEP", {0}, {0, 5, 0});
  g.animation("fold", leg, "translation", "LINEAR", {0, 2.5f}, {0, 0, 0, 0, 2.5f, 0});
  return g.build();
}

struct Animated : ::testing::Test {
  TypeRegistry types;
  std::unique_ptr<Engine> engine;
  SceneObject* body = nullptr;
  ModelRenderer* renderer = nullptr;
  ModelAnimator* animator = nullptr;

  // The default argument keeps the fixture default-constructible, as TEST_F needs, while a derived
  // fixture can pass false. Checks here must be EXPECT, because the ASSERT macros return from the
  // function and cannot be used in a constructor.
  explicit Animated(bool withModels = true) {
    registerAnimTypes(types);
    registerRenderTypes(types);
    engine = std::make_unique<Engine>(types);
    engine->log().setSink({});
    engine->log().setCapture(true);
    if (withModels) {
      // The model is built in memory and added as an asset below, under the same name that the
      // renderer asks for, so nothing has to exist in this folder.
      installModelFiles(*engine, std::filesystem::temp_directory_path());
      std::string error;
      auto m = loadGlb("body.glb", bodyFile(), error);
      EXPECT_TRUE(m) << error;
      engine->addAsset(std::move(m));
    }
    body = &engine->createObject("Body");
    renderer = &body->addComponent<ModelRenderer>();
    renderer->model = "body.glb";
    body->addComponent<Animator>();
    animator = &body->addComponent<ModelAnimator>();
    animator->clip = "idle";
    animator->moveClip = "walk";
    animator->flyClip = "fly";
  }
  // Frames at 60 per second, the body moving `speed` m/s along its forward axis.
  void run(int frames, float speed = 0.0f) {
    for (int i = 0; i < frames; ++i) {
      // The body moves before the step, so that each step sees the new position. The animator is
      // never told a speed and has to derive it from this movement.
      body->transform().setPosition(body->transform().position() +
                                    body->transform().forward() * (speed / 60.0f));
      engine->step(1.0f / 60.0f);
    }
  }
  float legHeight() const { return renderer->pose[1].translation.y; }
};

TEST_F(Animated, ItIdlesStandingWalksAtItsSpeedMovingAndFliesOnTheAnimatorsBool) {
  run(5);
  EXPECT_EQ(animator->playing(), "idle");
  run(60, 3.2f);
  EXPECT_EQ(animator->playing(), "walk");
  EXPECT_NEAR(animator->groundSpeed(), 3.2f, 0.05f);
  const double before = animator->playingTime();
  // Half a second of frames at twice the clip's pace is 0.5 * 2 = 1.0 s of playing time. The walk
  // clip is itself 1 s long, so this also shows that playingTime runs on across loops: a wrapped
  // time would differ by about 0.
  run(30, 3.2f);
  EXPECT_NEAR(animator->playingTime() - before, 1.0, 0.02)
      << "at 3.2 m/s a walk made for 1.6 m/s plays twice as fast";
  body->getComponent<Animator>()->setBool("flymode", true);
  // The body keeps moving at walking speed, so the flymode bool has to win over the movement.
  run(30, 3.2f);
  EXPECT_EQ(animator->playing(), "fly");
  EXPECT_FLOAT_EQ(legHeight(), 5.0f) << "faded in by now";
  body->getComponent<Animator>()->setBool("flymode", false);
  // A full second at rest leaves time for the measured speed to drop and for the fade from the fly
  // height of 5 back to idle's 0.
  run(60);
  EXPECT_EQ(animator->playing(), "idle");
  EXPECT_NEAR(legHeight(), 0.0f, 1e-4f);
}

TEST_F(Animated, AOnceClipPlaysFromEachActivationAndHoldsItsEnd) {
  animator->clip = "fold";
  animator->once = true;
  // With no move or fly clip there is nothing to switch to, so the fold is all that drives the
  // leg.
  animator->moveClip = animator->flyClip = "";
  body->setActive(false);
  // These hidden frames must not count. If the clip's clock ran while the body was inactive, the
  // height below would be about 1.0 instead of 0.5.
  run(30);
  body->setActive(true);
  run(30);
  EXPECT_NEAR(legHeight(), 0.5f, 0.02f) << "half a second into the fold";
  // Four more seconds bring the total to 4.5 s, well past the 2.5 s clip. A looping clip would be
  // back at 2.0 by then.
  run(240);
  EXPECT_NEAR(legHeight(), 2.5f, 1e-4f) << "held at the end";
  body->setActive(false);
  // One frame passes while the body is inactive, then one after it is shown again. That puts the
  // fold at about 1/60 s, inside the 0.05 tolerance.
  run(1);
  body->setActive(true);
  run(1);
  EXPECT_NEAR(legHeight(), 0.0f, 0.05f) << "shown again, the fold starts over";
}

TEST_F(Animated, WheelsRollByTheDistanceAndRotorsSpinEvenAtRest) {
  // No clip plays, so any rotation in the pose comes from the wheel and rotor roles in the model
  // file.
  animator->clip = animator->moveClip = animator->flyClip = "";
  run(10);
  const Quat rotorAtRest = renderer->pose[3].rotation;
  EXPECT_GT(glm::angle(rotorAtRest), 0.1f);
  run(60, 1.0f);  // about one metre forward, speeding up from rest
  const Quat wheel = renderer->pose[2].rotation;
  EXPECT_NEAR(glm::axis(wheel).x, 1.0f, 1e-3f) << "about its x axis";
  // One metre over a 0.5 m radius would be 2 radians; the range of 1.55 to 2.05 allows for the
  // slower start.
  EXPECT_NEAR(glm::angle(wheel), 1.8f, 0.25f) << "about 1 m / 0.5 m radius, less the start";
  // The axis and angle alone would leave the direction open. A positive turn about x carries +Y
  // towards +Z, and at 1.8 radians the z part is sin(1.8), about 0.97.
  EXPECT_GT(glm::dot(wheel * Vec3(0, 1, 0), Vec3(0, 0, 1)), 0.5f)
      << "rolling forward turns its top forward";
}

// The same scene without installModelFiles and without the asset, though the renderer still names
// "body.glb".
struct Headless : Animated {
  Headless() : Animated(false) {}
};

TEST_F(Headless, WithoutModelsNothingIsPosedOrRead) {
  // The body moves, so a clip would be picked if there were a model; the empty name shows that
  // none is.
  run(30, 2.0f);
  EXPECT_EQ(renderer->state(), ModelRenderer::State::NotLoaded);
  EXPECT_TRUE(renderer->pose.empty());
  EXPECT_EQ(animator->playing(), "");
}

}  // namespace
