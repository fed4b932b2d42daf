#include "state/BulkStateReads.h"

#include <bit>
#include <cstring>
#include <string>

#include "simlink/EngineWriter.h"
#include "simlink/ModuleLink.h"
#include "state/AircraftState.h"
#include "state/PollFS.h"
#include "state/PollXPlane.h"

// The X-Plane slots take 2-byte requests into 32-bit slots as their low half.
static_assert(std::endian::native == std::endian::little);

namespace veltrim::state {
namespace {

using simlink::EngineWriter;

constexpr std::size_t kBlockDoubleElements = 49;  // the trims sit at elements 47 and 48
constexpr std::size_t kSwitchLongElements = 5;

// A request that cannot be queued is left out; the read goes on with the others.
bool TryQueueRead(simlink::ModuleLink& link, std::int32_t offset, std::int32_t size, void* destination) {
  return link.IpcQueueRead(offset, size, destination).ok();
}

// Into a read buffer. A successful exchange overwrites every byte of a queued
// request (the link zeroes a read's bytes in the block and copies all of them
// back), so only a request left out needs its bytes zeroed: it reads as nothing,
// never as what the read before found there.
void QueueRead(simlink::ModuleLink& link, std::int32_t offset, std::int32_t size, void* destination) {
  if (!TryQueueRead(link, offset, size, destination)) std::memset(destination, 0, static_cast<std::size_t>(size));
}

// Into an X-Plane slot, which only a successful read changes.
template <typename T>
void QueueSlot(simlink::ModuleLink& link, std::int32_t offset, std::int32_t size, T& slot) {
  TryQueueRead(link, offset, size, &slot);
}

// Gives a buffer its elements 0 to lastElement. Elements it gains are zero; the
// ones it keeps are either never filled (and so still zero) or filled again by
// this read, so zeroing them on every read would only cost time.
template <typename T>
void SizeBuffer(std::vector<T>& buffer, std::size_t lastElement) {
  buffer.resize(lastElement + 1);
}

void SizeSharedBuffers(BulkReadBuffers& buffers) {
  SizeBuffer(buffers.BlockDoubles, kBlockDoubleElements - 1);
  SizeBuffer(buffers.SwitchLongs, kSwitchLongElements - 1);
  SizeBuffer(buffers.Radio3100Bytes, kRadio3100Bytes);
}

// The requests both bulk reads share: the trims, the switch values and the radios
// from 0x3100.
void QueueSharedRequests(simlink::ModuleLink& link, BulkReadBuffers& buffers) {
  QueueRead(link, kAileronTrimOffset, 8, &buffers.BlockDoubles[kAileronTrimElement]);
  QueueRead(link, kRudderTrimOffset, 8, &buffers.BlockDoubles[kRudderTrimElement]);
  QueueRead(link, 0x2EE0, 4, &buffers.SwitchLongs[kFlightDirectorElement]);
  QueueRead(link, link.Offset_MainBattery(), 4, &buffers.SwitchLongs[kBatteryElement]);
  QueueRead(link, 0x2E80, 4, &buffers.SwitchLongs[kAvionicsElement]);
  QueueRead(link, 0x2E88, 4, &buffers.SwitchLongs[kAutofeatherElement]);
}

void QueueRadio3100(simlink::ModuleLink& link, BulkReadBuffers& buffers) {
  QueueRead(link, kRadio3100Offset, kRadio3100Bytes, &buffers.Radio3100Bytes[1]);
}

// Runs the one exchange of a bulk read; a failure ends the program. The status
// names FSUIPC whichever module serves the link.
void ExchangeOrEnd(simlink::ModuleLink& link) {
  const simlink::LinkResult exchanged = link.IpcExchange();
  if (!exchanged.ok()) link.ReportFatalFailure("FSUIPC Process error" + exchanged.text());
}

void QueueXPlaneSlots(simlink::ModuleLink& link, XPlaneSlots& s) {
  QueueSlot(link, 0x0264, 2, s.PauseFlag);
  QueueSlot(link, 0x0280, 1, s.NavLights);
  QueueSlot(link, 0x0281, 1, s.StrobeLights);
  QueueSlot(link, 0x028C, 1, s.LandingLights);
  QueueSlot(link, 0x029C, 1, s.PitotHeat);
  QueueSlot(link, 0x02B8, 4, s.TrueAirspeed);
  QueueSlot(link, 0x02BC, 4, s.IndicatedAirspeed);
  QueueSlot(link, 0x02D4, 2, s.Adf2Main);
  QueueSlot(link, 0x02D6, 2, s.Adf2Extension);
  QueueSlot(link, 0x0330, 2, s.Altimeter);
  QueueSlot(link, 0x034C, 2, s.Adf1Main);
  QueueSlot(link, 0x034E, 2, s.Com1);
  QueueSlot(link, 0x0350, 2, s.Nav1);
  QueueSlot(link, 0x0352, 2, s.Nav2);
  QueueSlot(link, 0x0354, 2, s.Transponder);
  QueueSlot(link, 0x0356, 2, s.Adf1Extension);
  QueueSlot(link, 0x0378, 2, s.VorDme);
  QueueSlot(link, 0x0560, 4, s.LatitudeLow);
  QueueSlot(link, 0x0564, 4, s.LatitudeHigh);
  QueueSlot(link, 0x0568, 4, s.LongitudeLow);
  QueueSlot(link, 0x056C, 4, s.LongitudeHigh);
  QueueSlot(link, 0x0570, 4, s.AltitudeLow);
  QueueSlot(link, 0x0574, 4, s.AltitudeHigh);
  QueueSlot(link, 0x0580, 4, s.TrueHeading);
  QueueSlot(link, 0x0609, 1, s.EngineType);
  QueueSlot(link, 0x07BC, 4, s.ApMaster);
  QueueSlot(link, 0x07C0, 4, s.ApWingLeveller);
  QueueSlot(link, 0x07C4, 4, s.ApNav1Hold);
  QueueSlot(link, 0x07C8, 4, s.ApHeadingHold);
  QueueSlot(link, link.Offset_APHeading(), 2, s.ApHeading);
  QueueSlot(link, 0x07D0, 4, s.ApAltitudeHold);
  QueueSlot(link, 0x07D4, 4, s.ApAltitude);
  QueueSlot(link, 0x07D8, 4, s.ApAttitudeHold);
  QueueSlot(link, 0x07DC, 4, s.ApAirspeedHold);
  QueueSlot(link, 0x07E2, 2, s.ApAirspeed);
  QueueSlot(link, 0x07E4, 4, s.ApMachHold);
  QueueSlot(link, 0x07E8, 4, s.ApMach);
  QueueSlot(link, 0x07F2, 2, s.ApVerticalSpeed);
  QueueSlot(link, 0x07FC, 4, s.ApGlideslopeHold);
  QueueSlot(link, 0x0800, 4, s.ApLocalizerHold);
  QueueSlot(link, 0x0804, 4, s.ApBackCourseHold);
  QueueSlot(link, 0x0808, 4, s.ApYawDamper);
  QueueSlot(link, 0x080C, 4, s.ApTakeoffGoAround);
  QueueSlot(link, 0x0810, 4, s.ApAutothrottleArm);
  QueueSlot(link, 0x0888, 1, s.EngineSelector);
  for (std::size_t engine = 0; engine < 4; ++engine) {
    QueueSlot(link, EngineWriter::EngineOffset(0x0892, static_cast<int>(engine)), 2, s.StarterSwitch[engine]);
  }
  for (std::size_t engine = 0; engine < 4; ++engine) {
    QueueSlot(link, EngineWriter::EngineOffset(0x0894, static_cast<int>(engine)), 2, s.Combustion[engine]);
  }
  for (std::size_t engine = 0; engine < 4; ++engine) {
    QueueSlot(link, EngineWriter::EngineOffset(0x08B2, static_cast<int>(engine)), 2, s.AntiIceSwitch[engine]);
  }
  QueueSlot(link, 0x0AF8, 2, s.TankSelector);
  QueueSlot(link, 0x0BC4, 2, s.LeftBrake);
  QueueSlot(link, 0x0BC6, 2, s.RightBrake);
  QueueSlot(link, 0x0BC8, 2, s.ParkingBrake);
  QueueSlot(link, 0x0BCC, 4, s.SpoilerArm);
  QueueSlot(link, 0x0BD0, 4, s.SpoilerLever);
  QueueSlot(link, 0x0BDC, 4, s.FlapLever);
  QueueSlot(link, 0x0BE8, 4, s.GearLever);
  QueueSlot(link, 0x0C4E, 2, s.Nav1Obs);
  QueueSlot(link, 0x0C5E, 2, s.Nav2Obs);
  QueueSlot(link, 0x11C6, 2, s.Mach);
}

}  // namespace

void ReadSimulatorState(simlink::ModuleLink& link, BulkReadBuffers& buffers, AircraftState& aircraft) {
  if (link.XPlane() != 0) {
    PollXPlane(link, buffers, aircraft);
  } else {
    PollFS(link, buffers, aircraft);
  }
}

void PeekAll(simlink::ModuleLink& link, BulkReadBuffers& buffers) {
  // Shared with the link's single reads, which keep its element 0 at zero too.
  SizeBuffer(link.SharedReadBuffer, kSharedBlockBytes);
  SizeBuffer(buffers.ConfiguredOffsetBytes, kApHeadingBytes);
  SizeSharedBuffers(buffers);
  SizeBuffer(buffers.MiscBytes, kMiscBytes);
  SizeBuffer(buffers.AircraftPathBytes, kAircraftPathBytes);

  QueueRead(link, kSharedBlockOffset, kSharedBlockBytes, &link.SharedReadBuffer[1]);
  QueueRead(link, link.Offset_APHeading(), kApHeadingBytes, &buffers.ConfiguredOffsetBytes[1]);
  QueueSharedRequests(link, buffers);
  QueueRead(link, kFlapIncrementOffset, kMiscBytes, &buffers.MiscBytes[1]);
  QueueRadio3100(link, buffers);
  QueueRead(link, kAircraftPathOffset, kAircraftPathBytes, &buffers.AircraftPathBytes[1]);
  ExchangeOrEnd(link);
}

void PeekAllXPlane(simlink::ModuleLink& link, BulkReadBuffers& buffers, XPlaneSlots& slots) {
  QueueXPlaneSlots(link, slots);
  SizeSharedBuffers(buffers);
  QueueSharedRequests(link, buffers);
  QueueRadio3100(link, buffers);
  ExchangeOrEnd(link);
}

}  // namespace veltrim::state
