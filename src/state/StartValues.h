#pragma once
// Values that the start-up sets once and the other parts of the program read: the
// simulator's window, the cockpit folder, the decimal separator, the sound settings and
// the joystick switch of the settings file.
#include <array>
#include <cstdint>
#include <string>

#include "platform/IpcSystem.h"

namespace veltrim::state {

// One sound of the sound settings file.
struct SoundParams {
  std::string FileName;
  std::int16_t Volume = 0;   // 0 to 100
  std::int16_t Enabled = 0;  // 1: the sound plays
};

struct StartValues {
  platform::WindowHandle SimWindow = 0;  // the simulator's main window, 0 when none
  std::string CockpitName;               // "Default", or the first entry of "Cockpits"
  std::string CockpitFolder;             // ends with "/"
  std::string DecimalSeparator;          // the user's regional one, which the number texts are written with

  std::array<std::int16_t, 5> EnginePan{};  // pan of each engine's start sound, 1 to 4 used
  std::int16_t JoysticksOnSetting = 0;      // "JoysticksOn" of the settings file
  std::int16_t SoundDeviceId = 1;           // sound device number, counted from 1

  std::int16_t SoundParamIndex = 1;               // the element of StartSoundParams in use
  std::array<SoundParams, 2> StartSoundParams{};  // element 1: the engine start sound
};

// Pan of each engine's start sound by the engine count: one engine in the middle,
// two apart, three or more spread over four places.
std::array<std::int16_t, 5> EnginePanFor(std::int16_t engineCount);

}  // namespace veltrim::state
