#include "state/CurrentValueArrays.h"

#include <array>

#include "base/NumericRules.h"
#include "state/DecodeSteps.h"

namespace veltrim::state {
namespace {

struct ElementSource {
  std::size_t index;
  float (*value)(const AircraftState&);
};

template <std::size_t Count, std::size_t Sources>
void Refill(std::array<float, Count>& values, const std::array<ElementSource, Sources>& sources,
            const AircraftState& aircraft) {
  for (const ElementSource& source : sources) {
    RunDecodeStep([&] { values[source.index] = source.value(aircraft); });
  }
}

const EngineRecord& SelectedEngineRecord(const AircraftState& aircraft) {
  const std::int32_t engine = num::toInteger(aircraft.StateValues[4]);
  if (engine < 0 || engine >= static_cast<std::int32_t>(aircraft.EngineRecords.size())) {
    num::raise(num::ErrorCode::SubscriptOutOfRange);
  }
  return aircraft.EngineRecords[static_cast<std::size_t>(engine)];
}

// clang-format off
constexpr std::array<ElementSource, 14> kRadioSources{{
    {0, [](const AircraftState& a) { return a.Adf2Frequency; }},
    {1, [](const AircraftState& a) { return a.Com1Frequency; }},
    {2, [](const AircraftState& a) { return a.Nav1Frequency; }},
    {3, [](const AircraftState& a) { return a.Nav2Frequency; }},
    {4, [](const AircraftState& a) { return a.Adf1Frequency; }},
    {5, [](const AircraftState& a) { return a.TransponderCode; }},
    {6, [](const AircraftState& a) { return float(a.NavRecords[1].Obs); }},
    {7, [](const AircraftState& a) { return float(a.NavRecords[2].Obs); }},
    {8, [](const AircraftState& a) { return a.Com2Frequency; }},
    {9, [](const AircraftState& a) { return float(a.VorDmeSwitch); }},
    {13, [](const AircraftState& a) { return a.Com1StandbyFrequency; }},
    {14, [](const AircraftState& a) { return a.Com2StandbyFrequency; }},
    {15, [](const AircraftState& a) { return a.Nav1StandbyFrequency; }},
    {16, [](const AircraftState& a) { return a.Nav2StandbyFrequency; }},
}};

constexpr std::array<ElementSource, 12> kStateSources{{
    {4, [](const AircraftState& a) { return float(SelectedEngine(a.EngineSelection)); }},
    {1, [](const AircraftState& a) { return float(a.FlapLever); }},
    {2, [](const AircraftState& a) { return float(a.SpoilerLever); }},
    {3, [](const AircraftState& a) { return float(SelectedEngineRecord(a).StarterSwitch); }},
    {5, [](const AircraftState& a) { return float(a.LandingLightsSwitch); }},
    {6, [](const AircraftState& a) { return float(a.StrobeLightsSwitch); }},
    {7, [](const AircraftState& a) { return float(a.GearLever); }},
    {9, [](const AircraftState& a) { return a.ParkingBrake != 0 ? 1.0f : 0.0f; }},
    {10, [](const AircraftState& a) { return float(a.PitotHeatSwitch); }},
    {11, [](const AircraftState& a) { return float(SelectedEngineRecord(a).AntiIceSwitch); }},
    {14, [](const AircraftState& a) { return a.AltimeterSetting; }},
    {17, [](const AircraftState& a) { return float(a.NavLightsSwitch); }},
}};

constexpr std::array<ElementSource, 19> kAutopilotSources{{
    {1, [](const AircraftState& a) { return float(a.ApAirspeedHold); }},
    {2, [](const AircraftState& a) { return float(a.ApAltitudeHold); }},
    {3, [](const AircraftState& a) { return float(a.ApGlideslopeHold); }},
    {4, [](const AircraftState& a) { return float(a.ApAttitudeHold); }},
    {5, [](const AircraftState& a) { return float(a.ApBackCourseHold); }},
    {6, [](const AircraftState& a) { return float(a.ApHeadingHold); }},
    {7, [](const AircraftState& a) { return float(a.ApLocalizerHold); }},
    {8, [](const AircraftState& a) { return float(a.ApMachHold); }},
    {9, [](const AircraftState& a) { return float(a.ApMaster); }},
    {10, [](const AircraftState& a) { return float(a.ApNav1Hold); }},
    {11, [](const AircraftState& a) { return float(a.ApWingLeveller); }},
    {12, [](const AircraftState& a) { return float(a.ApAutothrottleArm); }},
    {13, [](const AircraftState& a) { return float(a.ApTakeoffGoAround); }},
    {14, [](const AircraftState& a) { return float(a.ApAltitudeTarget); }},
    {15, [](const AircraftState& a) { return a.ApHeadingTarget; }},
    {16, [](const AircraftState& a) { return a.ApMachTarget; }},
    {17, [](const AircraftState& a) { return float(a.ApAirspeedTarget); }},
    {18, [](const AircraftState& a) { return float(a.ApVerticalSpeedTarget); }},
    {19, [](const AircraftState& a) { return float(a.ApYawDamper); }},
}};
// clang-format on

}  // namespace

std::int16_t SelectedEngine(std::int16_t engineSelection) {
  std::int16_t engine = 0;
  for (std::int16_t bit = 0; bit < 4; ++bit) {
    if ((engineSelection >> bit) & 1) engine = static_cast<std::int16_t>(bit + 1);
  }
  return engine;
}

void RefillRadioValues(AircraftState& aircraft) { Refill(aircraft.RadioValues, kRadioSources, aircraft); }
void RefillStateValues(AircraftState& aircraft) { Refill(aircraft.StateValues, kStateSources, aircraft); }
void RefillAutopilotValues(AircraftState& aircraft) { Refill(aircraft.AutopilotValues, kAutopilotSources, aircraft); }

}  // namespace veltrim::state
