// The mixer at the device's pace: BM_MixAudio mixes 32 looping voices (effects at 22 050 Hz
// resampled to 48 kHz, some at other pitches, some placed in the world) in blocks of 1024
// frames; its counter core_percent is the share of one core real-time play takes.
// BM_StreamDecode decodes the menu music in blocks as the feeder thread does; its counter
// core_percent is the share of one core the decoding of one playing stream takes.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/audio/sound_file.h"
#include "platform/audio/sound_stream.h"

namespace {

using namespace platform;

constexpr int kRate = 48000;
constexpr std::size_t kBlock = 1024;

std::shared_ptr<const Pcm> decoded(const std::string& name) {
  DataFolder folder(std::string(ROBOCITY_ASSETS_DIR) + "/audio");
  std::string error;
  auto d = SoundDecoder::open(SoundBytes::fromFolder(folder, name, error), name, error);
  auto pcm = std::make_shared<Pcm>();
  if (!d || !decodeAll(*d, *pcm, name, error)) return nullptr;
  return pcm;
}

void BM_MixAudio(benchmark::State& state) {
  const int voices = static_cast<int>(state.range(0));
  const char* names[] = {"car_engine.wav", "rotor.wav", "explosion.wav", "city_ambience.wav"};
  std::vector<std::shared_ptr<const Pcm>> clips;
  for (const char* n : names)
    clips.push_back(decoded(n));
  for (const auto& c : clips)
    if (!c) return state.SkipWithError("the shipped sounds do not decode");
  Mixer m(kRate);
  m.setListener(Vec3(0.0f));
  for (int v = 0; v < voices; ++v) {
    VoiceParams p;
    p.loop = true;
    p.volume = 0.5f;
    p.pitch = 0.75f + 0.05f * static_cast<float>(v % 10);
    p.spatial = v % 3 == 0;
    p.position = Vec3(static_cast<float>(v), 0.0f, 5.0f);
    p.bus = v % 8 == 0 ? AudioBus::Music : AudioBus::Effects;
    m.play(static_cast<VoiceId>(v + 1), clips[static_cast<std::size_t>(v) % clips.size()], p);
  }
  std::vector<float> out(2 * kBlock);
  for (auto _ : state) {
    m.mix(out.data(), kBlock);
    benchmark::DoNotOptimize(out.data());
  }
  if (m.voiceCount() != static_cast<std::size_t>(voices)) state.SkipWithError("voices ended");
  const double blockSeconds = static_cast<double>(kBlock) / kRate;
  state.counters["core_percent"] =
      benchmark::Counter(blockSeconds / 100.0, benchmark::Counter::kIsIterationInvariantRate |
                                                   benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixAudio)->Arg(32)->Unit(benchmark::kMicrosecond);

void BM_StreamDecode(benchmark::State& state) {
  DataFolder folder(std::string(ROBOCITY_ASSETS_DIR) + "/audio");
  std::string error;
  auto decoder = SoundDecoder::open(SoundBytes::fromFolder(folder, "music_menu.wav", error),
                                    "music_menu.wav", error);
  if (!decoder) return state.SkipWithError(error.c_str());
  const int rate = decoder->info().sampleRate;
  SoundStream stream(std::move(decoder), true, 1.0f, 0.25);
  const std::size_t block = static_cast<std::size_t>(rate) / 25;  // 40 ms, the feeder's pace
  std::vector<float> window(block);
  std::size_t samples = 0;
  for (auto _ : state) {
    stream.fill();
    // The mixer's side takes a block, so the next fill decodes one block's worth.
    std::size_t got = 0;
    while (got < block && stream.slide(stream.windowSize()) > 0)
      got += stream.windowSize();
    samples += got;
  }
  state.counters["core_percent"] = benchmark::Counter(
      static_cast<double>(samples) / static_cast<double>(state.iterations()) /
          static_cast<double>(rate) / 100.0,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["samples_per_fill"] =
      static_cast<double>(samples) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StreamDecode)->Unit(benchmark::kMicrosecond);

}  // namespace
