// The push-button table. A held button repeats its row on every poll, so nearly
// every row toggles or steps from a kept element or a value last read and ignores
// the value it is given; codes above 1000 are key codes and send their keys.
#include <array>
#include <cstddef>
#include <limits>
#include <utility>

#include "base/NumericRules.h"
#include "controls/ControlFunctions.h"
#include "controls/ControlValueHelpers.h"
#include "controls/FunctionRows.h"
#include "controls/KeyCodes.h"
#include "controls/StepRows.h"

namespace veltrim::controls {
namespace {

using state::AircraftState;

// ---- Radios -------------------------------------------------------------------

constexpr float kComBottom = 118;  // MHz
constexpr float kComTopChannel = 136.97f;
constexpr float kComWrapFrom = 136.95f;

// A step down below the band stops at its bottom; a step up past its top comes
// round to the bottom.
Combine AdfStep(double step) {
  return [step](float kilohertz, float) {
    const float stepped = num::toSingle(static_cast<double>(kilohertz) + step);
    if (step < 0 && stepped < kAdfBottom) return kAdfBottom;
    if (step > 0 && stepped >= kAdfTop) return kAdfBottom;
    return stepped;
  };
}

ValueAction Adf1Step(double step) { return StoreThenSet(kAdf1, AdfStep(step), Set(&RadioWriter::AdfFreq)); }

// One MHz down from the band's bottom MHz comes round to its top channel.
float ComMegahertzDown(float megahertz, float) {
  const float stepped = num::toSingle(static_cast<double>(megahertz) - 1.0);
  return stepped <= kComBottom ? kComTopChannel : stepped;
}

// One MHz up from the top of the band comes round to its bottom.
float ComMegahertzUp(float megahertz, float) {
  return megahertz >= kComWrapFrom ? kComBottom : num::toSingle(static_cast<double>(megahertz) + 1.0);
}

float NavMegahertzUp(float megahertz, float) {
  return megahertz >= kNavMegahertzWrapFrom ? kNavBottom : num::toSingle(static_cast<double>(megahertz) + 1.0);
}

// The four buttons of a NAV receiver: 0.05 MHz down and up and 1 MHz down, each
// from the frequency last read, and 1 MHz up from the kept one, round at the top.
FunctionRow NavRows(std::int16_t first, LastRead lastRead, Element element, const ValueAction& setter) {
  return ConsecutiveRows(first, {
                                    StepFromLastRead(lastRead, element, Step(-0.05), setter),
                                    StepFromLastRead(lastRead, element, Step(0.05), setter),
                                    StepFromLastRead(lastRead, element, Step(-1), setter),
                                    StoreThenSet(element, NavMegahertzUp, setter),
                                });
}

// Simulators numbered 2 or below have no swap offset, and below 2 no standby
// radios at all: there the swap buttons write nothing. Writing the active
// frequency instead would send the simulator a frequency it cannot take.
constexpr std::int16_t kLastSimWithoutSwap = 2;

ValueAction RadioSwap(float bit) {
  return [bit](ControlContext& context, float) {
    if (context.aircraft.SimVersion > kLastSimWithoutSwap) context.radioWriter.SwapFSRadio(bit);
  };
}

// ---- Autopilot -------------------------------------------------------------------

ValueAction ToggledHold(void (AutopilotWriter::*hold)(float), Element element) {
  return StoreThenSet(element, Toggled, Set(hold));
}

// A hold switched on takes the aircraft's present value as its target.
ValueAction ToggledHoldWithTarget(void (AutopilotWriter::*hold)(float), void (AutopilotWriter::*target)(float),
                                  LastRead lastRead, Element element) {
  return StoreThenSet(element, Toggled, HoldThenTarget(Set(hold), Set(target), lastRead));
}

// The airspeed target steps down only while it is above 0.
void AirspeedDown(ControlContext& context, float value) {
  if (At(context.aircraft, kAirspeedTarget) <= 0) return;
  StoreThenSet(kAirspeedTarget, Step(-10), Set(&AutopilotWriter::apAirSpeed))(context, value);
}

// Below 0 comes round to 359; 359 steps to 360, which the setter takes as 0, and
// anything above 359 to 0.
float HeadingDown(float degrees, float) { return degrees > 0 ? num::toSingle(degrees - 1.0) : 359.0f; }
float HeadingUp(float degrees, float) { return degrees > 359 ? 0.0f : num::toSingle(degrees + 1.0); }

// ---- Controls ---------------------------------------------------------------------

// The flap lever one detent from where it was last read, as a 16-bit sum with no
// limit of its own.
ValueAction FlapDetent(std::int16_t direction) {
  return [direction](ControlContext& context, float) {
    const std::int16_t lever = num::toInteger(At(context.aircraft, kFlapLever));
    const double detent = static_cast<double>(direction) * context.aircraft.FlapIncrement;
    context.controlsWriter.FlapPosition(num::toInteger(lever + detent));
  };
}

ValueAction Tank(float selector) {
  return Mapped(Always(selector), SetThenStore(Set(&ControlsWriter::TankSelector), kTankSelector));
}

// The tank buttons choose the tanks 0 to 5. The next tank after the last, or
// after any other selector setting (a crossfeed), is 0 again.
constexpr float kLastTank = 5;

float NextTank(float selector, float) {
  return selector >= kLastTank ? 0.0f : num::toInteger(static_cast<double>(selector) + 1.0);
}

// One degree of trim from where it was last read, sent in radians.
ValueAction TrimStep(double AircraftState::*degrees, double step, void (ControlsWriter::*trim)(float)) {
  return [degrees, step, trim](ControlContext& context, float) {
    (context.controlsWriter.*trim)(num::toSingle((context.aircraft.*degrees + step) * kRadiansPerDegree));
  };
}

ValueAction Toggles(void (OptionsWriter::*property)(float), Element element) {
  return StoreThenSet(element, Toggled, Set(property));
}

ValueAction TogglesLastRead(void (OptionsWriter::*property)(float), LastRead lastRead) {
  return SetFromLastRead(std::move(lastRead), Toggled, Set(property));
}

// ---- Engines ----------------------------------------------------------------------
//
// The mixture and magneto toggles all start from the kept magneto switch and keep
// what they set in it.

ValueAction AllEnginesToggle(void (EngineWriter::*all)(float), float on) {
  return SetFromElement(kMagnetoSwitch, ZeroGives(on, 0), AllEngines(SetThenStore(Set(all), kMagnetoSwitch)));
}

FunctionRow EngineToggleRows(std::int16_t first, void (EngineWriter::*one)(std::int16_t, float), float on) {
  return EngineRows(first,
                    SetFromElement(kMagnetoSwitch, ZeroGives(on, 0), SetThenStore(SetEngine(one), kMagnetoSwitch)));
}

float StarterSwitch(const AircraftState& aircraft, std::int16_t engine) {
  return aircraft.EngineRecords.at(static_cast<std::size_t>(engine)).StarterSwitch;
}

float Engine1StarterSwitch(const AircraftState& aircraft) { return StarterSwitch(aircraft, 1); }

// The key one position on; from start it goes back to off.
float NextMagneto(float position, float) { return position == kStartPosition ? 0.0f : position + 1; }

ValueAction AllMagnetos(Combine step) {
  return SetFromLastRead(Engine1StarterSwitch, std::move(step),
                         AllEngines(SetThenStore(Set(&EngineWriter::SetMagnetoAll), kMagnetoSwitch)));
}

// One engine's key one position down from its last-read position; the kept
// switch stays as it was.
void MagnetoDown(ControlContext& context, std::int16_t engine, float) {
  context.engineWriter.Magneto(engine, StarterSwitch(context.aircraft, engine) - 1);
}

void MagnetoUp(ControlContext& context, std::int16_t engine, float value) {
  const float position = NextMagneto(StarterSwitch(context.aircraft, engine), value);
  SetThenStore(SetEngine(&EngineWriter::Magneto), kMagnetoSwitch)(context, engine, position);
}

// The action on one engine, then that engine selected as the row's last write.
ValueAction OnEngine(std::int16_t engine, EngineAction action) {
  return [engine, action = std::move(action)](ControlContext& context, float value) {
    action(context, engine, value);
    WriteEngineSelect(context, engine);
  };
}

// The position the key comes back to once the engine fires is saved first.
void EngineStart(ControlContext& context, std::int16_t engine, float value) {
  auto& aircraft = context.aircraft;
  aircraft.MagnetoBeforeStart.at(static_cast<std::size_t>(engine)) =
      aircraft.EngineRecords.at(static_cast<std::size_t>(engine)).StarterSwitch;
  Mapped(Always(kStartPosition), SetThenStore(SetEngine(&EngineWriter::Magneto), kMagnetoSwitch))(context, engine,
                                                                                                  value);
}

// The all-engine anti-ice button writes every engine block there is, whatever the
// aircraft's engine count, and selects engine 4 last.
void EveryAntiIce(ControlContext& context, float value) {
  for (std::int16_t engine = 1; engine <= kAntiIceEngines; ++engine) WriteAntiIce(context, engine, value);
  WriteEngineSelect(context, kAntiIceEngines);
}

// ---- Keys -------------------------------------------------------------------------

void SendKey(ControlContext& context, std::int16_t code, float) { SendKeyCode(context.keys, code); }

const FunctionTable& ButtonTable() {
  static const FunctionTable table = {
      NoVisibleEffect(0, 3),
      Row(4, Adf1Step(-100)),
      Row(5, Adf1Step(100)),
      Row(6, Adf1Step(-10)),
      Row(7, Adf1Step(10)),
      Row(8, Adf1Step(-1)),
      Row(9, Adf1Step(1)),
      Row(10, Adf1Step(-0.1)),
      Row(11, Adf1Step(0.1)),
      Row(12, SetFromElement(kAdf1, Toggled, Set(&RadioWriter::AdfFreq))),
      Row(13, SetFromElement(kAltimeterSetting, Step(-1), Set(&OptionsWriter::AltSet))),
      Row(14, SetFromElement(kAltimeterSetting, Step(1), Set(&OptionsWriter::AltSet))),
      Row(15, SetFromElement(kAltimeterSetting, Step(-0.295), Set(&OptionsWriter::AltSet))),
      Row(16, SetFromElement(kAltimeterSetting, Step(0.295), Set(&OptionsWriter::AltSet))),
      EngineRows(17, StoreThenSet(kAntiIceSwitch, Toggled, WriteAntiIce)),
      Row(21, StoreThenSet(kAntiIceSwitch, Toggled, EveryAntiIce)),
      Row(22, ToggledHoldWithTarget(&AutopilotWriter::apAirspeedHold, &AutopilotWriter::apAirSpeed,
                                    LastReadOf(&AircraftState::IndicatedAirspeed), kAirspeedHold)),
      Row(23, ToggledHold(&AutopilotWriter::apAltitudeHold, kAltitudeHold)),
      Row(24, StoreThenSet(kAltitudeTarget, Step(-100), Set(&AutopilotWriter::apAltitude))),
      Row(25, StoreThenSet(kAltitudeTarget, Step(100), Set(&AutopilotWriter::apAltitude))),
      Row(26, ToggledHold(&AutopilotWriter::apGlideslopeHold, kGlideslopeHold)),
      Row(27, ToggledHold(&AutopilotWriter::apAttitudeHold, kAttitudeHold)),
      Row(28, ToggledHold(&AutopilotWriter::apBackCourseHold, kBackCourseHold)),
      Row(29, ToggledHold(&AutopilotWriter::apHeadingHold, kHeadingHold)),
      Row(30, ToggledHold(&AutopilotWriter::apLocalizerHold, kLocalizerHold)),
      Row(31, ToggledHoldWithTarget(&AutopilotWriter::apMachNumberHold, &AutopilotWriter::ApMachNumber,
                                    LastReadOf(&AircraftState::MachNumber), kMachHold)),
      Row(32, StoreThenSet(kMachTarget, Step(-0.01), Set(&AutopilotWriter::ApMachNumber))),
      Row(33, StoreThenSet(kMachTarget, Step(0.01), Set(&AutopilotWriter::ApMachNumber))),
      Row(34, ToggledHold(&AutopilotWriter::apMaster, kAutopilotMaster)),
      Row(35, ToggledHold(&AutopilotWriter::apNav1Hold, kNav1Hold)),
      Row(36, AirspeedDown),
      Row(37, StoreThenSet(kAirspeedTarget, Step(10), Set(&AutopilotWriter::apAirSpeed))),
      Row(38, StoreThenSet(kVerticalSpeedTarget, Step(-100), Set(&AutopilotWriter::apVertSpeed))),
      Row(39, StoreThenSet(kVerticalSpeedTarget, Step(100), Set(&AutopilotWriter::apVertSpeed))),
      Row(40, ToggledHold(&AutopilotWriter::apWingLeveller, kWingLeveller)),
      Row(41, ToggledHold(&AutopilotWriter::apAutoThrottle, kAutothrottleArm)),
      Row(42, ToggledHold(&AutopilotWriter::apToGa, kTakeoffGoAround)),
      Row(43, SetFromLastRead(LastReadOf(&AircraftState::LeftBrake), ZeroGives(16383, 0),
                              Set(&ControlsWriter::ApplyBrakes))),
      Row(44, SetFromLastRead(LastReadOf(&AircraftState::LeftBrake), ZeroGives(15000, 0),
                              Set(&ControlsWriter::ApplyLeftBrake))),
      Row(45, SetFromLastRead(LastReadOf(&AircraftState::RightBrake), ZeroGives(15000, 0),
                              Set(&ControlsWriter::ApplyRightBrake))),
      Row(46, RadioSwap(8)),
      Row(47, StepFromLastRead(LastReadOf(&AircraftState::Com1Frequency), kCom1, Step(-0.02),
                               Mapped(NormalizeComFrequency, Set(&RadioWriter::Comm1Freq)))),
      Row(48, StepFromLastRead(LastReadOf(&AircraftState::Com1Frequency), kCom1, Step(0.02),
                               Mapped(NormalizeComFrequency, Set(&RadioWriter::Comm1Freq)))),
      Row(49, StoreThenSet(kCom1, ComMegahertzDown, Set(&RadioWriter::Comm1Freq))),
      Row(50, StoreThenSet(kCom1, ComMegahertzUp, Set(&RadioWriter::Comm1Freq))),
      Row(51, StoreThenSet(kVorDmeSwitch, Toggled, Set(&RadioWriter::Vor_Dme))),
      Row(52, FlapDetent(-1)),
      Row(53, Mapped(Always(16383), SetThenStore(Set(&ControlsWriter::FlapPosition), kFlapLever))),
      Row(54, FlapDetent(1)),
      Row(55, Mapped(Always(0), SetThenStore(Set(&ControlsWriter::FlapPosition), kFlapLever))),
      Row(56, Tank(1)),
      Row(57, SetFromLastRead(LastReadOf(&AircraftState::TankSelectorValue), NextTank,
                              SetThenStore(Set(&ControlsWriter::TankSelector), kTankSelector))),
      Row(58, Tank(2)),
      Row(59, Tank(4)),
      Row(60, Tank(0)),
      Row(61, Tank(3)),
      Row(62, Tank(5)),
      Row(63, Mapped(Always(16383), SetThenStore(Set(&ControlsWriter::GearPosition), kGearLever))),
      Row(64, StoreThenSet(kGearLever, ZeroGives(16383, 0), Set(&ControlsWriter::GearPosition))),
      Row(65, Mapped(Always(0), SetThenStore(Set(&ControlsWriter::GearPosition), kGearLever))),
      Row(66, StoreThenSet(kHeadingTarget, HeadingDown, Set(&AutopilotWriter::apHeading))),
      Row(67, StoreThenSet(kHeadingTarget, HeadingUp, Set(&AutopilotWriter::apHeading))),
      Row(68, StoreThenSet(kSecondVorDmeSwitch, Toggled, Set(&RadioWriter::Vor_Dme))),
      Row(69, AllEnginesToggle(&EngineWriter::SetMixtureAll, 100)),
      EngineToggleRows(70, &EngineWriter::Mixture, 100),
      Row(74, AllEnginesToggle(&EngineWriter::SetMagnetoAll, 2)),
      EngineToggleRows(75, &EngineWriter::Magneto, 2),
      Row(79, AllEnginesToggle(&EngineWriter::SetMagnetoAll, 1)),
      EngineToggleRows(80, &EngineWriter::Magneto, 1),
      Row(84, Toggles(&OptionsWriter::FSLandingLights, kLandingLightsSwitch)),
      // The kept switch shows the position written, as after every other magneto row.
      Row(85, AllMagnetos(Step(-1))),
      Row(86, AllMagnetos(NextMagneto)),
      Row(87, OnEngine(1, MagnetoDown)),
      Row(88, OnEngine(1, MagnetoUp)),
      Row(89, OnEngine(2, MagnetoDown)),
      Row(90, OnEngine(2, MagnetoUp)),
      Row(91, OnEngine(3, MagnetoDown)),
      Row(92, OnEngine(3, MagnetoUp)),
      Row(93, OnEngine(4, MagnetoDown)),
      Row(94, OnEngine(4, MagnetoUp)),
      Row(95, RadioSwap(2)),
      NavRows(96, LastReadOf(&AircraftState::Nav1Frequency), kNav1, Set(&RadioWriter::Nav1Freq)),
      Row(100, RadioSwap(1)),
      NavRows(101, LastReadOf(&AircraftState::Nav2Frequency), kNav2, Set(&RadioWriter::Nav2Freq)),
      Row(105, StoreThenSet(kParkingBrake, Toggled, Set(&ControlsWriter::ApplyParkingBrake))),
      Row(106, TogglesLastRead(&OptionsWriter::FSPaused, LastReadOf(&AircraftState::SimPaused))),
      Row(107, Toggles(&OptionsWriter::FSPitotHeat, kPitotHeatSwitch)),
      Row(108, Set(&OptionsWriter::FSSlew)),
      Row(109, SetFromElement(kSpoilerLever, ZeroGives(16383, 0), Set(&ControlsWriter::SpoilerPosition))),
      Row(110, SetFromLastRead(LastReadOf(&AircraftState::SpoilerArm), Toggled, Set(&ControlsWriter::ArmSpoiler))),
      Row(111, Toggles(&OptionsWriter::FSStrobeLights, kStrobeLightsSwitch)),
      Row(112, StoreThenSet(kVor1Course, Step(-10), Set(&RadioWriter::Vor_1_obs))),
      Row(113, StoreThenSet(kVor1Course, Step(10), Set(&RadioWriter::Vor_1_obs))),
      Row(114, StoreThenSet(kVor1Course, Step(-1), Set(&RadioWriter::Vor_1_obs))),
      Row(115, StoreThenSet(kVor1Course, Step(1), Set(&RadioWriter::Vor_1_obs))),
      Row(116, StoreThenSet(kVor2Course, Step(-10), Set(&RadioWriter::Vor_2_obs))),
      Row(117, StoreThenSet(kVor2Course, Step(10), Set(&RadioWriter::Vor_2_obs))),
      Row(118, StoreThenSet(kVor2Course, Step(-1), Set(&RadioWriter::Vor_2_obs))),
      Row(119, StoreThenSet(kVor2Course, Step(1), Set(&RadioWriter::Vor_2_obs))),
      // Squawk 0001 or 0000.
      Row(120, StoreThenSet(kTransponder, Toggled, Set(&RadioWriter::XpndrCode))),
      TransponderDigitRows(121),
      Row(125, ToggledHold(&AutopilotWriter::apYawDamper, kYawDamper)),
      Row(127,
          Mapped(Always(kStartPosition), AllEngines(SetThenStore(Set(&EngineWriter::SetMagnetoAll), kMagnetoSwitch)))),
      EngineRows(128, EngineStart),
      NoVisibleEffect(132, 136),
      Row(137, Toggles(&OptionsWriter::NavLights, kNavLightsSwitch)),
      NoVisibleEffect(138),
      Row(139, RadioSwap(4)),
      Row(140, StepFromLastRead(LastReadOf(&AircraftState::Com2Frequency), kCom2, Step(-0.01),
                                Set(&RadioWriter::Comm2Freq))),
      Row(141,
          StepFromLastRead(LastReadOf(&AircraftState::Com2Frequency), kCom2, Step(0.01), Set(&RadioWriter::Comm2Freq))),
      Row(142,
          StepFromLastRead(LastReadOf(&AircraftState::Com2Frequency), kCom2, Step(-1), Set(&RadioWriter::Comm2Freq))),
      Row(143, StoreThenSet(kCom2, ComMegahertzUp, Set(&RadioWriter::Comm2Freq))),
      NavRows(152, LastReadOf(&AircraftState::Nav1StandbyFrequency), kNav1Standby, Set(&RadioWriter::Nav1SBFreq)),
      NavRows(156, LastReadOf(&AircraftState::Nav2StandbyFrequency), kNav2Standby, Set(&RadioWriter::Nav2SBFreq)),
      Row(160, Mapped(Always(1013), Set(&OptionsWriter::AltSet))),
      Row(161, TogglesLastRead(&OptionsWriter::FDirActive, LastReadOf(&AircraftState::FlightDirectorActive))),
      NoVisibleEffect(219, 221),
      Row(222, TrimStep(&AircraftState::AileronTrimDeg, -1, &ControlsWriter::AileronTrim)),
      Row(223, TrimStep(&AircraftState::AileronTrimDeg, 1, &ControlsWriter::AileronTrim)),
      Row(224, TrimStep(&AircraftState::RudderTrimDeg, -1, &ControlsWriter::RudderTrim)),
      Row(225, TrimStep(&AircraftState::RudderTrimDeg, 1, &ControlsWriter::RudderTrim)),
      Row(232, TogglesLastRead(&OptionsWriter::FSGpsSwitch, LastReadOf(&AircraftState::GpsSwitch))),
      Row(233, TogglesLastRead(&OptionsWriter::Avionics, LastReadOf(&AircraftState::AvionicsSwitch))),
      Row(234, TogglesLastRead(&OptionsWriter::Battery, LastReadOf(&AircraftState::BatterySwitch))),
      Row(235, TogglesLastRead(&OptionsWriter::Autofeather, LastReadOf(&AircraftState::AutofeatherSwitch))),
      NoVisibleEffect(236, 237),
      Row(238, Set(&ControlsWriter::PropSync)),
      NoVisibleEffect(239, 247),
      NoVisibleEffect(999),
      CodeRows(kLowestKeyCode, std::numeric_limits<std::int16_t>::max(), SendKey),
  };
  return table;
}

}  // namespace

void ControlFunctions::SetButtonValues(std::int16_t code, float value) {
  RunFunctionRow(ButtonTable(), "SetButtonValues", context_, code, value);
}

}  // namespace veltrim::controls
