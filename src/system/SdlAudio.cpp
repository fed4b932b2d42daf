#include "system/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/NumericRules.h"
#include "platform/FileChecks.h"

namespace veltrim::system {
namespace {

constexpr int kMixerFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kChunkSamples = 1024;
constexpr int kMoreChannels = 8;

// A level in hundredths of a decibel below full as a share of full amplitude.
double AmplitudeOf(std::int32_t hundredthsOfDecibel) {
  return std::pow(10.0, static_cast<double>(hundredthsOfDecibel) / 2000.0);
}

// The name SDL opens device `number` by: none for the default output.
bool DeviceName(int number, const char*& name) {
  if (number == 1) {
    name = nullptr;
    return true;
  }
  const int listed = std::max(SDL_GetNumAudioDevices(0), 0);
  if (number < 2 || number - 2 >= listed) return false;
  name = SDL_GetAudioDeviceName(number - 2, 0);
  return name != nullptr;
}

}  // namespace

SdlAudio::~SdlAudio() { closeDevice(); }

int SdlAudio::MixerVolume(std::int32_t volume) {
  const std::int32_t bounded = std::clamp(volume, platform::kSilentVolume, platform::kFullVolume);
  return num::toInteger(MIX_MAX_VOLUME * AmplitudeOf(bounded));
}

SdlAudio::SideLevels SdlAudio::MixerPan(std::int32_t pan) {
  const std::int32_t bounded = std::clamp(pan, platform::kPanFarLeft, platform::kPanFarRight);
  // The side away from the pan is attenuated; the other keeps its full level.
  const std::uint8_t attenuated = num::toByte(255.0 * AmplitudeOf(-std::abs(bounded)));
  if (bounded < 0) return {255, attenuated};
  return {attenuated, 255};
}

bool SdlAudio::openDevice(int number) {
  closeDevice();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  const char* name = nullptr;
  if (!DeviceName(number, name) ||
      Mix_OpenAudioDevice(kMixerFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, kChunkSamples, name,
                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  open_ = true;
  return true;
}

void SdlAudio::closeDevice() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  for (auto& [id, buffer] : buffers_) Mix_FreeChunk(buffer.chunk);
  buffers_.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  open_ = false;
}

// The sound server shares the output among programs by itself: there is nothing
// to arrange with the simulator's window.
void SdlAudio::setCooperativeLevel(platform::WindowHandle, int) {}

platform::SoundBuffer SdlAudio::createBuffer(const std::string& wavePath, const platform::SoundBufferDescription&) {
  if (!open_) return 0;
  // Read as every file of the program is (a pipe under the name would hold the
  // mixer's own open); the mixer converts it to the device's format.
  const platform::FileContent wave = platform::ReadRegularFile(wavePath);
  if (!wave.read() || wave.text.size() > static_cast<std::size_t>(INT32_MAX)) return 0;
  SDL_RWops* source = SDL_RWFromConstMem(wave.text.data(), static_cast<int>(wave.text.size()));
  Mix_Chunk* chunk = source != nullptr ? Mix_LoadWAV_RW(source, 1) : nullptr;
  if (chunk == nullptr) return 0;
  const platform::SoundBuffer id = ++lastBuffer_;
  buffers_[id].chunk = chunk;
  return id;
}

SdlAudio::Buffer* SdlAudio::find(platform::SoundBuffer buffer) {
  const auto it = buffers_.find(buffer);
  return it == buffers_.end() ? nullptr : &it->second;
}

void SdlAudio::applyLevels(const Buffer& buffer) const {
  if (buffer.channel < 0) return;
  Mix_Volume(buffer.channel, MixerVolume(buffer.volume));
  const SideLevels levels = MixerPan(buffer.pan);
  Mix_SetPanning(buffer.channel, levels.left, levels.right);
}

void SdlAudio::playLooping(platform::SoundBuffer id) {
  Buffer* buffer = find(id);
  if (buffer == nullptr || buffer->channel >= 0) return;  // playing on already
  int channel = Mix_PlayChannel(-1, buffer->chunk, -1);
  if (channel < 0) {
    // Every channel is taken by a sound that still plays: make room for more.
    Mix_AllocateChannels(Mix_AllocateChannels(-1) + kMoreChannels);
    channel = Mix_PlayChannel(-1, buffer->chunk, -1);
  }
  if (channel < 0) return;
  buffer->channel = channel;
  applyLevels(*buffer);
}

void SdlAudio::stop(platform::SoundBuffer id) {
  Buffer* buffer = find(id);
  if (buffer == nullptr || buffer->channel < 0) return;
  Mix_HaltChannel(buffer->channel);
  buffer->channel = -1;  // the next play starts from the beginning
}

void SdlAudio::setVolume(platform::SoundBuffer id, std::int32_t volume) {
  Buffer* buffer = find(id);
  if (buffer == nullptr) return;
  buffer->volume = volume;
  applyLevels(*buffer);
}

void SdlAudio::setPan(platform::SoundBuffer id, std::int32_t pan) {
  Buffer* buffer = find(id);
  if (buffer == nullptr) return;
  buffer->pan = pan;
  applyLevels(*buffer);
}

}  // namespace veltrim::system
