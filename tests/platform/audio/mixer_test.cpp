#include "platform/audio/mixer.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

std::shared_ptr<const std::vector<float>> samples(std::vector<float> s) {
  return std::make_shared<const std::vector<float>>(std::move(s));
}

TEST(Mixer, TwoSourcesAreSummedAndTheSumIsClamped) {
  Mixer m;
  VoiceParams half;
  half.volume = 0.5f;
  m.play(1, samples({0.4f, 0.8f, -0.8f, 1.0f}), VoiceParams{});
  m.play(2, samples({0.2f, 0.8f, -0.8f, 1.0f}), half);
  float out[8];
  m.mix(out, 4);
  const float want[4] = {0.5f, 1.0f, -1.0f, 1.0f};  // 0.4 + 0.1; 1.2, -1.2 and 1.5 clamped
  for (int f = 0; f < 4; ++f) {
    EXPECT_FLOAT_EQ(out[2 * f], want[f]) << "frame " << f;
    EXPECT_FLOAT_EQ(out[2 * f + 1], want[f]) << "both channels";
  }
  EXPECT_EQ(m.voiceCount(), 0u) << "voices end after their last sample";
}

TEST(Mixer, LoopsWrapStopsCutAndVolumeChangesApply) {
  Mixer m;
  VoiceParams loop;
  loop.loop = true;
  m.play(1, samples({0.1f, 0.2f}), loop);
  m.play(2, samples({0.5f, 0.5f, 0.5f}), VoiceParams{});
  float out[10];
  m.mix(out, 1);
  m.stop(2);
  m.setVolume(1, 0.5f);
  m.mix(out, 5);
  const float want[5] = {0.1f, 0.05f, 0.1f, 0.05f, 0.1f};
  for (int f = 0; f < 5; ++f)
    EXPECT_FLOAT_EQ(out[2 * f], want[f]) << "frame " << f;
  EXPECT_EQ(m.voiceCount(), 1u);
  m.stop(99);  // unknown: ignored
}

TEST(Mixer, SoundsInTheWorldFadeWithDistanceFromTheListener) {
  EXPECT_FLOAT_EQ(Mixer::distanceGain(0.5f), 1.0f);
  EXPECT_FLOAT_EQ(Mixer::distanceGain(4.0f), 0.25f);
  EXPECT_FLOAT_EQ(Mixer::distanceGain(Mixer::kMaxDistance + 1.0f), 0.0f);
  Mixer m;
  VoiceParams at;
  at.spatial = true;
  at.position = Vec3(10, 0, 0);
  m.setListener(Vec3(6, 0, 0));
  m.play(1, samples({0.8f}), at);
  float out[2];
  m.mix(out, 1);
  EXPECT_FLOAT_EQ(out[0], 0.2f);
}

}  // namespace
}  // namespace platform
