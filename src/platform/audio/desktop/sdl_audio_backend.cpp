#include "platform/audio/desktop/sdl_audio_backend.h"

#include <SDL2/SDL.h>

namespace platform {

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no sound: ") + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<SdlAudioBackend> b(new SdlAudioBackend());
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &SdlAudioBackend::callback;
  want.userdata = b.get();
  SDL_AudioSpec have{};
  b->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (b->device_ == 0) {
    error = std::string("no sound device: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  b->rate_ = have.freq;
  SDL_PauseAudioDevice(b->device_, 0);
  return b;
}

SdlAudioBackend::~SdlAudioBackend() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::callback(void* self, std::uint8_t* stream, int bytes) {
  auto* b = static_cast<SdlAudioBackend*>(self);
  b->mixer_.mix(reinterpret_cast<float*>(stream),
                static_cast<std::size_t>(bytes) / (2 * sizeof(float)));
}

void SdlAudioBackend::play(VoiceId id, const AudioClip& clip, const VoiceParams& params) {
  auto& shared = samples_[&clip];
  if (!shared) shared = std::make_shared<const std::vector<float>>(clip.samples(rate_));
  SDL_LockAudioDevice(device_);
  mixer_.play(id, shared, params);
  SDL_UnlockAudioDevice(device_);
}

void SdlAudioBackend::stop(VoiceId id) {
  SDL_LockAudioDevice(device_);
  mixer_.stop(id);
  SDL_UnlockAudioDevice(device_);
}

void SdlAudioBackend::setVolume(VoiceId id, float volume) {
  SDL_LockAudioDevice(device_);
  mixer_.setVolume(id, volume);
  SDL_UnlockAudioDevice(device_);
}

void SdlAudioBackend::setListener(const Vec3& position) {
  SDL_LockAudioDevice(device_);
  mixer_.setListener(position);
  SDL_UnlockAudioDevice(device_);
}

}  // namespace platform
