// Sound files: decoding the shipped ones, refusing broken ones, lengths from the header alone,
// asset errors at load and validation, and streaming in blocks.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/mixer.h"
#include "platform/audio/sound_file.h"
#include "platform/audio/sound_stream.h"
#include "platform/scene/engine.h"
#include "platform/scenefile/scene_file.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Without the variable the path is relative to the working directory, so the tests must then run
// from the source root.
fs::path shippedAudio() {
  const char* root = std::getenv("ROBOCITY_SOURCE_DIR");
  return fs::path(root ? root : ".") / "assets" / "audio";
}

// A mono 16-bit WAV header for `frames` frames at `rate`, followed by `data`.
std::string wav(int rate, int channels, std::uint32_t frames, const std::string& data) {
  // Builds the number byte by byte, low byte first, so the result does not depend on the machine's
  // byte order.
  auto u32 = [](std::uint32_t v) {
    return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
  };
  auto u16 = [](std::uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  // Counted from the frames the caller claims and not from the data given, so a test can write a
  // header that does not match its content.
  const std::uint32_t bytes = frames * 2u * static_cast<std::uint32_t>(channels);
  // The header takes 44 bytes. The first size field leaves out the 8 bytes up to its own end,
  // hence 36 plus the data; the 16 is the length of the format block and the 1 means plain PCM.
  return "RIFF" + u32(36 + bytes) + "WAVEfmt " + u32(16) + u16(1) +
         u16(static_cast<std::uint16_t>(channels)) + u32(static_cast<std::uint32_t>(rate)) +
         u32(static_cast<std::uint32_t>(rate * 2 * channels)) +
         u16(static_cast<std::uint16_t>(2 * channels)) + u16(16) + "data" + u32(bytes) + data;
}

// The size is passed along with the pointer because sound data contains zero bytes. The name is
// used for messages; no such file exists.
std::unique_ptr<SoundDecoder> openBytes(const std::string& bytes, std::string& error) {
  return SoundDecoder::open(
      SoundBytes::fromMemory({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}),
      "test.wav", error);
}

struct SoundFolderTest : ::testing::Test {
  // Each test has its own folder, named after the test, with one good file and one broken one in
  // it.
  SoundFolderTest() {
    dir = fs::temp_directory_path() /
          ("robocity-sound-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run may have left, since copying onto an existing file would
    // fail.
    fs::remove_all(dir);
    fs::create_directories(dir / "audio");
    fs::copy_file(shippedAudio() / "explosion.wav", dir / "audio" / "boom.wav");
    std::ofstream(dir / "audio" / "broken.wav", std::ios::binary) << "RIFF\x10\0\0\0WAVEjunkjunk";
    registerAudioTypes(types);
    engine = std::make_unique<Engine>(types);
    engine->log().setSink({});
    engine->log().setCapture(true);
    // No backend is given, so sounds are only timed and not heard. The folder must be set before
    // the first load, because file names are looked up in it.
    installAudio(*engine).setSoundFolder(dir / "audio");
  }
  ~SoundFolderTest() override { fs::remove_all(dir); }

  // Gives a clip even if the file is missing or broken; the reason is then in the clip's
  // assetError and not in `error`, which is for a wrong description.
  AudioClip* load(const std::string& name, const std::string& file, std::string& error) {
    return static_cast<AudioClip*>(
        engine->loadAsset(AssetKind::Sound, name, {{"file", file}}, error));
  }

  fs::path dir;
  TypeRegistry types;
  std::unique_ptr<Engine> engine;
};

}  // namespace

TEST(SoundFile, EveryShippedFileDecodesWholeToItsHeadersLength) {
  DataFolder folder(shippedAudio());
  int files = 0;
  for (const auto& entry : fs::directory_iterator(shippedAudio())) {
    if (entry.path().extension() != ".wav") continue;
    ++files;
    const std::string name = entry.path().filename().string();
    std::string error;
    auto d = SoundDecoder::open(SoundBytes::fromFolder(folder, name, error), name, error);
    ASSERT_NE(d, nullptr) << name << ": " << error;
    EXPECT_EQ(d->info().channels, 1) << name;
    Pcm pcm;
    ASSERT_TRUE(decodeAll(*d, pcm, name, error)) << error;
    // Decoding must give exactly the number of frames the header announces, because the timing of
    // plays relies on the header alone.
    EXPECT_EQ(static_cast<std::int64_t>(pcm.samples.size()), d->info().frames) << name;
    float peak = 0.0f;
    for (float v : pcm.samples)
      peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.05f) << name << " is not silent";
    // -1 dB is 10^(-1/20), about 0.891.
    EXPECT_LE(peak, 0.892f) << name << " peaks at most -1 dBFS";
  }
  // Without this the test would pass on an empty folder, having checked nothing.
  EXPECT_GE(files, 20);
}

