#pragma once
// "Veltrim.ini" to and from the program's settings, through the settings store's
// value rule.
#include <string>

#include "windows/ProgramSettings.h"

namespace veltrim::app {

// The settings file of the program folder.
std::string SettingsFilePath();

// Reads every key of the file; a missing or unreadable key throws (a settings
// error at start-up).
windows::ProgramSettings ReadSettingsFile(const std::string& file);

// Writes the eight keys that Exit saves, in their order.
void WriteSettingsFile(const std::string& file, const windows::ProgramSettings& settings);

}  // namespace veltrim::app
