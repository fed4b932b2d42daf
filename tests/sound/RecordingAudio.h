/*
 * Implements platform::AudioService by recording what is asked of it. openDevice opens only device
 * numbers 1 to devices. createBuffer hands out ids on an open device for a readable path and
 * returns 0 otherwise. Play, stop, volume and pan calls are logged against the buffer's entry, and
 * a call on an id the object never made throws through map::at.
 */
#pragma once
// A sound output that plays nothing: it keeps what was asked of each buffer.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/AudioService.h"

namespace veltrim::test {

class RecordingAudio final : public platform::AudioService {
 public:
  struct Buffer {
    std::string path;
    bool playing = false;
    int plays = 0;
    int stops = 0;
    std::vector<std::int32_t> volumes;  // every volume set, in order
    std::vector<std::int32_t> pans;
  };

  RecordingAudio() = default;
  RecordingAudio(const RecordingAudio&) = delete;
  RecordingAudio& operator=(const RecordingAudio&) = delete;

  int devices = 1;                        // devices 1 to `devices` open
  std::set<std::string> unreadableFiles;  // createBuffer fails for these
  std::vector<int> opened;                // device numbers asked for
  int closes = 0;
  std::vector<platform::WindowHandle> cooperationWindows;
  std::map<platform::SoundBuffer, Buffer> buffers;

  // Every number asked for is logged, even one that fails, and a failed open leaves the device
  // closed.
  bool openDevice(int number) override {
    opened.push_back(number);
    open_ = number >= 1 && number <= devices;
    return open_;
  }
  void closeDevice() override {
    ++closes;
    open_ = false;
  }
  // The level argument is not kept; only the window is.
  void setCooperativeLevel(platform::WindowHandle window, int) override { cooperationWindows.push_back(window); }
  platform::SoundBuffer createBuffer(const std::string& wavePath, const platform::SoundBufferDescription&) override {
    // A closed device or a listed path fails before any entry is made, so no entry exists for a
    // failed buffer.
    if (!open_ || unreadableFiles.count(wavePath) != 0) return 0;
    // Ids start at 1 so that 0 can mean failure. They follow the map's size, so clearing buffers
    // makes the next id 1 again.
    const auto id = static_cast<platform::SoundBuffer>(buffers.size() + 1);
    buffers[id].path = wavePath;
    return id;
  }
  void playLooping(platform::SoundBuffer buffer) override {
    auto& b = buffers.at(buffer);
    b.playing = true;
    ++b.plays;
  }
  void stop(platform::SoundBuffer buffer) override {
    auto& b = buffers.at(buffer);
    b.playing = false;
    ++b.stops;
  }
  void setVolume(platform::SoundBuffer buffer, std::int32_t volume) override {
    buffers.at(buffer).volumes.push_back(volume);
  }
  void setPan(platform::SoundBuffer buffer, std::int32_t pan) override { buffers.at(buffer).pans.push_back(pan); }

  // Counts the buffers whose last call was a play rather than a stop.
  int playingCount() const {
    int count = 0;
    for (const auto& [id, b] : buffers) count += b.playing ? 1 : 0;
    return count;
  }

 private:
  bool open_ = false;
};

}  // namespace veltrim::test
