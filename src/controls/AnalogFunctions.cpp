// The analog function table: axis values and the server's analog commands.
#include <cstddef>
#include <string>

#include "base/NumericRules.h"
#include "controls/ControlFunctions.h"
#include "controls/FunctionRows.h"

namespace veltrim::controls {
namespace {

// A control surface takes a negative deflection as its unsigned word.
float SurfaceWord(float value) { return value < 0 ? num::toSingle(value + 65536.0) : value; }

// Trims come in degrees and go out in radians, with the sign reversed.
float TrimRadians(float degrees) { return num::toSingle(-static_cast<double>(degrees) * kRadiansPerDegree); }

// A fully rich mixture is sent as 99.
float MixtureAll(float value) { return value == 100.0f ? 99.0f : value; }

void BothBrakes(ControlContext& context, float value) {
  context.controlsWriter.ApplyLeftBrake(value);
  context.controlsWriter.ApplyRightBrake(value);
}

// -1 leaves the flaps where they are.
void Flaps(ControlContext& context, float value) {
  if (value == -1.0f) return;
  SetThenStore(Set(&ControlsWriter::FlapPosition), kFlapLever)(context, value);
}

// Only a positive value is a NAV1 frequency.
void Nav1Frequency(ControlContext& context, float value) {
  if (value <= 0) return;
  StoreThenSet(kNav1, ValueReplaced, Set(&RadioWriter::Nav1Freq))(context, value);
}

// ---- ADF1 digits ----------------------------------------------------------------
//
// A1 to A4 replace one character of the ADF1 frequency's regional number text:
// the hundreds, tens, units and tenths digit of a frequency below 1000 kHz. From
// 1000 kHz on the text has more digits before those three; they are set aside and
// the digit functions act on the rest, so each still sets the same place
// (1234.5 with A1 and 5 becomes 1534.5, with A4 and 7 1234.7).

constexpr std::size_t kPlacesKept = 3;  // hundreds, tens, units

std::size_t ReplacedPosition(std::int16_t code) { return code == 4 ? 5 : static_cast<std::size_t>(code); }

bool AllDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// The digits before the hundreds of a frequency of 1000 kHz or more; empty below.
std::string ThousandsOf(const std::string& text, const std::string& separator) {
  const std::string whole = separator.empty() ? text : text.substr(0, text.find(separator));
  if (!AllDigits(whole) || whole.size() <= kPlacesKept) return {};
  return whole.substr(0, whole.size() - kPlacesKept);
}

void Adf1Digit(ControlContext& context, std::int16_t code, float value) {
  if (code == 1 && value < 2) value = 2;  // the band starts at 200 kHz
  const std::string& separator = context.start.DecimalSeparator;
  float& kept = At(context.aircraft, kAdf1);

  const std::string text = num::formatSingle(kept, separator);
  const std::string thousands = ThousandsOf(text, separator);
  std::string digits = text.substr(thousands.size());
  if (code == 4 && digits.size() <= kPlacesKept) digits += separator + "0";

  // Short texts (0, or 5 for the tenths) have no character at the position.
  const std::size_t index = ReplacedPosition(code) - 1;
  if (index >= digits.size()) num::raise(num::ErrorCode::InvalidProcedureCall);
  digits[index] = num::formatSingle(value, separator).front();

  kept = num::toSingle(num::parseNumber(thousands + digits, separator));
  context.radioWriter.AdfFreq(kept);
}

const FunctionTable& AnalogTable() {
  static const FunctionTable table = {
      NoVisibleEffect(0),
      CodeRows(1, 4, Adf1Digit),
      Row(5, Set(&OptionsWriter::AltSet)),
      Row(6, 7, SetThenStore(Set(&AutopilotWriter::apAltitude), kAltitudeTarget)),
      Row(8, SetThenStore(Set(&AutopilotWriter::apHeading), kHeadingTarget)),
      Row(9, SetThenStore(Set(&AutopilotWriter::ApMachNumber), kMachTarget)),
      Row(10, SetThenStore(Set(&AutopilotWriter::apAirSpeed), kAirspeedTarget)),
      Row(11, 12, SetThenStore(Set(&AutopilotWriter::apVertSpeed), kVerticalSpeedTarget)),
      Row(13, Mapped(SurfaceWord, Set(&ControlsWriter::AileronPosition))),
      Row(14, Mapped(SurfaceWord, Set(&ControlsWriter::ElevatorPosition))),
      NoVisibleEffect(15),
      Row(16, Mapped(SurfaceWord, Set(&ControlsWriter::RudderPosition))),
      Row(17, Mapped(Times(0.5), BothBrakes)),
      Row(18, Mapped(Times(0.5), Set(&ControlsWriter::ApplyLeftBrake))),
      Row(19, Mapped(Times(0.5), Set(&ControlsWriter::ApplyRightBrake))),
      Row(20, StoreThenSet(kCom1, WholePartReplaced, Set(&RadioWriter::Comm1Freq))),
      Row(21, StoreThenSet(kCom1, FractionReplaced, Set(&RadioWriter::Comm1Freq))),
      Row(22, Flaps),
      Row(23, SetThenStore(Set(&ControlsWriter::TankSelector), kTankSelector)),
      Row(24, AllEngines(SetThenStore(Set(&EngineWriter::SetMagnetoAll), kMagnetoSwitch))),
      EngineRows(25, SetThenStore(SetEngine(&EngineWriter::Magneto), kMagnetoSwitch)),
      Row(29, AllEngines(SetThenStore(Set(&EngineWriter::SetMagnetoAll), kMagnetoSwitch))),
      EngineRows(30, SetThenStore(SetEngine(&EngineWriter::Magneto), kMagnetoSwitch)),
      Row(34, Mapped(MixtureAll, Set(&EngineWriter::SetMixtureAll))),
      EngineRows(35, SetEngine(&EngineWriter::Mixture), EngineSelect::NotWritten),
      Row(39, StoreThenSet(kNav1, WholePartReplaced, Set(&RadioWriter::Nav1Freq))),
      Row(40, StoreThenSet(kNav1, FractionReplaced, Set(&RadioWriter::Nav1Freq))),
      Row(41, StoreThenSet(kNav2, WholePartReplaced, Set(&RadioWriter::Nav2Freq))),
      Row(42, StoreThenSet(kNav2, FractionReplaced, Set(&RadioWriter::Nav2Freq))),
      Row(43, Set(&EngineWriter::SetPropAdvanceAll)),
      EngineRows(44, SetEngine(&EngineWriter::PropAdvance), EngineSelect::NotWritten),
      Row(48, SetThenStore(Set(&ControlsWriter::SpoilerPosition), kSpoilerLever)),
      Row(49, Set(&EngineWriter::SetThrottles)),
      Row(59, Set(&RadioWriter::Vor_1_obs)),
      Row(60, Set(&RadioWriter::Vor_2_obs)),
      Row(64, StoreThenSet(kCom2, WholePartReplaced, Set(&RadioWriter::Comm2Freq))),
      Row(65, StoreThenSet(kCom2, FractionReplaced, Set(&RadioWriter::Comm2Freq))),
      Row(66, StoreThenSet(kCom1Standby, WholePartReplaced, Set(&RadioWriter::Comm1SBFreq))),
      Row(67, StoreThenSet(kCom1Standby, FractionReplaced, Set(&RadioWriter::Comm1SBFreq))),
      Row(68, StoreThenSet(kCom2Standby, WholePartReplaced, Set(&RadioWriter::Comm2SBFreq))),
      Row(69, StoreThenSet(kCom2Standby, FractionReplaced, Set(&RadioWriter::Comm2SBFreq))),
      Row(70, StoreThenSet(kNav1Standby, WholePartReplaced, Set(&RadioWriter::Nav1SBFreq))),
      Row(71, StoreThenSet(kNav1Standby, FractionReplaced, Set(&RadioWriter::Nav1SBFreq))),
      Row(72, StoreThenSet(kNav2Standby, WholePartReplaced, Set(&RadioWriter::Nav2SBFreq))),
      Row(73, StoreThenSet(kNav2Standby, FractionReplaced, Set(&RadioWriter::Nav2SBFreq))),
      Row(74, Nav1Frequency),
      Row(76, StoreThenSet(kNav2, ValueReplaced, Set(&RadioWriter::Nav2Freq))),
      Row(87, Mapped(TrimRadians, Set(&ControlsWriter::AileronTrim))),
      Row(88, Mapped(TrimRadians, Set(&ControlsWriter::RudderTrim))),
      NoVisibleEffect(90),
      // The server's transponder code. It is not also taken as a NAV1 frequency:
      // no value is sound as both.
      Row(97, SetThenStore(Set(&RadioWriter::XpndrCode), kTransponder)),
      Row(98, StoreThenSet(kAdf1, RoundedBase, Set(&RadioWriter::AdfFreq))),
      Row(99, StoreThenSet(kAdf2, RoundedBase, Set(&RadioWriter::Adf2Freq))),
      Row(100, StoreThenSet(kCom1, RoundedBase, Set(&RadioWriter::Comm1Freq))),
      Row(101, StoreThenSet(kCom2, RoundedBase, Set(&RadioWriter::Comm2Freq))),
      NoVisibleEffect(102, 109),
      Row(200, Set(&ControlsWriter::acLat)),
      Row(201, Set(&ControlsWriter::acLon)),
      Row(202, Set(&ControlsWriter::acAlt)),
      Row(203, Set(&ControlsWriter::acHdg)),
      Row(204, Set(&ControlsWriter::acPch)),
      Row(205, Set(&ControlsWriter::acBnk)),
      Row(206, Set(&ControlsWriter::acXSpd)),
      Row(207, Set(&ControlsWriter::acXGnd)),
      NoVisibleEffect(999),
  };
  return table;
}

}  // namespace

void ControlFunctions::SetAnalogValues(std::int16_t code, float value) {
  RunFunctionRow(AnalogTable(), "SetAnalogValues", context_, code, value);
}

}  // namespace veltrim::controls
