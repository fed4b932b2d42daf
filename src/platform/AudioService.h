#pragma once
// The sound output the engine start sound plays through: one device chosen by its
// number, sound buffers made from wave files, looped play, stop, volume and pan.
// Volume and pan are in hundredths of a decibel of attenuation, as the sound
// player computes them.
#include <cstdint>
#include <string>

#include "platform/IpcSystem.h"

namespace veltrim::platform {

using SoundBuffer = std::uint32_t;  // 0: no buffer

// What every buffer is asked to be: the player passes the same description for
// each one; the layer may take the format from the wave file instead.
struct SoundBufferDescription {
  std::uint32_t flags = 0;
  std::uint16_t formatTag = 0;
  std::uint16_t channels = 0;
  std::uint32_t samplesPerSecond = 0;
  std::uint16_t bitsPerSample = 0;
  std::uint16_t blockAlign = 0;
  std::uint32_t averageBytesPerSecond = 0;
};

inline constexpr std::int32_t kSilentVolume = -10000;  // hundredths of a decibel
inline constexpr std::int32_t kFullVolume = 0;
inline constexpr std::int32_t kPanFarLeft = -10000;  // the right side silent
inline constexpr std::int32_t kPanFarRight = 10000;  // the left side silent

class AudioService {
 public:
  virtual ~AudioService() = default;
  // Opens output device `number`, counted from 1 in the platform's order (1 is the
  // system's default output). False when there is no such device or it cannot be
  // opened; nothing is open then.
  virtual bool openDevice(int number) = 0;
  // Releases the device and every buffer still made on it.
  virtual void closeDevice() = 0;
  // How the open device is shared with the given window (1: normal).
  virtual void setCooperativeLevel(WindowHandle window, int level) = 0;
  // A new buffer holding the sound of a wave file; 0 when no device is open or the
  // file cannot be read.
  virtual SoundBuffer createBuffer(const std::string& wavePath, const SoundBufferDescription& description) = 0;
  // Plays the buffer from its play position, over and over.
  virtual void playLooping(SoundBuffer buffer) = 0;
  // Stops the buffer and puts its play position back to the start.
  virtual void stop(SoundBuffer buffer) = 0;
  // kSilentVolume to kFullVolume.
  virtual void setVolume(SoundBuffer buffer, std::int32_t volume) = 0;
  // kPanFarLeft to kPanFarRight, 0 centre.
  virtual void setPan(SoundBuffer buffer, std::int32_t pan) = 0;
};

}  // namespace veltrim::platform
