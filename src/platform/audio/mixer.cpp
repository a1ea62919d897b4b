#include "platform/audio/mixer.h"

#include <algorithm>

namespace platform {

float Mixer::distanceGain(float distance) {
  if (!(distance > kMinDistance)) return 1.0f;
  if (distance > kMaxDistance) return 0.0f;
  return kMinDistance / distance;
}

void Mixer::play(VoiceId id, std::shared_ptr<const std::vector<float>> samples,
                 const VoiceParams& params) {
  stop(id);
  if (!samples || samples->empty()) return;
  Voice v;
  v.id = id;
  v.samples = std::move(samples);
  v.volume = clamp01(params.volume);
  v.loop = params.loop;
  v.spatial = params.spatial;
  v.at = params.position;
  voices_.push_back(std::move(v));
}

void Mixer::stop(VoiceId id) {
  std::erase_if(voices_, [id](const Voice& v) { return v.id == id; });
}

void Mixer::setVolume(VoiceId id, float volume) {
  for (Voice& v : voices_)
    if (v.id == id) v.volume = clamp01(volume);
}

void Mixer::mix(float* out, std::size_t frames) {
  std::fill(out, out + frames * 2, 0.0f);
  for (Voice& v : voices_) {
    const float gain = v.volume * (v.spatial ? distanceGain(glm::length(v.at - listener_)) : 1.0f);
    const std::vector<float>& s = *v.samples;
    for (std::size_t f = 0; f < frames; ++f) {
      if (v.position >= s.size()) {
        if (!v.loop) break;
        v.position = 0;
      }
      const float x = s[v.position++] * gain;
      out[2 * f] += x;
      out[2 * f + 1] += x;
    }
  }
  std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.position >= v.samples->size(); });
  for (std::size_t i = 0; i < frames * 2; ++i)
    out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace platform
