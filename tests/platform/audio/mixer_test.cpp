/*
 * Checks the mixer's arithmetic on a few hand-written samples: summing, clamping, looping, gains,
 * distance and resampling. Clips are mono and the output is interleaved stereo, so a buffer holds
 * two floats a frame and frame f starts at out[2 * f]. The position of a voice carries over from
 * one mix() call to the next, and a voice that does not loop is dropped after its last sample.
 */
#include "platform/audio/mixer.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// The default rate is the output rate these tests count on, so one sample makes one frame.
std::shared_ptr<const Pcm> samples(std::vector<float> s, int rate = 48000) {
  return std::make_shared<const Pcm>(Pcm{rate, std::move(s)});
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
  // One frame moves the loop on to its second sample before the changes below.
  m.mix(out, 1);
  m.stop(2);
  m.setVolume(1, 0.5f);
  m.mix(out, 5);
  // The loop goes on with 0.2 and then wraps to 0.1, each halved by the new volume. Nothing of the
  // stopped voice's 0.5 is left in the sum.
  const float want[5] = {0.1f, 0.05f, 0.1f, 0.05f, 0.1f};
  for (int f = 0; f < 5; ++f)
    EXPECT_FLOAT_EQ(out[2 * f], want[f]) << "frame " << f;
  EXPECT_EQ(m.voiceCount(), 1u);
  m.stop(99);  // unknown: ignored
}

TEST(Mixer, SoundsInTheWorldFadeWithDistanceFromTheListener) {
  // Full volume up to distance 1, then one divided by the distance, and silence beyond the limit.
  EXPECT_FLOAT_EQ(Mixer::distanceGain(0.5f), 1.0f);
  EXPECT_FLOAT_EQ(Mixer::distanceGain(4.0f), 0.25f);
  EXPECT_FLOAT_EQ(Mixer::distanceGain(Mixer::kMaxDistance + 1.0f), 0.0f);
  Mixer m;
  VoiceParams at;
  at.spatial = true;
  at.position = Vec3(10, 0, 0);
  // The listener is 4 away from the sound, so the gain is 0.25 and 0.8 comes out as 0.2.
  m.setListener(Vec3(6, 0, 0));
  m.play(1, samples({0.8f}), at);
  float out[2];
  m.mix(out, 1);
  EXPECT_FLOAT_EQ(out[0], 0.2f);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST(Mixer, BusVolumesAndTheMasterGainScaleTheirVoicesOnly) {
  Mixer m;
  VoiceParams music;
  music.bus = AudioBus::Music;
  music.loop = true;
  VoiceParams effect;
  effect.loop = true;
  m.play(1, samples({0.4f}), music);
  m.play(2, samples({0.2f}), effect);
  float out[2];
  struct Case {
    float music, effects, master, want;
  };
  // With music at 0.4 and the effect at 0.2, the second case gives 0.4 * 0.5 + 0.2 = 0.4. In the
  // last case the gains are held to the range 0 to 1, so 2 counts as 1 and -1 as 0, which leaves
  // the music's 0.4.
  const Case cases[] = {
      {1.0f, 1.0f, 1.0f, 0.6f}, {0.5f, 1.0f, 1.0f, 0.4f},   {1.0f, 0.0f, 1.0f, 0.4f},
      {0.0f, 0.5f, 1.0f, 0.1f}, {1.0f, 1.0f, 0.25f, 0.15f}, {2.0f, -1.0f, 1.0f, 0.4f},
  };
  for (const Case& c : cases) {
    // The array is ordered by bus, effects first, unlike the columns of the table.
    m.setGains({c.effects, c.music}, c.master);
    m.mix(out, 1);
    EXPECT_NEAR(out[0], c.want, 1e-6f) << c.music << " " << c.effects << " " << c.master;
  }
}

TEST(Mixer, ClipsAtOtherRatesAndPitchesAreResampled) {
  // A ramp at half the output rate plays at half speed, its points joined by straight lines;
  // pitch 2 then plays it at the output rate.
  Mixer m(48000);
  m.play(1, samples({0.0f, 0.2f, 0.4f, 0.6f}, 24000), VoiceParams{});
  float out[16];
  m.mix(out, 8);
  // After the last point the line runs down to silence, so the final frame is halfway between 0.6
  // and 0.
  const float want[8] = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.3f};
  for (int f = 0; f < 8; ++f)
    EXPECT_NEAR(out[2 * f], want[f], 1e-6f) << "frame " << f;
  EXPECT_EQ(m.voiceCount(), 0u);

  VoiceParams fast;
  fast.pitch = 2.0f;
  m.play(2, samples({0.0f, 0.2f, 0.4f, 0.6f}, 24000), fast);
  m.mix(out, 4);
  // Half the rate times pitch 2 moves one sample a frame, so frame 1 is 0.2 and frame 3 is 0.6.
  EXPECT_NEAR(out[2], 0.2f, 1e-6f);
  EXPECT_NEAR(out[6], 0.6f, 1e-6f);
  m.play(3, samples({0.0f, 0.2f, 0.4f, 0.6f}, 48000), VoiceParams{});
  m.setPitch(3, 100.0f);  // limited to kMaxPitch
  m.mix(out, 1);
  m.mix(out, 1);
  EXPECT_EQ(m.voiceCount(), 0u) << "4 samples at pitch 4 last one frame";
}

}  // namespace
}  // namespace platform
