#pragma once
// The sound output on SDL's mixer. Device 1 is the system's default output, the
// devices SDL lists follow from 2. Each buffer is a loaded wave file; while it
// plays it holds a mixer channel of its own, which carries its volume and pan.
#include <map>

#include "platform/AudioService.h"

struct Mix_Chunk;

namespace veltrim::system {

class SdlAudio final : public platform::AudioService {
 public:
  SdlAudio() = default;
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  bool openDevice(int number) override;
  void closeDevice() override;
  void setCooperativeLevel(platform::WindowHandle window, int level) override;
  platform::SoundBuffer createBuffer(const std::string& wavePath,
                                     const platform::SoundBufferDescription& description) override;
  void playLooping(platform::SoundBuffer buffer) override;
  void stop(platform::SoundBuffer buffer) override;
  void setVolume(platform::SoundBuffer buffer, std::int32_t volume) override;
  void setPan(platform::SoundBuffer buffer, std::int32_t pan) override;

  // The mixer's scales: channel volume 0 to 128, side levels 0 to 255.
  static int MixerVolume(std::int32_t volume);
  struct SideLevels {
    std::uint8_t left;
    std::uint8_t right;
  };
  static SideLevels MixerPan(std::int32_t pan);

 private:
  struct Buffer {
    Mix_Chunk* chunk = nullptr;
    int channel = -1;  // the mixer channel while playing
    std::int32_t volume = platform::kFullVolume;
    std::int32_t pan = 0;
  };
  Buffer* find(platform::SoundBuffer buffer);
  void applyLevels(const Buffer& buffer) const;

  bool open_ = false;
  std::map<platform::SoundBuffer, Buffer> buffers_;
  platform::SoundBuffer lastBuffer_ = 0;
};

}  // namespace veltrim::system
