/*
 * Checks how sound sources, clips and the audio service behave, without a real sound device. A
 * test calls a source, the service turns the call into a numbered voice on the backend and a play
 * record, and a recording backend notes what it was told. Time moves only when a test steps the
 * engine, so the ends of sounds can be worked out exactly. Voice numbers count up from 1 in the
 * order of the plays, and several checks rely on that.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>

#include <nlohmann/json.hpp>

#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/engine.h"

using namespace platform;

namespace {
// Seconds per engine step; the durations used below are whole multiples of it.
constexpr double kDt = 0.05;

// Remembers what the service asked of the device.
struct DeviceLog {
  // Holds the latest volume of each voice. Entries stay after a stop, so a test can still look up
  // a voice that has ended.
  std::map<VoiceId, float> volume;
  std::map<VoiceId, bool> stopped;
  // The gains start at -1, which the tests expect nowhere, so a match proves that the service
  // really sent a value.
  std::array<float, kAudioBusCount> buses{-1.0f, -1.0f};
  float master = -1.0f;
};
struct RecordingBackend : AudioBackend {
  // The service takes ownership of the backend, so the test reads the results through this
  // separate log, which the backend only points to.
  explicit RecordingBackend(DeviceLog* l) : log(l) {}
  DeviceLog* log;
  void play(VoiceId id, const AudioClip&, const VoiceParams& p) override {
    log->volume[id] = p.volume;
    log->stopped[id] = false;
  }
  void stop(VoiceId id) override { log->stopped[id] = true; }
  void setVolume(VoiceId id, float v) override { log->volume[id] = v; }
  void setGains(const std::array<float, kAudioBusCount>& b, float m) override {
    log->buses = b;
    log->master = m;
  }
};

struct AudioTest : ::testing::Test {
  // The audio types are registered before the engine is built from the registry. Capture is turned
  // on so that a test can search the log for a warning.
  AudioTest() {
    registerAudioTypes(types);
    engine = std::make_unique<Engine>(types);
    engine->log().setSink({});
    engine->log().setCapture(true);
    audio = &installAudio(*engine, std::make_unique<RecordingBackend>(&device));
    // The short clip lasts four steps and the long one twenty, so one can end while the other
    // still plays.
    beep = &engine->addAsset(std::make_unique<AudioClip>("beep", 0.2f));
    music = &engine->addAsset(std::make_unique<AudioClip>("music", 1.0f));
  }
  // A source on a fresh object; playOnAwake off unless asked, so nothing plays by itself.
  AudioSource& source(const char* name, AudioClip* clip = nullptr, bool playOnAwake = false) {
    auto obj = std::make_unique<SceneObject>(*engine, name);
    auto& s = obj->addComponent<AudioSource>();
    s.clip = Ref<AudioClip>(clip);
    s.playOnAwake = playOnAwake;
    // Placed after the settings are made, because placing activates the object and a source with
    // playOnAwake starts right then. The engine owns the object from here on, and the returned
    // reference points into it.
    engine->place(std::move(obj));
    return s;
  }
  TypeRegistry types;
  std::unique_ptr<Engine> engine;
  DeviceLog device;
  Audio* audio = nullptr;
  AudioClip* beep = nullptr;
  AudioClip* music = nullptr;
};
}  // namespace

TEST_F(AudioTest, ClipsAreBuiltFromSceneDescriptions) {
  struct Case {
    const char* desc;
    const char* error;  // "" when the description is valid
  };
  // The second case shows that "length" alone is enough. The length 1e9 is above 0 and still
  // refused, so there is an upper limit as well.
  const Case cases[] = {
      {R"({"wave": "square", "freq": 660, "length": 0.2, "volume": 0.8})", ""},
      {R"({"length": 1})", ""},
      {R"({"wave": "noise", "length": 0.05})", ""},
      {R"({"wave": "sine", "freq": 440})", "\"length\" (seconds) is required"},
      {R"({"length": 0})", "\"length\" must be above 0"},
      {R"({"length": 1e9})", "\"length\" must be between"},
      {R"({"length": "long"})", "\"length\" must be a number"},
      {R"({"wave": "organ", "length": 1})", "\"wave\" must be one of"},
      {R"({"freq": -5, "length": 1})", "\"freq\" must be between"},
      {R"({"volume": 1.5, "length": 1})", "\"volume\" must be between"},
      {R"({"length": 1, "loop": true})", "unknown key \"loop\""},
      {R"([0.2])", "described by an object"},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string error;
    // The number goes up for refused descriptions too, so "clip0" is sure to be the first case.
    const std::string name = "clip" + std::to_string(n++);
    Asset* a = engine->loadAsset(AssetKind::Sound, name, nlohmann::json::parse(c.desc), error);
    if (*c.error == '\0') {
      ASSERT_NE(a, nullptr) << c.desc << ": " << error;
      // A loaded clip can be found under its name and kind, as the same object and not a copy.
      EXPECT_EQ(engine->findAsset(name, AssetKind::Sound), a);
    } else {
      EXPECT_EQ(a, nullptr) << c.desc;
      EXPECT_NE(error.find(c.error), std::string::npos) << c.desc << " gave: " << error;
    }
  }
  std::string error;
  // The cast gives null for another kind of asset, which the check below catches before the clip
  // is used.
  auto* clip = dynamic_cast<AudioClip*>(
      engine->loadAsset(AssetKind::Sound, "clip0", nlohmann::json::parse(cases[0].desc), error));
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->tone().wave, Waveform::Square);
  EXPECT_FLOAT_EQ(clip->tone().frequency, 660.0f);
  EXPECT_FLOAT_EQ(clip->length(), 0.2f);
}

TEST_F(AudioTest, SamplesAreSynthesisedOnDemandWithinTheirVolume) {
  AudioClip square("sq", 0.1f, {Waveform::Square, 100.0f, 0.5f});
  // 0.1 s at 8000 samples a second makes 800 samples.
  const auto& s = square.samples(8000);
  ASSERT_EQ(s.size(), 800u);
  // Faded in from silence, then a square wave at the clip's volume.
  EXPECT_EQ(s.front(), 0.0f);
  // 100 Hz at this rate gives 80 samples a cycle. Sample 100 is 20 into the second cycle, in the
  // high half, and sample 140 is 60 into it, in the low half.
  EXPECT_FLOAT_EQ(s[100], 0.5f);
  EXPECT_FLOAT_EQ(s[140], -0.5f);
  for (float v : s)
    EXPECT_LE(std::abs(v), 0.5f);

  // The noise must not depend on the clip's name or on chance: two clips with the same settings
  // give equal samples.
  AudioClip a("n1", 0.05f, {Waveform::Noise, 0.0f, 1.0f});
  AudioClip b("n2", 0.05f, {Waveform::Noise, 0.0f, 1.0f});
  EXPECT_EQ(a.samples(22050), b.samples(22050));
  EXPECT_EQ(a.samples(44100).size(), 2205u);
}

TEST_F(AudioTest, PlayIsTimedByTheClipAndCountedPerClip) {
  AudioSource& s = source("Typing", beep);
  EXPECT_FALSE(s.isPlaying());
  s.play();
  EXPECT_TRUE(s.isPlaying());
  engine->runFor(0.1, kDt);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_NEAR(s.time(), 0.1f, 1e-4);
  // Sound runs on real time: a paused game does not hold it.
  engine->time().timeScale = 0.0f;
  // Brings the total to 0.25 s, past the clip's 0.2 s, with the game's own time standing still.
  engine->runFor(0.15, kDt);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(audio->activeVoiceCount(), 0u);

  s.play();
  s.play();  // restarts: one main voice, counted twice
  // The first play before the pause counts as well, which makes three.
  EXPECT_EQ(audio->playCount(*beep), 3u);
  EXPECT_EQ(audio->playCount("beep"), 3u);
  EXPECT_EQ(audio->playCount(*music), 0u);
  EXPECT_EQ(audio->activeVoiceCount(), 1u);
  ASSERT_EQ(audio->plays().size(), 3u);
  const PlayRecord& last = audio->plays().back();
  EXPECT_EQ(last.source, "Typing");
  EXPECT_EQ(last.kind, PlayKind::Play);
  // 0.1 s and 0.15 s have passed, so the record's clock went on through the pause too.
  EXPECT_NEAR(last.time, 0.25, 1e-9);
  s.stop();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(audio->activeVoiceCount(), 0u);
}

TEST_F(AudioTest, LoopingPlaysUntilStopped) {
  AudioSource& s = source("Main Camera", beep);
  s.loop = true;
  s.play();
  engine->runFor(1.1, kDt);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_NEAR(s.time(), 0.1f, 1e-3);  // five whole loops of 0.2 s and half of one
  EXPECT_TRUE(audio->plays().back().loop);
  s.stop();
  EXPECT_FALSE(s.isPlaying());
  // This was the test's first play, so its voice is number 1.
  EXPECT_TRUE(device.stopped.at(1));
}

TEST_F(AudioTest, OneShotsOverlapEachOtherAndTheMainClip) {
  AudioSource& s = source("Player", music);
  s.play();
  s.playOneShot(beep);
  engine->step(kDt);
  // The voices are now 1 for the music, 2 for the first beep and 3 for this one.
  s.playOneShot(beep, 0.5f);
  // Set after the plays, so the record of the last one-shot keeps 0.5 and the new volume reaches
  // the device with the next step.
  s.volume = 0.8f;
  EXPECT_EQ(s.oneShotsPlaying(), 2u);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(audio->playCount(*beep), 2u);
  ASSERT_EQ(audio->plays().size(), 3u);
  EXPECT_EQ(audio->plays()[1].kind, PlayKind::OneShot);
  EXPECT_FLOAT_EQ(audio->plays()[2].volume, 0.5f);
  // A later volume change reaches every voice of the source, scaled.
  engine->step(kDt);
  EXPECT_FLOAT_EQ(device.volume.at(1), 0.8f);
  // The source's 0.8 times the one-shot's own 0.5.
  EXPECT_FLOAT_EQ(device.volume.at(3), 0.4f);

  // The later beep began at 0.05 s and ends at 0.25 s; this run goes to 0.3 s, while the music
  // lasts a full second.
  engine->runFor(0.2, kDt);
  EXPECT_EQ(s.oneShotsPlaying(), 0u);
  EXPECT_TRUE(s.isPlaying());

  // stop() cuts the one-shots short too.
  s.playOneShot(beep);
  s.stop();
  EXPECT_EQ(s.oneShotsPlaying(), 0u);
  EXPECT_TRUE(device.stopped.at(4));

  s.playOneShot(nullptr);
  EXPECT_TRUE(engine->log().contains("AudioSource on 'Player': playOneShot without a clip"));
  // The call without a clip left no record: two plays of music and beep, the scaled beep and the
  // one cut short make four.
  EXPECT_EQ(audio->plays().size(), 4u);
}

TEST_F(AudioTest, MuteVolumeAndInactiveSources) {
  AudioSource& s = source("Menu", beep);
  s.mute = true;
  // Out of range on purpose: it must arrive as 1 once the source is no longer muted.
  s.volume = 3.0f;
  s.play();
  // A muted source still plays and keeps its time, just at volume 0.
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(audio->plays().back().volume, 0.0f);
  s.mute = false;
  s.play();
  EXPECT_EQ(audio->plays().back().volume, 1.0f);

  // Nothing plays from an inactive object, and deactivating stops what played.
  s.sceneObject().setActive(false);
  EXPECT_FALSE(s.isPlaying());
  // The number of records covers both kinds of play, so neither the main clip nor the one-shot can
  // slip through.
  const std::size_t before = audio->plays().size();
  s.play();
  s.playOneShot(beep);
  EXPECT_EQ(audio->plays().size(), before);
  s.clip.reset();
  s.play();
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, PlayOnAwakeStartsOnEveryActivation) {
  AudioSource& s = source("Music", music, true);
  // True before any engine step, so the sound starts while the object is being placed.
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(audio->playCount(*music), 1u);
  s.sceneObject().setActive(false);
  s.sceneObject().setActive(true);
  EXPECT_EQ(audio->playCount(*music), 2u);
  s.setEnabled(false);
  EXPECT_FALSE(s.isPlaying());

  // Copies carry the settings, not the playing state.
  SceneObject* copy = engine->instantiate(s.sceneObject());
  ASSERT_NE(copy, nullptr);
  auto* c = copy->getComponent<AudioSource>();
  ASSERT_NE(c, nullptr);
  // The copy points to the same clip; the asset itself is not duplicated.
  EXPECT_EQ(c->clip.get(), music);
  EXPECT_FALSE(c->isPlaying());  // the original was disabled, so is the copy
}

TEST_F(AudioTest, ClipAtPointAndSourceRegistration) {
  // There is no source object behind this play, so the record has an empty source name and carries
  // the position instead.
  audio->playClipAtPoint(*beep, Vec3(1, 2, 3), 0.25f);
  ASSERT_EQ(audio->plays().size(), 1u);
  const PlayRecord& r = audio->plays()[0];
  EXPECT_EQ(r.kind, PlayKind::AtPoint);
  EXPECT_EQ(r.source, "");
  EXPECT_EQ(r.position, Vec3(1, 2, 3));
  EXPECT_FLOAT_EQ(r.volume, 0.25f);
  EXPECT_EQ(audio->activeVoiceCount(), 1u);
  // Nobody stops this voice: the service must end it by itself once the clip's 0.2 s are over.
  engine->runFor(0.25, kDt);
  EXPECT_EQ(audio->activeVoiceCount(), 0u);
  EXPECT_TRUE(device.stopped.at(1));

  const TypeDesc* d = types.find("AudioSource");
  ASSERT_NE(d, nullptr);
  // Scene data refers to fields by these names, so a renamed field has to fail here.
  for (const char* f : {"clip", "loop", "volume", "playOnAwake", "mute"})
    EXPECT_NE(d->findField(f), nullptr) << f;
  EXPECT_EQ(d->findField("clip")->kind, FieldKind::Sound);
  AudioSource& s = source("Bound", beep);
  // Runs the method by its registered name, which needs no C++ type at the place of the call.
  EXPECT_TRUE(engine->callOperation(s, "play"));
  EXPECT_TRUE(s.isPlaying());
  EXPECT_TRUE(engine->callOperation(s, "stop"));
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, BusVolumesAndDuckingReachTheBackend) {
  audio->setBusVolume(AudioBus::Music, 0.3f);
  // Above the range, so the device must get 1.
  audio->setBusVolume(AudioBus::Effects, 7.0f);
  EXPECT_FLOAT_EQ(device.buses[static_cast<std::size_t>(AudioBus::Music)], 0.3f);
  EXPECT_FLOAT_EQ(device.buses[static_cast<std::size_t>(AudioBus::Effects)], 1.0f);
  // The gains of the buses and the master reach the device in one call, so the master is known
  // here before any ducking.
  EXPECT_FLOAT_EQ(device.master, 1.0f);
  // Two adverts over each other: the sound comes back only after both.
  audio->duck(true);
  // Requests are counted: two on, then the first off leaves one, and the master stays low.
  audio->duck(true);
  EXPECT_FLOAT_EQ(device.master, Audio::kDuckGain);
  audio->duck(false);
  EXPECT_FLOAT_EQ(device.master, Audio::kDuckGain);
  audio->duck(false);
  audio->duck(false);  // one too many is harmless
  EXPECT_FLOAT_EQ(device.master, 1.0f);
  // Shows that the extra release did not take the count below zero. At -1 this request would only
  // bring it back to 0, and ducked() would be false.
  audio->duck(true);
  EXPECT_TRUE(audio->ducked());
}
