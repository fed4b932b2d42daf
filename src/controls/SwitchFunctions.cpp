// The switch function table: on/off switches (0 or 1 on each change) and the
// server's switch commands (any value).
#include "base/NumericRules.h"
#include "controls/ControlFunctions.h"
#include "controls/FunctionRows.h"

namespace veltrim::controls {
namespace {

// Passed by ExecButton as the first argument of apMcpModes; the switch value goes as the second.
constexpr std::int16_t kExecButton = 13;

// Adapter with the (context, engine, value) shape that SetThenStore takes for the per-engine rows
// from EngineRows(0, ...); it only forwards to WriteAntiIce.
void AntiIce(ControlContext& context, std::int16_t engine, float value) { WriteAntiIce(context, engine, value); }

// Every engine the simulator has a block for, whatever the aircraft's engine count.
void AntiIceOfEveryEngine(ControlContext& context, float value) {
  // Engine numbers run from 1 up to and including kAntiIceEngines, one write each, all with the
  // same value.
  for (std::int16_t engine = 1; engine <= kAntiIceEngines; ++engine) WriteAntiIce(context, engine, value);
}

// Switched on: the key turns to start, after the position it comes back to once
// the engine fires has been saved. Either way the kept switch shows the start
// position.
void EngineStart(ControlContext& context, std::int16_t engine, float value) {
  // Only a positive value saves the old switch and turns the key; 0 (switch off) skips both and
  // only updates the kept switch below.
  if (value > 0) {
    auto& aircraft = context.aircraft;
    // Both containers are indexed by the engine number itself, not engine - 1, so engine 1 reads
    // and writes element 1.
    aircraft.MagnetoBeforeStart.at(static_cast<std::size_t>(engine)) =
        aircraft.EngineRecords.at(static_cast<std::size_t>(engine)).StarterSwitch;
    context.engineWriter.Magneto(engine, kStartPosition);
  }
  // Runs for on and off alike, so after any change the kept magneto switch holds kStartPosition.
  At(context.aircraft, kMagnetoSwitch) = kStartPosition;
}

void ExecButton(ControlContext& context, float value) {
  // The float switch value goes through num::toInteger before it reaches apMcpModes, so 1.0
  // arrives as 1.
  context.autopilotWriter.apMcpModes(kExecButton, num::toInteger(value));
}

// These readers give HoldRow the aircraft's current reading for the airspeed, altitude and Mach
// rows; Altitude narrows AltitudeFeet to single precision through num::toSingle.
float IndicatedAirspeed(const state::AircraftState& aircraft) { return aircraft.IndicatedAirspeed; }
float Altitude(const state::AircraftState& aircraft) { return num::toSingle(aircraft.AltitudeFeet); }
float MachNumber(const state::AircraftState& aircraft) { return aircraft.MachNumber; }

// Builds the action of a plain hold switch: the value goes to the writer's setter through Set and,
// through SetThenStore, is kept under element.
ValueAction Hold(void (AutopilotWriter::*hold)(float), Element element) { return SetThenStore(Set(hold), element); }

// Built once, on the first call, as a function-local static and handed out by reference after
// that, so every SetToggleValues call reads the same table.
const FunctionTable& SwitchTable() {
  // Each entry ties a switch code to its action. Several codes reach the same writer: 64 and 65
  // both end in Crossfeed with different mapped values, 35/36 and 40/41 set the magnetos of all
  // engines or of one with or without the Times(2) mapping, and 51 and 52 both keep kSpoilerLever.
  // Code 54 uses StoreThenSet where its neighbours use SetThenStore, and code 55 sends
  // kStartPosition to all magnetos whatever the value.
  static const FunctionTable table = {
      EngineRows(0, SetThenStore(AntiIce, kAntiIceSwitch)),
      Row(4, AllEngines(SetThenStore(AntiIceOfEveryEngine, kAntiIceSwitch))),
      Row(5, HoldRow(Set(&AutopilotWriter::apAirspeedHold), Set(&AutopilotWriter::apAirSpeed), IndicatedAirspeed,
                     kAirspeedHold)),
      Row(6,
          HoldRow(Set(&AutopilotWriter::apAltitudeHold), Set(&AutopilotWriter::apAltitude), Altitude, kAltitudeHold)),
      Row(7, Hold(&AutopilotWriter::apGlideslopeHold, kGlideslopeHold)),
      Row(8, Hold(&AutopilotWriter::apAttitudeHold, kAttitudeHold)),
      Row(9, Hold(&AutopilotWriter::apBackCourseHold, kBackCourseHold)),
      Row(10, Hold(&AutopilotWriter::apHeadingHold, kHeadingHold)),
      Row(11, Hold(&AutopilotWriter::apLocalizerHold, kLocalizerHold)),
      Row(12,
          HoldRow(Set(&AutopilotWriter::apMachNumberHold), Set(&AutopilotWriter::ApMachNumber), MachNumber, kMachHold)),
      Row(13, Hold(&AutopilotWriter::apMaster, kAutopilotMaster)),
      Row(14, Hold(&AutopilotWriter::apNav1Hold, kNav1Hold)),
      Row(15, Hold(&AutopilotWriter::apWingLeveller, kWingLeveller)),
      Row(16, Hold(&AutopilotWriter::apAutoThrottle, kAutothrottleArm)),
      Row(17, Hold(&AutopilotWriter::apToGa, kTakeoffGoAround)),
      Row(18, Mapped(Times(16383), Set(&ControlsWriter::ApplyBrakes))),
      Row(19, Mapped(Times(15000), Set(&ControlsWriter::ApplyLeftBrake))),
      Row(20, Mapped(Times(15000), Set(&ControlsWriter::ApplyRightBrake))),
      Row(21, Set(&RadioWriter::Vor_Dme)),
      Row(27, Mapped(ExactlyOneGives(16383, 0), SetThenStore(Set(&ControlsWriter::GearPosition), kGearLever))),
      Row(29, Store(kSecondVorDmeSwitch)),
      Row(30, Mapped(Times(100), Set(&EngineWriter::SetMixtureAll))),
      EngineRows(31, Mapped(Times(100), SetEngine(&EngineWriter::Mixture)), EngineSelect::NotWritten),
      Row(35, Mapped(Times(2), AllEngines(SetThenStore(Set(&EngineWriter::SetMagnetoAll), kMagnetoSwitch)))),
      EngineRows(36, Mapped(Times(2), SetThenStore(SetEngine(&EngineWriter::Magneto), kMagnetoSwitch))),
      Row(40, AllEngines(SetThenStore(Set(&EngineWriter::SetMagnetoAll), kMagnetoSwitch))),
      EngineRows(41, SetThenStore(SetEngine(&EngineWriter::Magneto), kMagnetoSwitch)),
      Row(45, SetThenStore(Set(&OptionsWriter::FSLandingLights), kLandingLightsSwitch)),
      Row(46, SetThenStore(Set(&ControlsWriter::ApplyParkingBrake), kParkingBrake)),
      Row(47, Set(&OptionsWriter::FSPaused)),
      Row(48, SetThenStore(Set(&OptionsWriter::FSPitotHeat), kPitotHeatSwitch)),
      // Both ways of the switch pull every throttle to -25 %.
      Row(49, Mapped(Always(-25), Set(&EngineWriter::SetThrottles))),
      Row(50, Set(&OptionsWriter::FSSlew)),
      Row(51, SetThenStore(Mapped(Times(16383), Set(&ControlsWriter::SpoilerPosition)), kSpoilerLever)),
      Row(52, SetThenStore(Set(&ControlsWriter::ArmSpoiler), kSpoilerLever)),
      Row(53, SetThenStore(Set(&OptionsWriter::FSStrobeLights), kStrobeLightsSwitch)),
      Row(54, StoreThenSet(kYawDamper, ValueReplaced, Set(&AutopilotWriter::apYawDamper))),
      Row(55,
          Mapped(Always(kStartPosition), AllEngines(SetThenStore(Set(&EngineWriter::SetMagnetoAll), kMagnetoSwitch)))),
      EngineRows(56, EngineStart),
      NoVisibleEffect(61),
      Row(62, SetThenStore(Set(&OptionsWriter::NavLights), kNavLightsSwitch)),
      Row(63, Set(&ControlsWriter::PropSync)),
      Row(64, Mapped(ExactlyOneGives(14, 1), Set(&ControlsWriter::Crossfeed))),
      Row(65, Mapped(ExactlyOneGives(15, 1), Set(&ControlsWriter::Crossfeed))),
      Row(67, ExecButton),
      NoVisibleEffect(69, 77),
      Row(80, Set(&OptionsWriter::FSGpsSwitch)),
      Row(81, Set(&OptionsWriter::Avionics)),
      Row(82, Set(&OptionsWriter::Battery)),
      Row(83, Set(&OptionsWriter::Autofeather)),
      NoVisibleEffect(84, 87),
      NoVisibleEffect(999),
  };
  return table;
}

}  // namespace

// Looks code up in the switch table and runs the matching row with value and this object's
// context_, passing its own name along to RunFunctionRow.
void ControlFunctions::SetToggleValues(std::int16_t code, float value) {
  RunFunctionRow(SwitchTable(), "SetToggleValues", context_, code, value);
}

}  // namespace veltrim::controls
