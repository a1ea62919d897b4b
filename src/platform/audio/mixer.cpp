/*
 * Mixes up to kMaxVoices voices into one stereo block. Both play() overloads build a voice holding
 * either a buffer or a stream and pass it to start(), which limits its parameters and makes room.
 * mix() then adds each voice through mixBuffer() or mixStream(), removes the finished ones and
 * clamps the sum. Each voice's fractional position carries over from one block to the next.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace platform {

Mixer::Mixer(int outputRate) : rate_(std::clamp(outputRate, 8000, 192000)) {
  // start() never lets the list exceed kMaxVoices, so with this reserve push_back does not
  // reallocate.
  voices_.reserve(kMaxVoices + 1);
}

float Mixer::distanceGain(float distance) {
  // The negated test also sends a NaN distance to full gain. Beyond that, distance 4 gives 0.25.
  if (!(distance > kMinDistance)) return 1.0f;
  if (distance > kMaxDistance) return 0.0f;
  return kMinDistance / distance;
}

void Mixer::start(Voice v, const VoiceParams& params) {
  stop(v.id);
  v.volume = clamp01(params.volume);
  v.pitch = std::isfinite(params.pitch) ? std::clamp(params.pitch, kMinPitch, kMaxPitch) : 1.0f;
  v.loop = params.loop;
  v.spatial = params.spatial;
  v.at = params.position;
  v.bus = params.bus;
  if (voices_.size() >= kMaxVoices) {
    if (voices_.front().stream) voices_.front().stream->release();
    // New voices go to the back and removal keeps the order, so the front is the voice started
    // longest ago.
    voices_.erase(voices_.begin());
  }
  voices_.push_back(std::move(v));
}

void Mixer::play(VoiceId id, std::shared_ptr<const Pcm> pcm, const VoiceParams& params) {
  if (!pcm || pcm->samples.empty() || pcm->sampleRate <= 0) {
    stop(id);
    return;
  }
  Voice v;
  v.id = id;
  v.pcm = std::move(pcm);
  start(std::move(v), params);
}

void Mixer::play(VoiceId id, std::shared_ptr<SoundStream> stream, const VoiceParams& params) {
  if (!stream) {
    stop(id);
    return;
  }
  Voice v;
  v.id = id;
  v.stream = std::move(stream);
  start(std::move(v), params);
}

void Mixer::stop(VoiceId id) {
  std::erase_if(voices_, [id](const Voice& v) {
    if (v.id != id) return false;
    if (v.stream) v.stream->release();
    return true;
  });
}

void Mixer::setVolume(VoiceId id, float volume) {
  for (Voice& v : voices_)
    if (v.id == id) v.volume = clamp01(volume);
}

void Mixer::setPitch(VoiceId id, float pitch) {
  // A non-finite pitch leaves the playing voice as it is, whereas start() falls back to 1.
  if (!std::isfinite(pitch)) return;
  for (Voice& v : voices_)
    if (v.id == id) v.pitch = std::clamp(pitch, kMinPitch, kMaxPitch);
}

void Mixer::setGains(const std::array<float, kAudioBusCount>& buses, float master) {
  for (std::size_t i = 0; i < kAudioBusCount; ++i)
    bus_[i] = std::isfinite(buses[i]) ? clamp01(buses[i]) : 0.0f;
  master_ = std::isfinite(master) ? clamp01(master) : 0.0f;
}

void Mixer::mixBuffer(Voice& v, float gain, float* out, std::size_t frames) const {
  const std::vector<float>& s = v.pcm->samples;
  const double n = static_cast<double>(s.size());
  // Source samples per output frame: a 44100 Hz clip at pitch 1 on a 48000 Hz output advances
  // 0.91875 each frame.
  const double step = static_cast<double>(v.pcm->sampleRate) / rate_ * v.pitch;
  double pos = v.position;
  for (std::size_t f = 0; f < frames; ++f) {
    if (pos >= n) {
      if (!v.loop) {
        v.done = true;
        break;
      }
      // The remainder keeps the overshoot, so loops stay in time: with 100 samples, position 100.5
      // becomes 0.5.
      pos = std::fmod(pos, n);
    }
    const auto i = static_cast<std::size_t>(pos);
    const float frac = static_cast<float>(pos - static_cast<double>(i));
    const float a = s[i];
    // The last sample blends towards the first one in a loop, which joins the ends, and towards
    // silence otherwise.
    const float b = i + 1 < s.size() ? s[i + 1] : (v.loop ? s[0] : 0.0f);
    const float x = (a + (b - a) * frac) * gain;
    out[2 * f] += x;
    out[2 * f + 1] += x;
    pos += step;
  }
  // A voice that ends exactly with the block is marked now, so it does not stay listed until the
  // next mix().
  if (!v.loop && pos >= n) v.done = true;
  v.position = pos;
}

void Mixer::mixStream(Voice& v, float gain, float* out, std::size_t frames) const {
  SoundStream& st = *v.stream;
  const double step = static_cast<double>(st.sampleRate()) / rate_ * v.pitch;
  gain *= st.gain();
  double pos = v.position;
  for (std::size_t f = 0; f < frames; ++f) {
    auto i = static_cast<std::size_t>(pos);
    // Interpolation needs sample i + 1, so used samples are dropped until it is in the window.
    // Positions count from the window's front: with 256 samples and position 255.5, 255 are
    // dropped and the position becomes 0.5. A position past the window takes several rounds.
    while (i + 1 >= st.windowSize()) {
      const std::size_t before = st.windowSize();
      const std::size_t drop = std::min(i, before);
      const std::size_t now = st.slide(drop);
      pos -= static_cast<double>(drop);
      i -= drop;
      if (now == before - drop) break;  // nothing new in the ring
    }
    if (i >= st.windowSize()) {
      // Nothing decoded yet (an underrun) is silence; the end of the file ends the voice.
      if (st.drained()) v.done = true;
      // The position is kept, so after an underrun the voice resumes where it stopped.
      break;
    }
    const float frac = static_cast<float>(pos - static_cast<double>(i));
    const float a = st.at(i);
    const float b = i + 1 < st.windowSize() ? st.at(i + 1) : a;
    const float x = (a + (b - a) * frac) * gain;
    out[2 * f] += x;
    out[2 * f + 1] += x;
    pos += step;
  }
  v.position = pos;
}

void Mixer::mix(float* out, std::size_t frames) {
  std::fill(out, out + frames * 2, 0.0f);
  for (Voice& v : voices_) {
    float gain = v.volume * bus_[static_cast<std::size_t>(v.bus)] * master_;
    if (v.spatial) gain *= distanceGain(glm::length(v.at - listener_));
    if (v.pcm)
      mixBuffer(v, gain, out, frames);
    else
      mixStream(v, gain, out, frames);
  }
  std::erase_if(voices_, [](const Voice& v) {
    if (v.done && v.stream) v.stream->release();
    return v.done;
  });
  // Clamping waits until all voices are summed, so 0.75 and 0.5 together give 1, while 0.75 and
  // -0.5 keep their true sum of 0.25.
  for (std::size_t i = 0; i < frames * 2; ++i)
    out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace platform
