#pragma once
// The program folder: where the executable stands, and with it the settings
// file, the log and the cockpit folders.
#include <string>

namespace veltrim::base {

// The folder that holds the running executable, without a trailing "/" (only "/"
// itself ends with one). Falls back to the current folder when the executable
// cannot be located.
const std::string& ProgramFolder();

// Puts another folder in its place (tests, tools); empty text goes back to the
// executable's folder.
void SetProgramFolder(std::string folder);

}  // namespace veltrim::base
