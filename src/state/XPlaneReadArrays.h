#pragma once
// The slots that the X-Plane bulk read fills, one per requested offset, each of
// the fixed type that its request is read through. A 2-byte request into a 32-bit
// slot fills only the slot's low half, so that slot reads as unsigned 16-bit; a
// 2-byte request into a 16-bit slot reads as signed.

#include <array>
#include <cstdint>

namespace veltrim::state {

struct XPlaneSlots {
  std::int32_t PauseFlag;  // 0x0264, 2 bytes: reads 0 to 65535
  std::uint8_t NavLights;
  std::uint8_t StrobeLights;
  std::uint8_t LandingLights;
  std::uint8_t PitotHeat;
  std::int32_t TrueAirspeed;       // knots x 128
  std::int32_t IndicatedAirspeed;  // knots x 128
  std::int16_t Adf2Main;           // BCD digits
  std::int16_t Adf2Extension;
  std::int16_t Altimeter;  // millibars x 16
  std::int16_t Adf1Main;
  std::int16_t Com1;
  std::int16_t Nav1;
  std::int16_t Nav2;
  std::int16_t Transponder;
  std::int16_t Adf1Extension;
  std::int16_t VorDme;
  std::int32_t LatitudeLow;
  std::int32_t LatitudeHigh;
  std::int32_t LongitudeLow;
  std::int32_t LongitudeHigh;
  std::int32_t AltitudeLow;   // fraction of a metre
  std::int32_t AltitudeHigh;  // metres
  std::int32_t TrueHeading;
  std::uint8_t EngineType;
  std::int32_t ApMaster;
  std::int32_t ApWingLeveller;
  std::int32_t ApNav1Hold;
  std::int32_t ApHeadingHold;
  std::int16_t ApHeading;  // at the configured autopilot-heading offset
  std::int32_t ApAltitudeHold;
  std::int32_t ApAltitude;
  std::int32_t ApAttitudeHold;
  std::int32_t ApAirspeedHold;
  std::int16_t ApAirspeed;  // knots
  std::int32_t ApMachHold;
  std::int32_t ApMach;
  std::int16_t ApVerticalSpeed;  // feet per minute
  std::int32_t ApGlideslopeHold;
  std::int32_t ApLocalizerHold;
  std::int32_t ApBackCourseHold;
  std::int32_t ApYawDamper;
  std::int32_t ApTakeoffGoAround;
  std::int32_t ApAutothrottleArm;
  std::uint8_t EngineSelector;                // bit set
  std::array<std::int16_t, 4> StarterSwitch;  // engines 1 to 4
  std::array<std::int16_t, 4> Combustion;
  std::array<std::int16_t, 4> AntiIceSwitch;
  std::int16_t TankSelector;
  std::int16_t LeftBrake;
  std::int16_t RightBrake;
  std::int16_t ParkingBrake;
  std::int32_t SpoilerArm;
  std::int32_t SpoilerLever;
  std::int32_t FlapLever;
  std::int32_t GearLever;
  std::int16_t Nav1Obs;
  std::int16_t Nav2Obs;
  std::int16_t Mach;  // Mach x 20480
};

}  // namespace veltrim::state
