// Distance fog takes particles as it takes meshes: near ones keep their colour, ones past the
// fog's end are the horizon's colour (covering) or add nothing (glowing).

#include "platform/particles/particles.h"
#include "platform/render/camera.h"
#include "platform/scene/engine.h"
#include "window_fixture.h"

namespace {

using platform::Vec3;
using platform::Vec4;

struct FogCase {
  float distance;
  bool additive;
  bool fogged;  // the centre shows the fog's colour, not the particle's
};

class ParticleFog : public WindowTest, public ::testing::WithParamInterface<FogCase> {};

TEST_P(ParticleFog, ParticlesFadeIntoTheFogWithDistance) {
  const FogCase c = GetParam();
  platform::Engine& e = *app.engine;
  auto& cam = e.createObject("Main Camera").addComponent<platform::Camera>();
  cam.backgroundColor = Vec4(0.2f, 0.3f, 0.8f, 1);
  cam.fogStart = 10;
  cam.fogEnd = 20;
  auto& emitter = e.createObject("Puff").addComponent<platform::ParticleEmitter>();
  emitter.transform().setPosition(Vec3(0, 0, c.distance));
  emitter.amount = 8;
  emitter.explosiveness = 1;
  emitter.lifetime = 10;
  emitter.velocity = 0;
  emitter.startSize = emitter.endSize = c.distance * 0.3f;
  emitter.startColor = emitter.midColor = emitter.endColor = Vec4(1, 0, 0, 1);
  emitter.additive = c.additive;
  app.frames(2);
  const platform::Bitmap b = draw();
  const Rgb centre = pixelAt(b, kWidth / 2, kHeight / 2);
  const Rgb fog{51, 77, 204};
  if (c.fogged)
    EXPECT_TRUE(near(centre, fog, 6)) << centre.r << " " << centre.g << " " << centre.b;
  else
    EXPECT_GT(centre.r, 200) << "the particle's red";
}

INSTANTIATE_TEST_SUITE_P(All, ParticleFog,
                         ::testing::Values(FogCase{5, false, false}, FogCase{5, true, false},
                                           FogCase{40, false, true}, FogCase{40, true, true}));

}  // namespace