TEST(SoundFile, BrokenFilesAreRefusedWithTheirReason) {
  // Ten mono frames of two bytes each.
  const std::string tenFrames(20, '\x01');
  struct Case {
    std::string bytes;
    const char* error;
  };
  // The made-up headers are each wrong in one respect. With 12 channels, ten frames take 240
  // bytes, so the data fits and the channel count is the sole reason to refuse. The cut to 30
  // bytes ends inside the format block.
  const Case cases[] = {
      {"", "not a sound file"},
      {"RIFF\x10\0\0\0WAVEjunk", "not a sound file"},
      {"just some text, not a sound at all", "not a sound file"},
      {wav(44100, 1, 10, tenFrames).substr(0, 30), "not a sound file"},  // header cut short
      {wav(4000, 1, 10, tenFrames), "sampled at 4000 Hz"},
      {wav(44100, 12, 10, std::string(240, '\x01')), "12 channels"},
      {wav(44100, 1, 0, ""), "holds no sound"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(openBytes(c.bytes, error), nullptr) << c.error;
    EXPECT_NE(error.find(c.error), std::string::npos) << "got: " << error;
  }
  // A header that promises more than the file holds plays what it holds.
  std::string error;
  // The header claims 1000 frames, but 20 bytes hold only 10.
  auto d = openBytes(wav(8000, 1, 1000, std::string(20, '\x40')), error);
  ASSERT_NE(d, nullptr) << error;
  Pcm pcm;
  EXPECT_TRUE(decodeAll(*d, pcm, "test.wav", error)) << error;
  EXPECT_EQ(pcm.samples.size(), 10u);
}

TEST(SoundFile, StereoIsMixedDownToMono) {
  std::string data;
  for (int i = 0; i < 4; ++i)
    data += std::string("\x00\x40\x00\x00", 4);  // left 0.5, right 0
  std::string error;
  auto d = openBytes(wav(8000, 2, 4, data), error);
  ASSERT_NE(d, nullptr) << error;
  float out[4];
  ASSERT_EQ(d->readMono(out, 4), 4u);
  // The average of both sides, (0.5 + 0) / 2, and not their sum.
  EXPECT_NEAR(out[0], 0.25f, 1e-3f);
}

TEST_F(SoundFolderTest, HeadlessRunsTakeTheLengthFromTheHeaderAndTimePlaysByIt) {
  std::string error;
  AudioClip* boom = load("boom", "boom.wav", error);
  ASSERT_NE(boom, nullptr) << error;
  EXPECT_TRUE(boom->assetError.empty()) << boom->assetError;
  EXPECT_NEAR(boom->length(), 2.2f, 1e-3f);
  EXPECT_FALSE(boom->streamed());

  auto obj = std::make_unique<SceneObject>(*engine, "Boom");
  auto& s = obj->addComponent<AudioSource>();
  s.clip = Ref<AudioClip>(boom);
  // Nothing calls play() here: playOnAwake is left at its default, and the source starts when it
  // is placed.
  engine->place(std::move(obj));
  // Stops just short of the clip's 2.2 s; the next run goes to 2.25 s and past its end.
  engine->runFor(2.1, 0.05);
  EXPECT_TRUE(s.isPlaying());
  engine->runFor(0.15, 0.05);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(engine->service<Audio>()->playCount("boom"), 1u);
}

TEST_F(SoundFolderTest, MissingAndBrokenFilesAreAssetErrorsThatLeaveTheClipSilent) {
  struct Case {
    const char* file;
    const char* error;
  };
  // The last two are refused for where they point, before it matters whether such a file exists.
  const Case cases[] = {{"missing.wav", "no file 'missing.wav'"},
                        {"broken.wav", "not a sound file"},
                        {"../elsewhere.wav", "outside"},
                        {"/etc/passwd", "outside"}};
  int n = 0;
  for (const Case& c : cases) {
    std::string error;
    AudioClip* clip = load("clip" + std::to_string(n++), c.file, error);
    ASSERT_NE(clip, nullptr) << c.file << ": the description is right, the file is not";
    EXPECT_NE(clip->assetError.find(c.error), std::string::npos)
        << c.file << " gave: " << clip->assetError;
    // With length 0 and no samples, a scene can keep the clip and simply hear nothing from it.
    EXPECT_EQ(clip->length(), 0.0f);
    EXPECT_EQ(clip->pcm(error), nullptr);
  }
}

TEST_F(SoundFolderTest, ALoadLogsAnAssetErrorAndGoesOnWhileValidationReportsIt) {
  fs::create_directories(dir / "scenes");
  std::ofstream(dir / "scenes" / "build.json") << R"({"scenes": ["Loud"]})";
  // One sound is there and one is missing, and the source uses the missing one, so a single error
  // is the right answer for this scene.
  std::ofstream(dir / "scenes" / "Loud.json") << R"({
    "assets": {"sounds": {"boom": {"file": "boom.wav"}, "gone": {"file": "gone.wav"}}},
    "objects": [{"name": "Speaker",
                 "components": [{"type": "AudioSource", "fields": {"clip": "gone"}}]}]})";
  SceneFileSource source(dir / "scenes");

  const auto errors = validateScenes(*engine, source);
  ASSERT_EQ(errors.size(), 1u) << errors[0].text() << "\n" << errors.back().text();
  EXPECT_EQ(errors[0].file, (dir / "scenes" / "Loud.json").string());
  // The key is the path through the JSON to the faulty entry, so an author can find it.
  EXPECT_EQ(errors[0].key, "assets.sounds.gone");
  EXPECT_NE(errors[0].message.find("no file 'gone.wav'"), std::string::npos);

  std::vector<SceneError> ignored;
  ASSERT_TRUE(installSceneFiles(*engine, source, ignored));
  // The same fault that validation reports must not stop a real load.
  ASSERT_TRUE(engine->scenes().loadSceneNow("Loud"));
  EXPECT_NE(engine->find("Speaker"), nullptr) << "the scene loads without the clip";
  std::size_t logged = 0;
  // Capture has been on since the fixture was built, so lines from validation would be counted
  // too. Exactly one means that the load reports the fault once and validation only returns it.
  for (const LogLine& l : engine->log().lines())
    if (l.level == LogLevel::Error &&
        l.text.find("assets.sounds.gone: no file 'gone.wav'") != std::string::npos)
      ++logged;
  EXPECT_EQ(logged, 1u);
}

