/*
 * Reads the sound settings file into the current start sound parameters. soundFields splits the
 * file into one flat list of fields, and soundNumber parses a field by its 1-based number.
 * ReadSoundSettings converts the fields in order, keeping only the start volume and the enable
 * flag.
 */
#include "sound/SoundSettingsFile.h"

#include <array>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "base/NumericRules.h"
#include "platform/FileChecks.h"

namespace veltrim::sound {
namespace {

// The fields of the sound settings file: commas and line breaks separate them alike.
std::vector<std::string> soundFields(const std::string& path) {
  const platform::FileContent content = platform::ReadRegularFile(path);
  if (!content.read()) throw std::runtime_error(path + " " + content.problem());
  std::istringstream in(content.text);
  std::vector<std::string> fields;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank or whitespace-only lines add no fields, which also keeps line.back() below from
    // meeting an empty line.
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    std::stringstream parts(line);
    std::string field;
    while (std::getline(parts, field, ',')) fields.push_back(field);
    // getline yields no field after a final comma, so one is added: "1,2," gives three fields, the
    // last one empty.
    if (line.back() == ',') fields.emplace_back();
  }
  return fields;
}

// A number of the sound settings file, written with ".".
double soundNumber(const std::vector<std::string>& fields, std::size_t fieldNumber) {
  if (fieldNumber > fields.size()) throw std::runtime_error("sound settings: too few fields");
  return num::parseNumber(fields[fieldNumber - 1], ".");
}

}  // namespace

void ReadSoundSettings(const std::string& path, bool aircraftSoundOn, state::StartValues& start) {
  const std::vector<std::string> fields = soundFields(path);
  constexpr std::array<bool, 8> firstLineIsSingle = {false, true, false, false, true, false, false, false};
  std::int16_t volume = 0;
  for (std::size_t field = 1; field <= firstLineIsSingle.size(); ++field) {
    const double number = soundNumber(fields, field);
    if (firstLineIsSingle[field - 1]) {
      // Fields that are not kept are still converted, so a value that does not fit its type throws
      // here.
      num::toSingle(number);
    } else {
      volume = num::toInteger(number);  // field 8, the start volume, is the last one kept
    }
  }
  std::int16_t enabled = 0;
  // Without the aircraft sound setting, or with no field past the eighth, enabled stays 0. With 9
  // to 12 fields, the reads below throw for too few fields.
  if (aircraftSoundOn && fields.size() > firstLineIsSingle.size()) {
    num::toInteger(soundNumber(fields, 9));
    for (std::size_t flag = 10; flag <= 12; ++flag) soundNumber(fields, flag);
    enabled = num::toInteger(soundNumber(fields, 13));
  }
  auto& sound = start.StartSoundParams[static_cast<std::size_t>(start.SoundParamIndex)];
  sound.FileName = "start.wav";
  sound.Volume = volume;
  sound.Enabled = enabled;
}

}  // namespace veltrim::sound
