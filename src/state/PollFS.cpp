/*
 * Decodes one FSUIPC state read into AircraftState. PollFS runs the bulk read, wraps the link's
 * shared buffer and the bulk-read buffers in an FsSnapshot, and hands it to DecodeFsSnapshot. The
 * decode is a fixed table of steps run through RunDecodeSteps over one FsDecode. That FsDecode
 * carries the snapshot, the target state, the heading factor and the ADF parts that later steps
 * combine. Order matters: EngineCount and SimPaused are decoded before the steps that read them,
 * and the current-value arrays are refilled at the end, after the fields they are filled from.
 */
#include "state/PollFS.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/AnsiText.h"
#include "base/NumericRules.h"
#include "base/TextHelpers.h"
#include "simlink/AutopilotWriter.h"
#include "simlink/ControlsWriter.h"
#include "simlink/EngineWriter.h"
#include "simlink/ModuleLink.h"
#include "state/CurrentValueArrays.h"
#include "state/DecodeSteps.h"

namespace veltrim::state {
namespace {

// The parts of an ADF frequency, each worked out by a step of its own; a part
// whose step fails counts as 0.
struct AdfParts {
  // main and thousands are whole numbers; only tenths holds a fraction.
  std::int16_t main = 0;
  std::int16_t thousands = 0;
  double tenths = 0;
};

// Working state shared by every step of one decode; DecodeFsSnapshot builds a new one on each
// call, so ADF parts from an earlier read never carry over.
struct FsDecode {
  const FsSnapshot& in;
  AircraftState& a;
  float factorApHeading;
  AdfParts adf1{};
  AdfParts adf2{};

