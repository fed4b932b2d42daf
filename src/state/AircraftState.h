#pragma once
// The aircraft state model: what the state reads decode from the simulator and
// what the control functions, the tracking cycle and the engine start sound read.
// One instance for the program, held by the program's owner and handed to
// whoever reads or changes it.
//
// Every value keeps what it holds until a state read (or, for the current-value
// arrays, a control function) overwrites it: a decoding step that fails leaves its
// target as it was.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "state/XPlaneReadArrays.h"

namespace veltrim::state {

struct EngineRecord {
  std::int16_t StarterSwitch = 0;  // magneto / starter position as the simulator reports it
  std::int16_t Combustion = 0;     // 1 while the engine burns fuel
  std::int16_t AntiIceSwitch = 0;
};

struct NavRecord {
  std::int16_t Obs = 0;  // selected course, degrees
};

inline constexpr std::int16_t kModernSimVersion = 2;

// Element counts of the current-value arrays (indexes from 0).
inline constexpr std::size_t kRadioValueCount = 17;
inline constexpr std::size_t kStateValueCount = 23;
inline constexpr std::size_t kAutopilotValueCount = 21;

struct AircraftState {
  // Start-up values of the simulator.
  std::int16_t SimVersion = 0;
  std::int16_t ModernSimVersion = kModernSimVersion;
  std::int16_t EngineCount = 0;    // the FSUIPC reads refresh it, X-Plane keeps the start value
  std::int16_t FlapIncrement = 0;  // lever units per flap detent

  std::array<EngineRecord, 5> EngineRecords{};  // 1..4 used; 0 stays empty
  std::array<NavRecord, 3> NavRecords{};        // 1 NAV1, 2 NAV2; 0 stays empty

  // Aircraft values.
  std::int16_t SimPaused = 0;     // 0 while the simulation runs
  std::string AircraftName;       // the aircraft file's name without folder and extension
  std::int16_t TrueAirspeed = 0;  // knots
  float IndicatedAirspeed = 0;    // knots; 0 while paused
  float MachNumber = 0;
  float Latitude = 0;   // degrees, north positive
  float Longitude = 0;  // degrees, east positive
  double AltitudeFeet = 0;
  float TrueHeading = 0;        // degrees
  std::int16_t EngineType = 0;  // 1 is a jet

  float Com1Frequency = 0;  // MHz
  float Nav1Frequency = 0;
  float Nav2Frequency = 0;
  float Com2Frequency = 0;         // 0 on simulators below ModernSimVersion
  float Nav1StandbyFrequency = 0;  // never read below ModernSimVersion
  float Nav2StandbyFrequency = 0;

  std::int16_t ApAltitudeHold = 0;
  std::int16_t ApAttitudeHold = 0;
  std::int16_t ApGlideslopeHold = 0;
  std::int16_t ApLocalizerHold = 0;

  std::int16_t FlightDirectorActive = 0;
  std::int16_t GpsSwitch = 0;
  std::int16_t BatterySwitch = 0;
  std::int16_t AvionicsSwitch = 0;
  std::int16_t AutofeatherSwitch = 0;

  // Values that only feed the current-value arrays.
  float Adf1Frequency = 0;  // kHz
  float Adf2Frequency = 0;
  float TransponderCode = 0;  // the four code digits read as a decimal number
  float Com1StandbyFrequency = 0;
  float Com2StandbyFrequency = 0;
  std::int16_t VorDmeSwitch = 0;  // 0 or 1
  float AltimeterSetting = 0;     // millibars
  std::int16_t NavLightsSwitch = 0;
  std::int16_t StrobeLightsSwitch = 0;
  std::int16_t LandingLightsSwitch = 0;
  std::int16_t PitotHeatSwitch = 0;

  std::int16_t ApAirspeedHold = 0;
  std::int16_t ApBackCourseHold = 0;
  std::int16_t ApHeadingHold = 0;
  std::int16_t ApMachHold = 0;
  std::int16_t ApMaster = 0;
  std::int16_t ApNav1Hold = 0;
  std::int16_t ApWingLeveller = 0;
  std::int16_t ApAutothrottleArm = 0;
  std::int16_t ApTakeoffGoAround = 0;
  std::int16_t ApYawDamper = 0;
  std::int32_t ApAltitudeTarget = 0;  // feet
  float ApHeadingTarget = 0;          // degrees
  float ApMachTarget = 0;
  std::int16_t ApAirspeedTarget = 0;       // knots
  std::int32_t ApVerticalSpeedTarget = 0;  // feet per minute

  // Engines, controls and fuel.
  std::int16_t EngineSelection = 0;  // bit f set: engine f + 1 selected
  std::int16_t TankSelectorValue = 0;
  double AileronTrimDeg = 0;
  double RudderTrimDeg = 0;
  std::int32_t LeftBrake = 0;
  std::int32_t RightBrake = 0;
  std::int32_t ParkingBrake = 0;
  std::int16_t SpoilerArm = 0;
  std::int16_t SpoilerLever = 0;
  std::int16_t FlapLever = 0;  // 0 to 16383
  std::int16_t GearLever = 0;  // 0 up, 16383 down

  // Current-value arrays: every state read refills the elements that have a
  // decoder source; the control functions use them as the base of toggles, steps
  // and cycles and write them back after each change.
  std::array<float, kRadioValueCount> RadioValues{};
  std::array<float, kStateValueCount> StateValues{};
  std::array<float, kAutopilotValueCount> AutopilotValues{};

  // The X-Plane snapshot: zero at start, never cleared; each X-Plane bulk read
  // overwrites exactly the bytes it requests.
  XPlaneSlots XPlaneReadArrays{};

  // Engines 1 to 4: the magneto position that the engine start functions saved
  // before turning the key to start, put back when the engine fires. Empty until a
  // start function saved one; the state reads never touch it.
  std::array<std::optional<std::int16_t>, 5> MagnetoBeforeStart{};
};

}  // namespace veltrim::state
