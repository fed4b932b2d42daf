/*
 * Refills the three current-value arrays of AircraftState from its decoded fields and gives
 * indexed access to them. Each array has a constant table that pairs an Element with a function
 * reading its value from the state. Refill walks a table in order and writes each value through
 * At, each write in its own RunDecodeStep. At reaches an element through ElementIn, which checks
 * the index against the chosen array.
 */
#include "state/CurrentValueArrays.h"

#include <array>

#include "base/NumericRules.h"
#include "state/DecodeSteps.h"

namespace veltrim::state {
namespace {

// One table entry: the element to fill and a plain function pointer. Captureless lambdas convert
// to that pointer, which lets the tables be constexpr.
struct ElementSource {
  Element element;
  float (*value)(const AircraftState&);
};

template <std::size_t Sources>
void Refill(AircraftState& aircraft, const std::array<ElementSource, Sources>& sources) {
  for (const ElementSource& source : sources) {
    // Each element is its own decode step, so under the state model's rule a source that raises,
    // such as an engine number out of range, leaves just that element as it was.
    RunDecodeStep([&] { At(aircraft, source.element) = source.value(aircraft); });
  }
}

template <class Values>
auto& Pick(Values& values, std::size_t index) {
  // An index at or past the array's size raises SubscriptOutOfRange instead of reading outside the
  // array.
  if (index >= values.size()) num::raise(num::ErrorCode::SubscriptOutOfRange);
  return values[index];
}

// A template, so one body serves both At overloads: auto& becomes float& for a mutable state and
// const float& for a const one.
template <class State>
auto& ElementIn(State& aircraft, Element element) {
  switch (element.array) {
    case ValueArray::Radio:
      return Pick(aircraft.RadioValues, element.index);
    case ValueArray::State:
      return Pick(aircraft.StateValues, element.index);
    case ValueArray::Autopilot:
      // Autopilot breaks out to the return below, which also takes any value outside the three
      // named arrays.
      break;
  }
  return Pick(aircraft.AutopilotValues, element.index);
}

// Serves the per-engine elements. Engine 0, meaning no selection bit is set, reads the empty
// record 0. Values from 0 to 4 are accepted; any other value raises.
const EngineRecord& SelectedEngineRecord(const AircraftState& aircraft) {
  const std::int32_t engine = num::toInteger(At(aircraft, kSelectedEngine));
  if (engine < 0 || engine >= static_cast<std::int32_t>(aircraft.EngineRecords.size())) {
    num::raise(num::ErrorCode::SubscriptOutOfRange);
  }
  return aircraft.EngineRecords[static_cast<std::size_t>(engine)];
}

// clang-format off
constexpr std::array<ElementSource, 14> kRadioSources{{
    {kAdf2, [](const AircraftState& a) { return a.Adf2Frequency; }},
    {kCom1, [](const AircraftState& a) { return a.Com1Frequency; }},
    {kNav1, [](const AircraftState& a) { return a.Nav1Frequency; }},
    {kNav2, [](const AircraftState& a) { return a.Nav2Frequency; }},
    {kAdf1, [](const AircraftState& a) { return a.Adf1Frequency; }},
    {kTransponder, [](const AircraftState& a) { return a.TransponderCode; }},
    {kVor1Course, [](const AircraftState& a) { return float(a.NavRecords[1].Obs); }},
    {kVor2Course, [](const AircraftState& a) { return float(a.NavRecords[2].Obs); }},
    {kCom2, [](const AircraftState& a) { return a.Com2Frequency; }},
    {kVorDmeSwitch, [](const AircraftState& a) { return float(a.VorDmeSwitch); }},
    {kCom1Standby, [](const AircraftState& a) { return a.Com1StandbyFrequency; }},
    {kCom2Standby, [](const AircraftState& a) { return a.Com2StandbyFrequency; }},
    {kNav1Standby, [](const AircraftState& a) { return a.Nav1StandbyFrequency; }},
    {kNav2Standby, [](const AircraftState& a) { return a.Nav2StandbyFrequency; }},
}};

// kSelectedEngine comes first because the magneto and anti-ice entries read the engine through
// At(kSelectedEngine), so they use the value refilled earlier in the same pass. ParkingBrake is
// reduced to 1 or 0.
constexpr std::array<ElementSource, 12> kStateSources{{
    {kSelectedEngine, [](const AircraftState& a) { return float(SelectedEngine(a.EngineSelection)); }},
    {kFlapLever, [](const AircraftState& a) { return float(a.FlapLever); }},
    {kSpoilerLever, [](const AircraftState& a) { return float(a.SpoilerLever); }},
    {kMagnetoSwitch, [](const AircraftState& a) { return float(SelectedEngineRecord(a).StarterSwitch); }},
    {kLandingLightsSwitch, [](const AircraftState& a) { return float(a.LandingLightsSwitch); }},
    {kStrobeLightsSwitch, [](const AircraftState& a) { return float(a.StrobeLightsSwitch); }},
    {kGearLever, [](const AircraftState& a) { return float(a.GearLever); }},
    {kParkingBrake, [](const AircraftState& a) { return a.ParkingBrake != 0 ? 1.0f : 0.0f; }},
    {kPitotHeatSwitch, [](const AircraftState& a) { return float(a.PitotHeatSwitch); }},
    {kAntiIceSwitch, [](const AircraftState& a) { return float(SelectedEngineRecord(a).AntiIceSwitch); }},
    {kAltimeterSetting, [](const AircraftState& a) { return a.AltimeterSetting; }},
    {kNavLightsSwitch, [](const AircraftState& a) { return float(a.NavLightsSwitch); }},
}};

// These tables have 19 sources for 21 elements here and 14 and 12 for the 17 and 23 of the other
// arrays. Elements without a source are never written by a refill.
constexpr std::array<ElementSource, 19> kAutopilotSources{{
    {kAirspeedHold, [](const AircraftState& a) { return float(a.ApAirspeedHold); }},
    {kAltitudeHold, [](const AircraftState& a) { return float(a.ApAltitudeHold); }},
    {kGlideslopeHold, [](const AircraftState& a) { return float(a.ApGlideslopeHold); }},
    {kAttitudeHold, [](const AircraftState& a) { return float(a.ApAttitudeHold); }},
    {kBackCourseHold, [](const AircraftState& a) { return float(a.ApBackCourseHold); }},
    {kHeadingHold, [](const AircraftState& a) { return float(a.ApHeadingHold); }},
    {kLocalizerHold, [](const AircraftState& a) { return float(a.ApLocalizerHold); }},
    {kMachHold, [](const AircraftState& a) { return float(a.ApMachHold); }},
    {kAutopilotMaster, [](const AircraftState& a) { return float(a.ApMaster); }},
    {kNav1Hold, [](const AircraftState& a) { return float(a.ApNav1Hold); }},
    {kWingLeveller, [](const AircraftState& a) { return float(a.ApWingLeveller); }},
    {kAutothrottleArm, [](const AircraftState& a) { return float(a.ApAutothrottleArm); }},
    {kTakeoffGoAround, [](const AircraftState& a) { return float(a.ApTakeoffGoAround); }},
    {kAltitudeTarget, [](const AircraftState& a) { return float(a.ApAltitudeTarget); }},
    {kHeadingTarget, [](const AircraftState& a) { return a.ApHeadingTarget; }},
    {kMachTarget, [](const AircraftState& a) { return a.ApMachTarget; }},
    {kAirspeedTarget, [](const AircraftState& a) { return float(a.ApAirspeedTarget); }},
    {kVerticalSpeedTarget, [](const AircraftState& a) { return float(a.ApVerticalSpeedTarget); }},
    {kYawDamper, [](const AircraftState& a) { return float(a.ApYawDamper); }},
}};
// clang-format on

}  // namespace

// The highest set bit of bits 0 to 3 wins: 0b0101 has bits 0 and 2, so engine 3. A selection of 0
// gives 0, and higher bits are ignored.
std::int16_t SelectedEngine(std::int16_t engineSelection) {
  std::int16_t engine = 0;
  for (std::int16_t bit = 0; bit < 4; ++bit) {
    if ((engineSelection >> bit) & 1) engine = static_cast<std::int16_t>(bit + 1);
  }
  return engine;
}

float& At(AircraftState& aircraft, Element element) { return ElementIn(aircraft, element); }
// The const overload returns a copy, so it can only read.
float At(const AircraftState& aircraft, Element element) { return ElementIn(aircraft, element); }

void RefillRadioValues(AircraftState& aircraft) { Refill(aircraft, kRadioSources); }
void RefillStateValues(AircraftState& aircraft) { Refill(aircraft, kStateSources); }
void RefillAutopilotValues(AircraftState& aircraft) { Refill(aircraft, kAutopilotSources); }

}  // namespace veltrim::state
