// The encoder table. The value is the signed step of one encoder transition: the
// direction times the step size that the encoder's acceleration gives. Radio and
// autopilot steps add up in their kept element between two state reads, apart
// from the rows that start every step from a value last read.
#include <cmath>
#include <cstdint>

#include "base/NumericRules.h"
#include "base/TextHelpers.h"
#include "controls/ControlFunctions.h"
#include "controls/ControlValueHelpers.h"
#include "controls/FunctionRows.h"
#include "controls/StepRows.h"

namespace veltrim::controls {
namespace {

using state::AircraftState;

constexpr double kComFineStep = 0.02;  // MHz
constexpr double kNavFineStep = 0.05;
constexpr double kAltimeterStep = 0.295;  // hPa

// ---- ADF1 -----------------------------------------------------------------------

// A step of value x factor kHz; a result outside the band comes back to its bottom.
Combine AdfStep(double factor) {
  return [step = PlusValueTimes(factor)](float kilohertz, float value) {
    const float stepped = step(kilohertz, value);
    return stepped < kAdfBottom || stepped >= kAdfTop ? kAdfBottom : stepped;
  };
}

ValueAction Adf1Step(double factor) { return StoreThenSet(kAdf1, AdfStep(factor), Set(&RadioWriter::AdfFreq)); }

// ---- Headings and courses --------------------------------------------------------

constexpr float kLastDegree = 359;

// A turn of value degrees. The wrap looks at where the turn starts: a turn past
// 359 is sent as it is (the setters take 360 as 0) and the next one starts at 0.
float TurnedBy(float degrees, float value) {
  float turned = degrees > kLastDegree ? 0.0f : num::toSingle(static_cast<double>(degrees) + value);
  if (turned < 0) turned = num::toSingle(turned + 360.0);
  return turned;
}

// ---- Targets sent rounded ----------------------------------------------------------

// Rounded half up to decimals (-2: to the hundred, -1: to the ten).
ValueMap RoundedTo(std::int16_t decimals) {
  return [decimals](float value) { return base::RoundToDecimals(value, decimals); };
}

// The element keeps the unrounded sum, so slow turns still add up.
ValueAction RoundedTargetStep(Element element, double factor, std::int16_t decimals,
                              void (AutopilotWriter::*target)(float)) {
  return StoreThenSet(element, PlusValueTimes(factor), Mapped(RoundedTo(decimals), Set(target)));
}

// ---- COM radios -------------------------------------------------------------------

// The kHz knob: a step of value x 0.02 MHz that stays inside the frequency's MHz.
// A single step is snapped to the channel spacing as it stands, so from .98 or .99
// it comes back to .00 and from .00 or .01 down to .97. An accelerated step can
// pass .00 more than once: its fraction is brought back into 0 up to 1 before it is
// snapped. Either way a step too large for the snap fails with Overflow, before
// anything is written.
float ChannelInSameMegahertz(float megahertz, float value) {
  const double whole = num::intPart(megahertz);
  const float fraction = num::toSingle(megahertz - whole);
  const float stepped = num::toSingle(fraction + static_cast<double>(value) * kComFineStep);
  const float snapped = NormalizeComFrequency(stepped);
  if (std::fabs(value) <= 1) return num::toSingle(whole + snapped);
  const float wrapped = num::toSingle(stepped - num::intPart(stepped));
  return num::toSingle(whole + NormalizeComFrequency(wrapped));
}

// Three codes of one COM radio: the fine step, snapped to a channel, and the MHz
// step, both kept in the element; the kHz step, which the element does not keep.
FunctionRow ComRows(std::int16_t first, Element element, const ValueAction& setter) {
  return ConsecutiveRows(first,
                         {
                             StoreThenSet(element, PlusValueTimes(kComFineStep), Mapped(NormalizeComFrequency, setter)),
                             StoreThenSet(element, PlusValueTimes(1), setter),
                             SetFromElement(element, ChannelInSameMegahertz, setter),
                         });
}

// ---- NAV radios -------------------------------------------------------------------

constexpr float kNavFineWrapFrom = 117.9f;

// The wrap looks at the frequency before the step, so a step across the top is
// sent as the sum and the next step up starts again at the bottom.
Combine NavStep(double factor, float wrapFrom) {
  return [step = PlusValueTimes(factor), wrapFrom](float megahertz, float value) {
    const float stepped = megahertz >= wrapFrom ? kNavBottom : step(megahertz, value);
    return stepped < kNavBottom ? kNavBottom : stepped;
  };
}

// Three codes of one NAV receiver: the fine and the MHz step, kept in the element,
// and the fine step from the frequency last read.
FunctionRow NavRows(std::int16_t first, LastRead lastRead, Element element, const ValueAction& setter) {
  return ConsecutiveRows(first, {
                                    StoreThenSet(element, NavStep(kNavFineStep, kNavFineWrapFrom), setter),
                                    StoreThenSet(element, NavStep(1, kNavMegahertzWrapFrom), setter),
                                    StepFromLastRead(lastRead, element, PlusValueTimes(kNavFineStep), setter),
                                });
}

const FunctionTable& EncoderTable() {
  static const FunctionTable table = {
      NoVisibleEffect(0),
      Row(1, Adf1Step(100)),
      Row(2, Adf1Step(10)),
      Row(3, Adf1Step(1)),
      Row(4, Adf1Step(0.1)),
      Row(5, SetFromElement(kAltimeterSetting, PlusValueTimes(kAltimeterStep), Set(&OptionsWriter::AltSet))),
      Row(6, RoundedTargetStep(kAltitudeTarget, 100, -2, &AutopilotWriter::apAltitude)),
      Row(7, StoreThenSet(kHeadingTarget, TurnedBy, Set(&AutopilotWriter::apHeading))),
      Row(9, StoreThenSet(kMachTarget, PlusValueTimes(0.01), Set(&AutopilotWriter::ApMachNumber))),
      Row(10, RoundedTargetStep(kAirspeedTarget, 10, -1, &AutopilotWriter::apAirSpeed)),
      Row(11, RoundedTargetStep(kVerticalSpeedTarget, 10, -1, &AutopilotWriter::apVertSpeed)),
      ComRows(12, kCom1, Set(&RadioWriter::Comm1Freq)),
      ComRows(15, kCom2, Set(&RadioWriter::Comm2Freq)),
      Row(18, StoreThenSet(kHeadingTarget, TurnedBy, Set(&AutopilotWriter::apHeading))),
      NavRows(19, LastReadOf(&AircraftState::Nav1Frequency), kNav1, Set(&RadioWriter::Nav1Freq)),
      NavRows(22, LastReadOf(&AircraftState::Nav2Frequency), kNav2, Set(&RadioWriter::Nav2Freq)),
      Row(25, StoreThenSet(kVor1Course, TurnedBy, Set(&RadioWriter::Vor_1_obs))),
      Row(26, StoreThenSet(kVor2Course, TurnedBy, Set(&RadioWriter::Vor_2_obs))),
      // The transponder has no digit left of the four that E28 to E31 step.
      NoVisibleEffect(27),
      TransponderDigitRows(28),
      ComRows(36, kCom2Standby, Set(&RadioWriter::Comm2SBFreq)),
      NavRows(39, LastReadOf(&AircraftState::Nav1StandbyFrequency), kNav1Standby, Set(&RadioWriter::Nav1SBFreq)),
      NavRows(42, LastReadOf(&AircraftState::Nav2StandbyFrequency), kNav2Standby, Set(&RadioWriter::Nav2SBFreq)),
      NoVisibleEffect(48, 50),
  };
  return table;
}

}  // namespace

void ControlFunctions::SetEncoderValues(std::int16_t code, float value) {
  RunFunctionRow(EncoderTable(), "SetEncoderValues", context_, code, value);
}

}  // namespace veltrim::controls
