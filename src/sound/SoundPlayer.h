#pragma once
// The sound player: one output device, chosen by the settings' device number, and
// a list of looping sound buffers, one appended for every sound started. Index 0
// of the list stays empty; nothing leaves the list before the player is released.
//
// The player has no error handling of its own: a start that cannot be played
// raises SoundError (or a number rule's error for a bad value) to its caller.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/AudioService.h"
#include "platform/IpcSystem.h"
#include "platform/MessageBoxService.h"

namespace veltrim::sound {

class SoundError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SoundPlayer {
 public:
  // Opens the output device deviceId (1: the system's default), cooperating with
  // the simulator's window; without a device every start fails.
  SoundPlayer(platform::AudioService& audio, platform::MessageBoxService& messageBoxes, std::int16_t deviceId,
              platform::WindowHandle simWindow);
  ~SoundPlayer();
  SoundPlayer(const SoundPlayer&) = delete;
  SoundPlayer& operator=(const SoundPlayer&) = delete;

  // Appends a buffer made from the wave file, gives it the volume (0 to 100; 0
  // leaves the device's full volume) and plays it looping. Returns its index.
  std::int32_t dxPlayLoop(const std::string& strwav, std::int16_t sVol);
  // Pan 0 (left) to 100 (right), 50 centre.
  void dxPlayPan(std::int32_t i, float sPan);
  // Stops the buffer; a later play starts from its beginning.
  void dxPlayStop(std::int32_t i);
  // Volume 0 to 100.
  void dxWaveVolume(std::int32_t i, float sVol);

  std::size_t BufferCount() const { return buffers_.size(); }  // the empty entry 0 included
  // The device's buffer in place i of the list; 0 for an empty entry.
  platform::SoundBuffer DeviceBuffer(std::int32_t i) const { return buffers_.at(static_cast<std::size_t>(i)); }

 private:
  platform::SoundBuffer bufferAt(std::int32_t i) const;

  platform::AudioService& audio_;
  bool hasDevice_ = false;
  std::vector<platform::SoundBuffer> buffers_;
  platform::SoundBufferDescription description_{};
};

// The output levels of the player's 0-to-100 scales, in hundredths of a decibel:
// volume 100 is 0 and 0 is -10000; pan 50 is 0, left of it negative.
std::int32_t DeviceVolume(float sVol);
std::int32_t DevicePan(float sPan);

}  // namespace veltrim::sound
