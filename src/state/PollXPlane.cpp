/*
 * Decodes one X-Plane state read into AircraftState with the same step scheme as the FSUIPC
 * decoder. PollXPlane runs the X-Plane bulk read into the buffers and aircraft.XPlaneReadArrays,
 * then DecodeXPlaneSnapshot runs a fixed table of steps over one XPlaneDecode. Most values come
 * straight from XPlaneSlots fields, several of them BCD-packed. COM2, the standby frequencies, the
 * trims, the flight director and the electrical switches are read by offset through an FsSnapshot
 * whose shared block is empty. ADF parts are built by separate steps and combined afterwards, and
 * the current-value arrays are refilled at the end.
 */
#include "state/PollXPlane.h"

#include <array>
#include <vector>

#include "base/NumericRules.h"
#include "simlink/AutopilotWriter.h"
#include "simlink/ModuleLink.h"
#include "state/CurrentValueArrays.h"
#include "state/DecodeSteps.h"

namespace veltrim::state {
namespace {

// Scales the fixed-point altitude to feet.
constexpr double kFeetPerMetre = 3.28275;
constexpr double kTwoTo32 = 4294967296.0;

// The parts of an ADF frequency: the main word and the extension word's thousands
// and tenths. A part whose step fails counts as 0.
struct AdfParts {
  // thousands is a whole count of thousands (1 for 1000); tenths holds the fraction.
  double main = 0;
  double thousands = 0;
  double tenths = 0;
};

// Working state for one decode: in is the X-Plane slot set, shared reads the remaining values by
// offset, and the ADF parts start at 0 on every call.
struct XPlaneDecode {
  const XPlaneSlots& in;
  const FsSnapshot& shared;
  AircraftState& a;
  float factorApHeading;
  AdfParts adf1{};
  AdfParts adf2{};

