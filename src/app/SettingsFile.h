#pragma once
// "Veltrim.ini" to and from the program's settings, through the settings store's
// value rule. The settings live here as the program holds them while it runs: the
// start-up reads them, the main window shows most of them on its controls, and
// Exit writes back the eight keys it saves.
#include <cstdint>
#include <string>

#include "tracking/TrackingServer.h"

namespace veltrim::app {

// The address that the logo opens when the settings file names none: the
// tracking service's live map.
inline constexpr const char* kTrackingPageAddress = "https://tracking.veltrim.example/live";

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

// The settings file of the program folder.
std::string SettingsFilePath();

// Reads every key of the file, numbers by the settings store's rule with the
// regional decimalSeparator; a missing or unreadable key throws (a settings
// error at start-up).
ProgramSettings ReadSettingsFile(const std::string& file, const std::string& decimalSeparator);

// Writes the eight keys that Exit saves, in their order.
void WriteSettingsFile(const std::string& file, const ProgramSettings& settings, const std::string& decimalSeparator);

}  // namespace veltrim::app
