#pragma once
// The current-value arrays' elements, named once for every unit that reads or
// keeps them, and their refill from the decoded aircraft values: the last part of
// every state read, shared by both decoders. Each element is a step of its own;
// elements without a decoder source keep what the control functions put there.

#include <cstddef>

#include "state/AircraftState.h"

namespace veltrim::state {

enum class ValueArray { Radio, State, Autopilot };

// One element of one of the arrays.
struct Element {
  ValueArray array;
  std::size_t index;
};

constexpr Element RadioValue(std::size_t index) { return {ValueArray::Radio, index}; }
constexpr Element StateValue(std::size_t index) { return {ValueArray::State, index}; }
constexpr Element AutopilotValue(std::size_t index) { return {ValueArray::Autopilot, index}; }

// The element in the aircraft state (Subscript out of range past its array).
float& At(AircraftState& aircraft, Element element);
float At(const AircraftState& aircraft, Element element);

// Every element with a meaning. The elements left out have none: nothing reads or
// writes them.
inline namespace elements {

// RadioValues.
inline constexpr Element kAdf2 = RadioValue(0);  // the ADF2 frequency, kHz
inline constexpr Element kCom1 = RadioValue(1);  // MHz
inline constexpr Element kNav1 = RadioValue(2);
inline constexpr Element kNav2 = RadioValue(3);
inline constexpr Element kAdf1 = RadioValue(4);
inline constexpr Element kTransponder = RadioValue(5);  // the four code digits read as a decimal number
inline constexpr Element kVor1Course = RadioValue(6);   // degrees
inline constexpr Element kVor2Course = RadioValue(7);
inline constexpr Element kCom2 = RadioValue(8);
inline constexpr Element kVorDmeSwitch = RadioValue(9);         // 0 or 1
inline constexpr Element kSecondVorDmeSwitch = RadioValue(10);  // kept by the control functions only
inline constexpr Element kCom1Standby = RadioValue(13);
inline constexpr Element kCom2Standby = RadioValue(14);
inline constexpr Element kNav1Standby = RadioValue(15);
inline constexpr Element kNav2Standby = RadioValue(16);

// StateValues.
inline constexpr Element kFlapLever = StateValue(1);  // 0 to 16383
inline constexpr Element kSpoilerLever = StateValue(2);
inline constexpr Element kMagnetoSwitch = StateValue(3);   // the selected engine's starter / magneto switch
inline constexpr Element kSelectedEngine = StateValue(4);  // 0 (none) or 1 to 4; the decoders' own
inline constexpr Element kLandingLightsSwitch = StateValue(5);
inline constexpr Element kStrobeLightsSwitch = StateValue(6);
inline constexpr Element kGearLever = StateValue(7);     // 0 up, 16383 down
inline constexpr Element kTankSelector = StateValue(8);  // as the tank functions last set it
inline constexpr Element kParkingBrake = StateValue(9);  // 0 or 1
inline constexpr Element kPitotHeatSwitch = StateValue(10);
inline constexpr Element kAntiIceSwitch = StateValue(11);     // the selected engine's
inline constexpr Element kAltimeterSetting = StateValue(14);  // millibars
inline constexpr Element kNavLightsSwitch = StateValue(17);

// AutopilotValues: the holds 0 off or 1 on, then the targets.
inline constexpr Element kAirspeedHold = AutopilotValue(1);
inline constexpr Element kAltitudeHold = AutopilotValue(2);
inline constexpr Element kGlideslopeHold = AutopilotValue(3);
inline constexpr Element kAttitudeHold = AutopilotValue(4);
inline constexpr Element kBackCourseHold = AutopilotValue(5);
inline constexpr Element kHeadingHold = AutopilotValue(6);
inline constexpr Element kLocalizerHold = AutopilotValue(7);
inline constexpr Element kMachHold = AutopilotValue(8);
inline constexpr Element kAutopilotMaster = AutopilotValue(9);
inline constexpr Element kNav1Hold = AutopilotValue(10);
inline constexpr Element kWingLeveller = AutopilotValue(11);
inline constexpr Element kAutothrottleArm = AutopilotValue(12);
inline constexpr Element kTakeoffGoAround = AutopilotValue(13);
inline constexpr Element kAltitudeTarget = AutopilotValue(14);  // feet
inline constexpr Element kHeadingTarget = AutopilotValue(15);   // degrees
inline constexpr Element kMachTarget = AutopilotValue(16);
inline constexpr Element kAirspeedTarget = AutopilotValue(17);       // knots
inline constexpr Element kVerticalSpeedTarget = AutopilotValue(18);  // feet per minute
inline constexpr Element kYawDamper = AutopilotValue(19);

}  // namespace elements

// The selected engine: the highest of bits 0 to 3 of the selection that is set,
// 0 when none is.
std::int16_t SelectedEngine(std::int16_t engineSelection);

void RefillRadioValues(AircraftState& aircraft);
void RefillStateValues(AircraftState& aircraft);  // kSelectedEngine first
void RefillAutopilotValues(AircraftState& aircraft);

}  // namespace veltrim::state
