#pragma once
// The settings of "Veltrim.ini" as the program holds them while it runs: the
// main window's controls show them, the start-up reads them from the file and
// Exit writes them back.
#include <cstdint>
#include <string>

#include "tracking/TrackingServer.h"

namespace veltrim::windows {

struct ProgramSettings {
  std::int16_t Joysticks = 1;               // "How many sticks"
  std::int16_t JoysticksOn = 0;             // the joystick switch
  std::int16_t Polling = 0;                 // "Polling time (ms)"
  bool SoundOn = false;                     // "&Enable acft sound"
  std::int16_t ShowTip = 0;                 // read, never used
  std::int16_t IDSoundDevice = 1;           // sound device number, counted from 1
  bool AutoTQ = false;                      // "&Automatic TQ"
  bool FSOnTop = false;                     // "FS on &top"
  bool FSMax = false;                       // "FS &maximized"
  bool WriteMcpOffsets = false;             // "&Write MCP offsets"
  bool Tracking = false;                    // "Flight Tracking Enabled"
  tracking::TrackingServer TrackingServer;  // where the reports go
  std::string TrackingPage;                 // the address the logo opens
};

}  // namespace veltrim::windows
