/*
 * Connects the main thread, SDL's callback thread and a feeder thread around one Mixer. play()
 * prepares samples or a stream on the calling thread and hands them to the mixer under the device
 * lock, which keeps the callback out. The feeder shares only the stream list with play(), under
 * streamsLock_, and refills the streams that the callback drains.
 */
#include "platform/audio/desktop/sdl_audio_backend.h"

#include <SDL2/SDL.h>

#include <chrono>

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
  // Only the frequency may differ from the request, so the callback can count on stereo float, the
  // layout Mixer::mix() writes.
  b->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (b->device_ == 0) {
    error = std::string("no sound device: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  b->rate_ = have.freq;
  b->mixer_ = std::make_unique<Mixer>(b->rate_);
  b->feeder_ = std::thread([p = b.get()] { p->feed(); });
  // SDL opens a device paused. It is released last because the callback uses mixer_ without a null
  // check.
  SDL_PauseAudioDevice(b->device_, 0);
  return b;
}

SdlAudioBackend::~SdlAudioBackend() {
  {
    std::lock_guard<std::mutex> lock(streamsLock_);
    quitting_ = true;
  }
  wake_.notify_all();
  // The feeder is joined first, since it works on this object's members. Closing the device then
  // ends the callbacks before mixer_ is destroyed.
  if (feeder_.joinable()) feeder_.join();
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::callback(void* self, std::uint8_t* stream, int bytes) {
  auto* b = static_cast<SdlAudioBackend*>(self);
  // A stereo float frame takes 8 bytes, so a buffer of 8192 bytes asks for 1024 frames.
  b->mixer_->mix(reinterpret_cast<float*>(stream),
                 static_cast<std::size_t>(bytes) / (2 * sizeof(float)));
}

void SdlAudioBackend::feed() {
  std::unique_lock<std::mutex> lock(streamsLock_);
  while (!quitting_) {
    // Decoding runs outside the lock; the main thread only adds streams under it.
    std::vector<std::shared_ptr<SoundStream>> now = streams_;
    lock.unlock();
    for (auto& s : now)
      s->fill();
    lock.lock();
    // Only streams the mixer let go of: the last reference is dropped here, never in the
    // device's callback.
    now.clear();
    std::erase_if(streams_, [](const std::shared_ptr<SoundStream>& s) { return s->released(); });
    // A ring holds two seconds: topping it up every 40 ms keeps it nearly full.
    wake_.wait_for(lock, std::chrono::milliseconds(40));
  }
}

void SdlAudioBackend::report(const AudioClip& clip, const std::string& error) {
  // With no onError set the clip is not marked as reported, so a later failure can still be told
  // once a handler exists.
  if (onError && reported_.insert(&clip).second)
    onError("sound '" + clip.name + "' is silent: " + error);
}

void SdlAudioBackend::play(VoiceId id, const AudioClip& clip, const VoiceParams& params) {
  std::string error;
  if (clip.streamed()) {
    auto decoder = clip.openDecoder(error);
    if (!decoder) return report(clip, error);
    auto stream = std::make_shared<SoundStream>(std::move(decoder), params.loop, clip.gain());
    // The stream is filled before it joins streams_, so the feeder cannot be filling it at the
    // same time.
    stream->fill();  // the first blocks now, so the voice starts at once
    {
      std::lock_guard<std::mutex> lock(streamsLock_);
      streams_.push_back(stream);
    }
    SDL_LockAudioDevice(device_);
    mixer_->play(id, std::move(stream), params);
    SDL_UnlockAudioDevice(device_);
    return;
  }
  auto& shared = samples_[&clip];
  // A failed decode leaves the entry null, so the next play() tries again. Decoding before the
  // device lock is taken keeps the callback from waiting on it.
  if (!shared) shared = clip.pcm(error);
  if (!shared) return report(clip, error);
  SDL_LockAudioDevice(device_);
  mixer_->play(id, shared, params);
  SDL_UnlockAudioDevice(device_);
}

void SdlAudioBackend::stop(VoiceId id) {
  SDL_LockAudioDevice(device_);
  mixer_->stop(id);
  SDL_UnlockAudioDevice(device_);
}

void SdlAudioBackend::setVolume(VoiceId id, float volume) {
  SDL_LockAudioDevice(device_);
  mixer_->setVolume(id, volume);
  SDL_UnlockAudioDevice(device_);
}

void SdlAudioBackend::setPitch(VoiceId id, float pitch) {
  SDL_LockAudioDevice(device_);
  mixer_->setPitch(id, pitch);
  SDL_UnlockAudioDevice(device_);
}

void SdlAudioBackend::setGains(const std::array<float, kAudioBusCount>& buses, float master) {
  SDL_LockAudioDevice(device_);
  mixer_->setGains(buses, master);
  SDL_UnlockAudioDevice(device_);
}

void SdlAudioBackend::setPaused(bool paused) {
  // While the device is paused the callback does not run, so no voice position advances.
  SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void SdlAudioBackend::setListener(const Vec3& position) {
  SDL_LockAudioDevice(device_);
  mixer_->setListener(position);
  SDL_UnlockAudioDevice(device_);
}

}  // namespace platform