TEST_F(SoundFolderTest, LongFilesAreStreamedInBlocksAndLoopWithoutAGap) {
  // Two copies of a 1 s file stand in for music: a stream through a small ring must give the
  // same samples as decoding whole, across the loop's join.
  DataFolder folder(shippedAudio());
  std::string error;
  auto whole = SoundDecoder::open(SoundBytes::fromFolder(folder, "car_engine.wav", error),
                                  "car_engine.wav", error);
  ASSERT_NE(whole, nullptr) << error;
  Pcm pcm;
  ASSERT_TRUE(decodeAll(*whole, pcm, "car_engine.wav", error));
  // A second decoder, because decoding whole has read the first one to its end.
  auto decoder = SoundDecoder::open(SoundBytes::fromFolder(folder, "car_engine.wav", error),
                                    "car_engine.wav", error);
  auto stream = std::make_shared<SoundStream>(std::move(decoder), true, 1.0f, 0.1);

  // Runs at the file's own rate, so nothing is resampled and samples can be compared one to one.
  Mixer m(pcm.sampleRate);
  VoiceParams p;
  p.loop = true;
  m.play(1, stream, p);
  const std::size_t n = pcm.samples.size();
  // One and a half lengths, to cross the join once, with two floats a frame.
  std::vector<float> out(2 * (n + n / 2));
  std::size_t done = 0;
  while (done < n + n / 2) {
    // The test does the feeder's work by hand: topping up the ring before each block keeps the
    // mixer from running dry. The last block is cut to what is left.
    stream->fill();
    const std::size_t frames = std::min<std::size_t>(512, n + n / 2 - done);
    m.mix(out.data() + 2 * done, frames);
    done += frames;
  }
  // Past the end, i % n starts again at the first sample, so a gap or a lost sample at the join
  // would shift the rest and fail. Looking at each 97th sample is enough to see that.
  for (std::size_t i = 0; i < n + n / 2; i += 97)
    ASSERT_NEAR(out[2 * i], pcm.samples[i % n], 1e-6f) << "sample " << i;
  EXPECT_EQ(m.voiceCount(), 1u);
  m.stop(1);
  // The test still holds a pointer to the stream, so its end is shown by this flag and not by its
  // destruction.
  EXPECT_TRUE(stream->released());
  EXPECT_FALSE(stream->fill()) << "the feeder stops decoding a stream the mixer let go of";
}