  // Compares two fields that no step here writes, so the version comes from the state as it
  // already stood.
  bool olderSim() const { return a.SimVersion < a.ModernSimVersion; }
};

using XPlaneStep = void (*)(XPlaneDecode&);

// A position value: a signed 64-bit fixed-point number in two halves, the high
// half signed and the low half the unsigned fraction below it.
double FixedPoint(std::int32_t high, std::int32_t low) { return high + static_cast<std::uint32_t>(low) / kTwoTo32; }

// A word of 0x1845 reads as 1845 and gives 100 + 18.45 = 118.45.
float BcdWordFrequency(std::int16_t word) { return num::toSingle(100 + BcdWordValue(word) / 100.0); }

void AdfThousands(AdfParts& parts, std::int16_t extension) {
  // An extension of 0x0105 reads as 105, so thousands is 1.
  parts.thousands = num::intPart(BcdWordValue(extension) / 100.0);
}
void AdfTenths(AdfParts& parts, std::int16_t extension) {
  // Uses the thousands from the previous step, so it must run after AdfThousands: 105 - 100 gives
  // 0.5. If the thousands step failed, so does this one, as both read the same extension.
  parts.tenths = (BcdWordValue(extension) - parts.thousands * 100) / 10.0;
}
// Main 345, thousands 1 and tenths 0.5 give 345 + 1000 + 0.5 = 1345.5.
float AdfFrequency(const AdfParts& parts) { return num::toSingle(parts.main + parts.thousands * 1000 + parts.tenths); }

// clang-format off
constexpr auto kXPlaneSteps = std::to_array<XPlaneStep>({
    [](XPlaneDecode& d) { d.a.SimPaused = num::toInteger(d.in.PauseFlag); },
    [](XPlaneDecode& d) { d.a.NavLightsSwitch = d.in.NavLights; },
    [](XPlaneDecode& d) { d.a.StrobeLightsSwitch = d.in.StrobeLights; },
    [](XPlaneDecode& d) { d.a.LandingLightsSwitch = d.in.LandingLights; },
    [](XPlaneDecode& d) { d.a.PitotHeatSwitch = d.in.PitotHeat; },
    [](XPlaneDecode& d) { d.a.TrueAirspeed = num::toInteger(d.in.TrueAirspeed / 128.0); },
    [](XPlaneDecode& d) { d.a.IndicatedAirspeed = num::toSingle(d.in.IndicatedAirspeed / 128.0); },
    [](XPlaneDecode& d) { if (d.a.SimPaused > 0) d.a.IndicatedAirspeed = 0; },
    [](XPlaneDecode& d) { d.a.AltimeterSetting = num::toSingle(d.in.Altimeter / 16.0); },
    // Radios.
    [](XPlaneDecode& d) { d.adf1.main = BcdWordValue(d.in.Adf1Main); },
    [](XPlaneDecode& d) { AdfThousands(d.adf1, d.in.Adf1Extension); },
    [](XPlaneDecode& d) { AdfTenths(d.adf1, d.in.Adf1Extension); },
    [](XPlaneDecode& d) { d.a.Adf1Frequency = AdfFrequency(d.adf1); },
    [](XPlaneDecode& d) { d.adf2.main = BcdWordValue(d.in.Adf2Main); },
    [](XPlaneDecode& d) { AdfThousands(d.adf2, d.in.Adf2Extension); },
    [](XPlaneDecode& d) { AdfTenths(d.adf2, d.in.Adf2Extension); },
    [](XPlaneDecode& d) { d.a.Adf2Frequency = AdfFrequency(d.adf2); },
    [](XPlaneDecode& d) { d.a.Com1Frequency = BcdWordFrequency(d.in.Com1); },
    [](XPlaneDecode& d) { d.a.Nav1Frequency = BcdWordFrequency(d.in.Nav1); },
    [](XPlaneDecode& d) { d.a.Nav2Frequency = BcdWordFrequency(d.in.Nav2); },
    [](XPlaneDecode& d) { d.a.TransponderCode = num::toSingle(BcdWordValue(d.in.Transponder)); },
    [](XPlaneDecode& d) { d.a.Com2Frequency = d.olderSim() ? 0.0f : d.shared.bcdFrequency(0x3118); },
    [](XPlaneDecode& d) { d.a.Com1StandbyFrequency = d.olderSim() ? 0.0f : d.shared.bcdFrequency(0x311A); },
    [](XPlaneDecode& d) { d.a.Com2StandbyFrequency = d.olderSim() ? 0.0f : d.shared.bcdFrequency(0x311C); },
    [](XPlaneDecode& d) { if (!d.olderSim()) d.a.Nav1StandbyFrequency = d.shared.bcdFrequency(0x311E); },
    [](XPlaneDecode& d) { if (!d.olderSim()) d.a.Nav2StandbyFrequency = d.shared.bcdFrequency(0x3120); },
    [](XPlaneDecode& d) { d.a.VorDmeSwitch = num::toInteger(d.in.VorDme - 1.0); },
    // Position and heading; the heading runs from -180 up to 180.
    [](XPlaneDecode& d) {
      // FixedPoint keeps the sign of the high half; the fraction from the low half is always added
      // on top.
      d.a.Latitude = num::toSingle(FixedPoint(d.in.LatitudeHigh, d.in.LatitudeLow) / 111130.53125);
    },
    [](XPlaneDecode& d) {
      // Divided by 2^32, then multiplied by 360: a high half of 2^30 gives 90, and a negative high
      // half gives a negative longitude.
      d.a.Longitude = num::toSingle(FixedPoint(d.in.LongitudeHigh, d.in.LongitudeLow) / kTwoTo32 * 360);
    },
    [](XPlaneDecode& d) { d.a.AltitudeFeet = FixedPoint(d.in.AltitudeHigh, d.in.AltitudeLow) * kFeetPerMetre; },
    [](XPlaneDecode& d) { d.a.TrueHeading = num::toSingle(d.in.TrueHeading * 360.0 / kTwoTo32); },
    [](XPlaneDecode& d) { d.a.EngineType = d.in.EngineType; },
    // Autopilot holds and targets, then the engine selector.
    [](XPlaneDecode& d) { d.a.ApMaster = num::toInteger(d.in.ApMaster); },
    [](XPlaneDecode& d) { d.a.ApWingLeveller = num::toInteger(d.in.ApWingLeveller); },
    [](XPlaneDecode& d) { d.a.ApNav1Hold = num::toInteger(d.in.ApNav1Hold); },
    [](XPlaneDecode& d) { d.a.ApHeadingHold = num::toInteger(d.in.ApHeadingHold); },
    [](XPlaneDecode& d) { d.a.ApHeadingTarget = num::toSingle(num::divide(d.in.ApHeading, d.factorApHeading)); },
    [](XPlaneDecode& d) { d.a.ApAltitudeHold = num::toInteger(d.in.ApAltitudeHold); },
    [](XPlaneDecode& d) { d.a.ApAltitudeTarget = num::toLong(d.in.ApAltitude / 19975.372); },
    [](XPlaneDecode& d) { d.a.ApAttitudeHold = num::toInteger(d.in.ApAttitudeHold); },
    [](XPlaneDecode& d) { d.a.ApAirspeedHold = num::toInteger(d.in.ApAirspeedHold); },
    [](XPlaneDecode& d) { d.a.ApAirspeedTarget = d.in.ApAirspeed; },
    [](XPlaneDecode& d) { d.a.ApMachHold = num::toInteger(d.in.ApMachHold); },
    [](XPlaneDecode& d) { d.a.ApMachTarget = num::toSingle(d.in.ApMach / simlink::AutopilotWriter::kMachToUnits); },
    [](XPlaneDecode& d) { d.a.ApVerticalSpeedTarget = d.in.ApVerticalSpeed; },
    [](XPlaneDecode& d) { d.a.ApGlideslopeHold = num::toInteger(d.in.ApGlideslopeHold); },
    [](XPlaneDecode& d) { d.a.ApLocalizerHold = num::toInteger(d.in.ApLocalizerHold); },
    [](XPlaneDecode& d) { d.a.ApBackCourseHold = num::toInteger(d.in.ApBackCourseHold); },
    [](XPlaneDecode& d) { d.a.ApYawDamper = num::toInteger(d.in.ApYawDamper); },
    [](XPlaneDecode& d) { d.a.ApTakeoffGoAround = num::toInteger(d.in.ApTakeoffGoAround); },
    [](XPlaneDecode& d) { d.a.ApAutothrottleArm = num::toInteger(d.in.ApAutothrottleArm); },
    [](XPlaneDecode& d) { d.a.EngineSelection = d.in.EngineSelector; },
    // All four engines, whatever the engine count.
    [](XPlaneDecode& d) { FillXPlaneEngineRecord(1, d.in, d.a); },
    [](XPlaneDecode& d) { FillXPlaneEngineRecord(2, d.in, d.a); },
    [](XPlaneDecode& d) { FillXPlaneEngineRecord(3, d.in, d.a); },
    [](XPlaneDecode& d) { FillXPlaneEngineRecord(4, d.in, d.a); },
    // Fuel and controls.
    [](XPlaneDecode& d) { d.a.TankSelectorValue = d.in.TankSelector; },
    [](XPlaneDecode& d) { d.a.AileronTrimDeg = d.shared.blockDouble(kAileronTrimElement) * kRadiansToDegrees; },
    [](XPlaneDecode& d) { d.a.RudderTrimDeg = d.shared.blockDouble(kRudderTrimElement) * kRadiansToDegrees; },
    [](XPlaneDecode& d) { d.a.LeftBrake = d.in.LeftBrake; },
    [](XPlaneDecode& d) { d.a.RightBrake = d.in.RightBrake; },
    [](XPlaneDecode& d) { d.a.ParkingBrake = d.in.ParkingBrake; },
    [](XPlaneDecode& d) { d.a.SpoilerArm = num::toInteger(d.in.SpoilerArm); },
    [](XPlaneDecode& d) { d.a.SpoilerLever = num::toInteger(d.in.SpoilerLever); },
    [](XPlaneDecode& d) { d.a.FlapLever = num::toInteger(d.in.FlapLever); },
    [](XPlaneDecode& d) { d.a.GearLever = num::toInteger(d.in.GearLever); },
    [](XPlaneDecode& d) { d.a.NavRecords[1].Obs = d.in.Nav1Obs; },
    [](XPlaneDecode& d) { d.a.NavRecords[2].Obs = d.in.Nav2Obs; },
    [](XPlaneDecode& d) { d.a.FlightDirectorActive = num::toInteger(d.shared.switchLong(kFlightDirectorElement)); },
    [](XPlaneDecode& d) { d.a.MachNumber = num::toSingle(d.in.Mach / 20480.0); },
    // The current-value arrays, with the electrical switches between them.
    [](XPlaneDecode& d) { RefillRadioValues(d.a); },
    [](XPlaneDecode& d) { RefillStateValues(d.a); },
    [](XPlaneDecode& d) { d.a.BatterySwitch = num::toInteger(d.shared.switchLong(kBatteryElement)); },
    [](XPlaneDecode& d) { d.a.AvionicsSwitch = num::toInteger(d.shared.switchLong(kAvionicsElement)); },
    [](XPlaneDecode& d) { d.a.AutofeatherSwitch = num::toInteger(d.shared.switchLong(kAutofeatherElement)); },
    [](XPlaneDecode& d) { RefillAutopilotValues(d.a); },
});
// clang-format on

}  // namespace

// Reads a BCD word nibble by nibble from the lowest up and stops once no higher nibble is set, so
// 0 gives 0 and leading zero nibbles are never checked. For 0x1200 the nibbles are 0, 0, 2, 1,
// giving 1200. Any nibble above 9 raises TypeMismatch, which fails the calling step; a negative
// word such as -1 reads as 0xFFFF and fails on its first nibble.
std::int32_t BcdWordValue(std::int16_t word) {
  // Cast to unsigned so the right shift brings in zeros and the loop ends.
  auto digits = static_cast<std::uint16_t>(word);
  std::int32_t value = 0;
  std::int32_t place = 1;
  do {
    const std::int32_t digit = digits & 0xF;
    if (digit > 9) num::raise(num::ErrorCode::TypeMismatch);
    value += digit * place;
    place *= 10;
    digits = static_cast<std::uint16_t>(digits >> 4);
  } while (digits != 0);
  return value;
}

// engine is 1-based: it selects slot engine - 1 in the slot arrays and record engine in
// EngineRecords; the steps pass 1 to 4 whatever the engine count.
void FillXPlaneEngineRecord(std::int16_t engine, const XPlaneSlots& slots, AircraftState& aircraft) {
  const auto slot = static_cast<std::size_t>(engine - 1);
  EngineRecord& record = aircraft.EngineRecords.at(static_cast<std::size_t>(engine));
  record.StarterSwitch = slots.StarterSwitch.at(slot);
  record.Combustion = slots.Combustion.at(slot);
  record.AntiIceSwitch = slots.AntiIceSwitch.at(slot);
}

void DecodeXPlaneSnapshot(const XPlaneSlots& slots, const FsSnapshot& shared, AircraftState& aircraft,
                          float factorApHeading) {
  // A new XPlaneDecode on each call, so ADF parts from an earlier read never carry over and a
  // failed part counts as 0.
  XPlaneDecode decode{slots, shared, aircraft, factorApHeading};
  RunDecodeSteps(kXPlaneSteps, decode);
}

void PollXPlane(simlink::ModuleLink& link, BulkReadBuffers& buffers, AircraftState& aircraft) {
  // Fills buffers and aircraft.XPlaneReadArrays before any step runs; errors raised here are
  // outside the decode steps and reach the caller.
  PeekAllXPlane(link, buffers, aircraft.XPlaneReadArrays);
  // Static, so it outlives the snapshot that references it. Because it is empty, every
  // shared-block offset raises SubscriptOutOfRange, so only reads from the other buffers succeed.
  static const std::vector<std::uint8_t> kNoSharedBlock;  // the X-Plane read does not fill it
  // The decode reads the slots from aircraft while it writes other fields of the same state.
  DecodeXPlaneSnapshot(aircraft.XPlaneReadArrays, FsSnapshot(kNoSharedBlock, buffers), aircraft,
                       link.Factor_APHeading());
}

}  // namespace veltrim::state
