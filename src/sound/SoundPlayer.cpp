/*
 * Turns the 0-to-100 volume and pan scales into device levels and keeps the player's list of
 * looping buffers over an AudioService. The constructor opens the device once. dxPlayLoop appends
 * a buffer and starts it. The other dx calls reach a buffer by its list index through bufferAt,
 * which rejects indexes outside the list and empty entries.
 */
#include "sound/SoundPlayer.h"

#include "base/NumericRules.h"

namespace veltrim::sound {
namespace {

constexpr int kNormalCooperation = 1;
constexpr float kQuietestShare = 0.00001f;  // -10000, the quietest the device plays

// Static buffers with frequency, pan and volume control: 16-bit stereo PCM at
// 22050 samples a second.
platform::SoundBufferDescription StartSoundDescription() {
  platform::SoundBufferDescription d;
  d.flags = 0xE2;
  d.formatTag = 1;
  d.channels = 2;
  d.samplesPerSecond = 22050;
  d.bitsPerSample = 16;
  // With 16-bit stereo a frame is 16 / 8 * 2 = 4 bytes, so averageBytesPerSecond comes to 22050 *
  // 4 = 88200.
  d.blockAlign = d.bitsPerSample / 8 * d.channels;
  d.averageBytesPerSecond = d.samplesPerSecond * d.blockAlign;
  return d;
}

// Int of a single-precision product.
std::int32_t IntOfProduct(float a, float b) {
  return num::toLong(num::intPart(num::toSingle(static_cast<double>(a) * static_cast<double>(b))));
}

}  // namespace

// Worked: sVol 10 gives share 0.1, log10 -1 and level -2000. sVol 0 is raised to the quietest
// share, log10 -5 and level -10000.
std::int32_t DeviceVolume(float sVol) {
  float share = num::toSingle(static_cast<double>(sVol) / 100.0);
  if (share < kQuietestShare) share = kQuietestShare;
  return IntOfProduct(num::log10Single(share), 2000.0f);
}

// Right of centre, p is the reciprocal of the distance times 20, so its log is negative and the
// level positive. sPan 100 gives p 1/1000 and level 2400; sPan 0 gives p 1000 and level -2400.
std::int32_t DevicePan(float sPan) {
  float p = 0;
  if (sPan > 50.0f) {
    p = num::toSingle(num::divide(1.0, num::toSingle((static_cast<double>(sPan) - 50.0) * 20.0)));
  } else {
    p = num::toSingle((50.0 - static_cast<double>(sPan)) * 20.0);
  }
  // Only sPan 50 makes p zero. Taking 1 instead keeps log10 defined and gives level 0.
  if (p == 0.0f) p = 1.0f;
  return IntOfProduct(num::log10Single(p), -800.0f);
}

// buffers_ starts with one zero entry, so the indexes that dxPlayLoop returns begin at 1.
SoundPlayer::SoundPlayer(platform::AudioService& audio, platform::MessageBoxService& messageBoxes,
                         std::int16_t deviceId, platform::WindowHandle simWindow)
    : audio_(audio), buffers_(1, 0) {
  // A failed open is only reported. hasDevice_ stays false, so every later dxPlayLoop throws and
  // the destructor closes nothing.
  if (!audio_.openDevice(deviceId)) {
    messageBoxes.show({"Could not create Directsound object", "", platform::MessageIcon::None});
    return;
  }
  hasDevice_ = true;
  audio_.setCooperativeLevel(simWindow, kNormalCooperation);
  description_ = StartSoundDescription();
}

SoundPlayer::~SoundPlayer() {
  if (hasDevice_) audio_.closeDevice();
}

platform::SoundBuffer SoundPlayer::bufferAt(std::int32_t i) const {
  if (i < 0 || static_cast<std::size_t>(i) >= buffers_.size()) num::raise(num::ErrorCode::SubscriptOutOfRange);
  const platform::SoundBuffer buffer = buffers_[static_cast<std::size_t>(i)];
  if (buffer == 0) throw SoundError("no sound in this place of the list");
  return buffer;
}

std::int32_t SoundPlayer::dxPlayLoop(const std::string& strwav, std::int16_t sVol) {
  // The list grows first: a file that cannot be played leaves an empty entry.
  const auto index = static_cast<std::int32_t>(buffers_.size());
  buffers_.push_back(0);
  if (!hasDevice_) throw SoundError("no sound device");
  const platform::SoundBuffer buffer = audio_.createBuffer(strwav, description_);
  if (buffer == 0) throw SoundError("cannot play " + strwav);
  buffers_.back() = buffer;
  if (sVol > 0) dxWaveVolume(index, sVol);
  audio_.playLooping(buffer);
  return index;
}

void SoundPlayer::dxPlayPan(std::int32_t i, float sPan) { audio_.setPan(bufferAt(i), DevicePan(sPan)); }

void SoundPlayer::dxPlayStop(std::int32_t i) { audio_.stop(bufferAt(i)); }

void SoundPlayer::dxWaveVolume(std::int32_t i, float sVol) { audio_.setVolume(bufferAt(i), DeviceVolume(sVol)); }

}  // namespace veltrim::sound
