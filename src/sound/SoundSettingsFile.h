#pragma once
// The sound settings "sound.cfg" of the cockpit folder: comma-separated fields
// (line breaks separate them as commas do), numbers written with ".". Fields 1 to
// 8 are the start sound's first line, of which the eighth, the start volume, is
// kept; while the aircraft sound setting is on, fields 9 to 13 follow and the
// thirteenth switches the start sound on.
#include <string>

#include "state/StartValues.h"

namespace veltrim::sound {

// Reads path into start.StartSoundParams (the element start.SoundParamIndex).
// A file that cannot be read or is no regular file, too few fields or a field that is not a number of
// its type throws; the start-up takes that for a settings error.
void ReadSoundSettings(const std::string& path, bool aircraftSoundOn, state::StartValues& start);

}  // namespace veltrim::sound