  // SimVersion and ModernSimVersion are not decoded here, so the comparison uses whatever the
  // state already holds.
  bool olderSim() const { return a.SimVersion < a.ModernSimVersion; }
  // The unsigned word passes through num::toInteger; a word outside that conversion's range fails
  // the step, and the field keeps its value.
  std::int16_t integerWord(std::uint32_t offset) const { return num::toInteger(in.word(offset)); }
};

using FsStep = void (*)(FsDecode&);

// An ADF's main part (BCD hundreds and units), thousands and tenths bytes.
void AdfMain(FsDecode& d, AdfParts& parts, std::uint32_t lowByteOffset) {
  // A high byte of 0x03 and a low byte of 0x45 give 3 * 100 + 45 = 345.
  parts.main = num::toInteger(d.in.bcd(lowByteOffset + 1) * 100.0 + d.in.bcd(lowByteOffset));
}
void AdfThousands(FsDecode& d, AdfParts& parts, std::uint32_t offset) {
  parts.thousands = num::toInteger(d.in.byte(offset) * 1000.0);
}
// A byte of 5 gives 0.5.
void AdfTenths(FsDecode& d, AdfParts& parts, std::uint32_t offset) { parts.tenths = d.in.byte(offset) / 10.0; }
// Parts of 345, 1000 and 0.5 give 1345.5.
float AdfFrequency(const AdfParts& parts) { return num::toSingle(parts.main + parts.thousands + parts.tenths); }

// Altitude metres are signed: 32-bit from ModernSimVersion on, 16-bit before,
// where the fraction is not read.
double AltitudeFeet(const FsDecode& d) {
  // Both start at 0, so older sims add no fraction.
  double metres = 0;
  double fraction = 0;
  if (d.olderSim()) {
    // Read as signed 16 bits: a word of 65535 is -1 metre.
    metres = static_cast<std::int16_t>(d.in.word(0x0574));
  } else {
    metres = static_cast<std::int32_t>(d.in.dword(0x0574));
    // The low dword divided by 2^32 is a fraction from 0 up to below 1, added to the whole metres.
    fraction = num::toSingle(d.in.dword(0x0570) / 65536.0 / 65536.0);  // held in single precision
  }
  return (metres + fraction) * simlink::ControlsWriter::kFeetPerMetre;
}

// Engines 2 to 4 are refreshed only while the engine count does not stop below
// them: a count of 0 (or above 3) refreshes all four.
bool RefreshesEngine(std::int16_t engineCount, std::int16_t engine) {
  // With a count of 2, engines 1 and 2 are refreshed and engines 3 and 4 keep their previous
  // records; a count of 0 or below refreshes all four.
  return engine == 1 || engineCount < 1 || engineCount >= engine;
}

void FillFsEngineRecord(FsDecode& d, std::int16_t engine) {
  if (!RefreshesEngine(d.a.EngineCount, engine)) return;
  // The writer's offset shift for the zero-based engine index is added to each base offset, so the
  // same three reads serve every engine.
  const auto shift = static_cast<std::uint32_t>(simlink::EngineWriter::EngineOffset(0, engine - 1));
  // EngineRecords is indexed by engine number, 1 to 4.
  EngineRecord& record = d.a.EngineRecords[static_cast<std::size_t>(engine)];
  record.StarterSwitch = d.in.byte(0x0892 + shift);  // bytes: these cannot fail
  record.Combustion = d.in.byte(0x0894 + shift);
  record.AntiIceSwitch = d.in.byte(0x08B2 + shift);
}

std::int16_t FlapLever(const FsDecode& d) {
  const std::int32_t lever = num::toLong(d.in.word(0x0BDC));
  // On older sims a word above 16384 is taken as negative, e.g. 65535 becomes -1; 16384 itself
  // stays positive.
  if (d.olderSim() && lever > 16384) return num::toInteger(lever - 65536.0);
  // Newer sims keep the word unsigned; a value that toInteger cannot hold fails the step.
  return num::toInteger(lever);
}

// clang-format off
constexpr auto kFsSteps = std::to_array<FsStep>({
    [](FsDecode& d) { d.a.EngineCount = d.in.byte(0x0AEC); },
    [](FsDecode& d) { d.a.SimPaused = d.in.byte(0x0264); },
    [](FsDecode& d) { d.a.AircraftName = AircraftNameFromPath(d.in); },
    [](FsDecode& d) { d.a.NavLightsSwitch = d.in.byte(0x0280); },
    [](FsDecode& d) { d.a.StrobeLightsSwitch = d.in.byte(0x0281); },
    [](FsDecode& d) { d.a.LandingLightsSwitch = d.in.byte(0x028C); },
    [](FsDecode& d) { d.a.PitotHeatSwitch = d.in.byte(0x029C); },
    [](FsDecode& d) { d.a.TrueAirspeed = num::toInteger(d.in.dword(0x02B8) / 128.0); },
    [](FsDecode& d) { d.a.IndicatedAirspeed = num::toSingle(d.in.dword(0x02BC) / 128.0); },
    [](FsDecode& d) { if (d.a.SimPaused > 0) d.a.IndicatedAirspeed = 0; },
    [](FsDecode& d) { d.a.AltimeterSetting = num::toSingle(d.in.word(0x0330) / 16.0); },
    [](FsDecode& d) { AdfMain(d, d.adf1, 0x034C); },
    [](FsDecode& d) { AdfThousands(d, d.adf1, 0x0357); },
    [](FsDecode& d) { AdfTenths(d, d.adf1, 0x0356); },
    [](FsDecode& d) { d.a.Adf1Frequency = AdfFrequency(d.adf1); },
    [](FsDecode& d) { AdfMain(d, d.adf2, 0x02D4); },
    [](FsDecode& d) { AdfThousands(d, d.adf2, 0x02D7); },
    [](FsDecode& d) { AdfTenths(d, d.adf2, 0x02D6); },
    [](FsDecode& d) { d.a.Adf2Frequency = AdfFrequency(d.adf2); },
    [](FsDecode& d) { d.a.Com1Frequency = d.in.bcdFrequency(0x034E); },
    [](FsDecode& d) { d.a.Nav1Frequency = d.in.bcdFrequency(0x0350); },
    [](FsDecode& d) { d.a.Nav2Frequency = d.in.bcdFrequency(0x0352); },
    [](FsDecode& d) { d.a.TransponderCode = num::toSingle(d.in.bcd(0x0355) * 100.0 + d.in.bcd(0x0354)); },
    [](FsDecode& d) { d.a.Com2Frequency = d.olderSim() ? 0.0f : d.in.bcdFrequency(0x3118); },
    [](FsDecode& d) { d.a.Com1StandbyFrequency = d.olderSim() ? 0.0f : d.in.bcdFrequency(0x311A); },
    [](FsDecode& d) { d.a.Com2StandbyFrequency = d.olderSim() ? 0.0f : d.in.bcdFrequency(0x311C); },
    [](FsDecode& d) { if (!d.olderSim()) d.a.Nav1StandbyFrequency = d.in.bcdFrequency(0x311E); },
    [](FsDecode& d) { if (!d.olderSim()) d.a.Nav2StandbyFrequency = d.in.bcdFrequency(0x3120); },
    [](FsDecode& d) { d.a.VorDmeSwitch = num::toInteger(d.in.word(0x0378) - 1.0); },
    [](FsDecode& d) {
      // The dword is read as signed, so a value with its top bit set gives a negative latitude.
      d.a.Latitude = num::toSingle(static_cast<std::int32_t>(d.in.dword(0x0564)) / 111130.53125);
    },
    [](FsDecode& d) {
      // The dword is unsigned, so the quotient is never negative.
      const double v = d.in.dword(0x056C) / 11930464.7111111;
      // Quotients above 180 are moved down by 360, e.g. 270 becomes -90.
      d.a.Longitude = num::toSingle(v > 180 ? v - 360 : v);
    },
    [](FsDecode& d) { d.a.AltitudeFeet = AltitudeFeet(d); },
    [](FsDecode& d) { d.a.TrueHeading = num::toSingle(d.in.dword(0x0580) * 360.0 / 4294967296.0); },
    [](FsDecode& d) { d.a.EngineType = d.in.byte(0x0609); },
    // Autopilot holds and targets.
    [](FsDecode& d) { d.a.ApNav1Hold = d.integerWord(0x07C4); },
    [](FsDecode& d) { d.a.ApHeadingHold = d.integerWord(0x07C8); },
    [](FsDecode& d) {
      // The configured-offset word is scaled by the link's heading factor; if the division fails,
      // the previous target stays.
      d.a.ApHeadingTarget = num::toSingle(num::divide(d.in.apHeadingWord(), d.factorApHeading));
    },
    [](FsDecode& d) { d.a.ApMaster = d.integerWord(0x07BC); },
    [](FsDecode& d) { d.a.ApWingLeveller = d.integerWord(0x07C0); },
    [](FsDecode& d) { d.a.ApAltitudeHold = d.integerWord(0x07D0); },
    [](FsDecode& d) { d.a.ApAltitudeTarget = num::toLong(d.in.dword(0x07D4) / 19975.372); },
    [](FsDecode& d) { d.a.ApAttitudeHold = d.integerWord(0x07D8); },
    [](FsDecode& d) { d.a.ApAirspeedHold = d.integerWord(0x07DC); },
    [](FsDecode& d) { d.a.ApAirspeedTarget = d.integerWord(0x07E2); },
    [](FsDecode& d) { d.a.ApMachHold = d.integerWord(0x07E4); },
    [](FsDecode& d) { d.a.ApMachTarget = num::toSingle(d.in.word(0x07E8) / simlink::AutopilotWriter::kMachToUnits); },
    // The vertical speed word is negative above 32767; 65535 (not 65536) is what
    // the autopilot writer adds to a negative speed, so a written speed reads back.
    [](FsDecode& d) { d.a.ApVerticalSpeedTarget = num::toLong(d.in.word(0x07F2)); },
    [](FsDecode& d) {
      // Tests the value the previous step stored but rereads the word: 65035 becomes -500, while
      // 32767 stays positive.
      if (d.a.ApVerticalSpeedTarget > 32767) d.a.ApVerticalSpeedTarget = num::toLong(d.in.word(0x07F2) - 65535.0);
    },
    [](FsDecode& d) { d.a.ApGlideslopeHold = d.integerWord(0x07FC); },
    [](FsDecode& d) { d.a.ApLocalizerHold = d.integerWord(0x0800); },
    [](FsDecode& d) { d.a.ApBackCourseHold = d.integerWord(0x0804); },
    [](FsDecode& d) { d.a.ApYawDamper = d.integerWord(0x0808); },
    [](FsDecode& d) { d.a.ApTakeoffGoAround = d.integerWord(0x080C); },
    [](FsDecode& d) { d.a.ApAutothrottleArm = d.integerWord(0x0810); },
    // Engines, NAV receivers, controls and fuel.
    [](FsDecode& d) { d.a.EngineSelection = num::toByte(d.in.byte(0x0888) + d.in.byte(0x0889)); },
    [](FsDecode& d) { FillFsEngineRecord(d, 1); },
    [](FsDecode& d) { FillFsEngineRecord(d, 2); },
    [](FsDecode& d) { FillFsEngineRecord(d, 3); },
    [](FsDecode& d) { FillFsEngineRecord(d, 4); },
    [](FsDecode& d) { d.a.TankSelectorValue = d.in.byte(0x0AF8); },
    [](FsDecode& d) { d.a.AileronTrimDeg = d.in.blockDouble(kAileronTrimElement) * kRadiansToDegrees; },
    [](FsDecode& d) { d.a.RudderTrimDeg = d.in.blockDouble(kRudderTrimElement) * kRadiansToDegrees; },
    [](FsDecode& d) { d.a.LeftBrake = num::toLong(d.in.word(0x0BC4)); },
    [](FsDecode& d) { d.a.RightBrake = num::toLong(d.in.word(0x0BC6)); },
    [](FsDecode& d) { d.a.ParkingBrake = num::toLong(d.in.word(0x0BC8)); },
    [](FsDecode& d) { d.a.SpoilerArm = d.in.byte(0x0BCC); },
    [](FsDecode& d) { d.a.SpoilerLever = num::toInteger(num::toLong(d.in.word(0x0BD0))); },
    [](FsDecode& d) { d.a.FlapLever = FlapLever(d); },
    [](FsDecode& d) { if (!d.olderSim()) d.a.FlapIncrement = d.integerWord(kFlapIncrementOffset); },
    [](FsDecode& d) { d.a.GearLever = d.integerWord(0x0BE8); },
    [](FsDecode& d) { d.a.NavRecords[1].Obs = d.integerWord(0x0C4E); },
    [](FsDecode& d) { d.a.NavRecords[2].Obs = d.integerWord(0x0C5E); },
    // Flight director, Mach, GPS.
    [](FsDecode& d) { d.a.FlightDirectorActive = num::toInteger(d.in.switchLong(kFlightDirectorElement)); },
    [](FsDecode& d) { d.a.MachNumber = num::toSingle(d.in.word(0x11C6) / 20480.0); },
    [](FsDecode& d) { d.a.GpsSwitch = d.in.byte(0x132C); },
    // The current-value arrays, with the electrical switches between them.
    [](FsDecode& d) { RefillRadioValues(d.a); },
    [](FsDecode& d) { RefillStateValues(d.a); },
    [](FsDecode& d) { d.a.BatterySwitch = num::toInteger(d.in.switchLong(kBatteryElement)); },
    [](FsDecode& d) { d.a.AvionicsSwitch = num::toInteger(d.in.switchLong(kAvionicsElement)); },
    [](FsDecode& d) { d.a.AutofeatherSwitch = num::toInteger(d.in.switchLong(kAutofeatherElement)); },
    [](FsDecode& d) { RefillAutopilotValues(d.a); },
});
// clang-format on

}  // namespace

// text raises when the path buffer is shorter than its layout; inside a decode step, that failure
// leaves AircraftName as it was.
std::string AircraftNameFromPath(const FsSnapshot& snapshot) {
  // The path is zero-terminated: bytes after the first zero are left-overs of an
  // earlier, longer path and no part of this one. The last byte is never read.
  std::string path(snapshot.text(kAircraftPathOffset, kAircraftPathBytes - 1));
  // The simulator's paths are Windows paths.
  std::replace(path.begin(), path.end(), '\\', '/');
  std::string fileName = base::FileNameFromPath(base::AnsiToUtf8(path));
  return base::SplitNextToken(fileName, ".");
}

// ADF parts start at 0 here, so a failed ADF part step contributes 0 to that read's frequency.
void DecodeFsSnapshot(const FsSnapshot& snapshot, AircraftState& aircraft, float factorApHeading) {
  FsDecode decode{snapshot, aircraft, factorApHeading};
  RunDecodeSteps(kFsSteps, decode);
}

void PollFS(simlink::ModuleLink& link, BulkReadBuffers& buffers, AircraftState& aircraft) {
  // The bulk read fills link.SharedReadBuffer and buffers before the snapshot is made; errors it
  // raises are outside any decode step and reach the caller.
  PeekAll(link, buffers);
  // The snapshot is a temporary holding references to the link's buffer and to buffers, and is
  // valid only for this decode call.
  DecodeFsSnapshot(FsSnapshot(link.SharedReadBuffer, buffers), aircraft, link.Factor_APHeading());
}

}  // namespace veltrim::state
