/*
 * Encodes control, trim, brake, fuel and position values and writes each at once through the
 * OffsetWriter helpers. The position members and BatchWrite share one table, kPositionFields,
 * which pairs each field's offset with its encoder, so an assignment and a batched server command
 * encode a value the same way. BatchWrite only queues its writes. The engine count is held by
 * reference, so the batched throttle command uses whatever count the last state read left at the
 * moment of the call.
 */
#include "simlink/ControlsWriter.h"

#include <array>

#include "base/NumericRules.h"
#include "simlink/EngineWriter.h"
#include "simlink/ModuleLink.h"
#include "simlink/OffsetWrites.h"

namespace veltrim::simlink {
namespace {

constexpr double kFullTurn = 4294967296.0;  // 2^32 units per 360 degrees
constexpr double kQuarterMeridian = 10001750.0;

// Angles as the signed 32-bit fraction of a turn.
double AngleField(float degrees) { return degrees / 360.0 * kFullTurn; }

// A quarter turn of latitude maps to kQuarterMeridian units, so 45 degrees becomes 5000875.
double LatitudeField(float degrees) { return degrees / 90.0 * kQuarterMeridian; }
// Divides by kFeetPerMetre, so 1000 feet becomes about 304.77.
double AltitudeField(float feet) { return feet / ControlsWriter::kFeetPerMetre; }

// A heading of 180 or more is first taken as the negative angle it equals, so the
// whole of 0 to 360 fits the signed field.
double HeadingField(float degrees) {
  // For example, 270 becomes -90, which AngleField turns into -1073741824, a quarter turn below
  // zero.
  const float heading = degrees >= 180.0f ? num::toSingle(degrees - 360.0) : degrees;
  return AngleField(heading);
}

// Scales by 128, so a value of 2.5 is written as 320.
double SpeedField(float value) { return value * 128.0; }
// The ground value is written unchanged.
double GroundField(float value) { return value; }

// One position field: its offset and the function that turns the caller's float into the field's
// value.
struct PositionField {
  std::int32_t offset;
  double (*encode)(float);
};

// In server command order, 1200 to 1207.
constexpr std::array<PositionField, 8> kPositionFields{{
    {0x0564, LatitudeField},
    {0x056C, AngleField},
    {0x0574, AltitudeField},
    {0x0580, HeadingField},
    {0x0578, AngleField},
    {0x057C, AngleField},
    {0x0558, SpeedField},
    {0x055C, GroundField},
}};

// Must follow the order of kPositionFields, since WritePosition indexes the table by these names.
// Reordering one without the other would write a value into another field's offset.
enum PositionIndex { kLat, kLon, kAlt, kHdg, kPch, kBnk, kXSpd, kXGnd };

// The two server commands BatchWrite accepts: all throttles, and the first of eight position
// commands.
constexpr std::int16_t kAllThrottlesCommand = 1049;
constexpr std::int16_t kFirstPositionCommand = 1200;

constexpr std::int32_t kLeftBrake = 0x0BC4;
constexpr std::int32_t kRightBrake = 0x0BC6;
constexpr std::int32_t kFuelSelector = 0x0AF8;

}  // namespace

// index is not checked here, so it must be one of the PositionIndex values.
void ControlsWriter::WritePosition(int index, float value) {
  const PositionField& field = kPositionFields[static_cast<std::size_t>(index)];
  WriteLongField(field.offset, field.encode(value));
}

void ControlsWriter::ElevatorPosition(float value) { WriteLowWordField(0x0BB2, value); }
void ControlsWriter::AileronPosition(float value) { WriteLowWordField(0x0BB6, value); }
void ControlsWriter::RudderPosition(float value) { WriteLowWordField(0x0BBA, value); }
// value is dropped: no exchange happens.
void ControlsWriter::TrimPosition(float /*value*/) {}
void ControlsWriter::AileronTrim(float value) { WriteDoubleField(0x2EB0, value); }
void ControlsWriter::RudderTrim(float value) { WriteDoubleField(0x2EC0, value); }
void ControlsWriter::ApplyLeftBrake(float value) { WriteIntegerField(kLeftBrake, value); }
void ControlsWriter::ApplyRightBrake(float value) { WriteIntegerField(kRightBrake, value); }

void ControlsWriter::ApplyBrakes(float value) {
  WriteIntegerField(kLeftBrake, value);
  WriteIntegerField(kRightBrake, value);
}

void ControlsWriter::ApplyParkingBrake(float value) { WriteIntegerField(0x0BC8, value); }
void ControlsWriter::ArmSpoiler(float value) { WriteByteField(0x0BCC, value); }
void ControlsWriter::SpoilerPosition(float value) { WriteIntegerField(0x0BD0, value); }
void ControlsWriter::FlapPosition(float value) { WriteIntegerField(0x0BDC, value); }
void ControlsWriter::GearPosition(float value) { WriteIntegerField(0x0BE8, value); }
void ControlsWriter::TankSelector(float value) { WriteByteField(kFuelSelector, value); }
// Writes the same byte as TankSelector, so whichever of the two runs last decides that byte.
void ControlsWriter::Crossfeed(float value) { WriteByteField(kFuelSelector, value); }
void ControlsWriter::PropSync(float value) { WriteIntegerField(0x2EC8, value); }

void ControlsWriter::acLat(float value) { WritePosition(kLat, value); }
void ControlsWriter::acLon(float value) { WritePosition(kLon, value); }
void ControlsWriter::acAlt(float value) { WritePosition(kAlt, value); }
void ControlsWriter::acHdg(float value) { WritePosition(kHdg, value); }
void ControlsWriter::acXSpd(float value) { WritePosition(kXSpd, value); }
void ControlsWriter::acXGnd(float value) { WritePosition(kXGnd, value); }
void ControlsWriter::acPch(float value) { WritePosition(kPch, value); }
void ControlsWriter::acBnk(float value) { WritePosition(kBnk, value); }
void ControlsWriter::acSlew(float value) { WriteLongField(0x05DC, value); }

// The first throttle write that fails to queue is returned at once, so later engines are not
// queued and no further message box appears for this command.
LinkResult ControlsWriter::BatchWrite(std::int16_t id, float value) {
  if (id == kAllThrottlesCommand) {
    for (int index = 0; index < EngineWriter::EnginesToWrite(engineCount_); ++index) {
      const LinkResult queued = QueueLongField(EngineWriter::EngineOffset(EngineWriter::kThrottleOffset, index), 2,
                                               EngineWriter::ThrottleWord(value));
      if (!queued.ok()) return queued;
    }
    return link().Result(IPC_OK);
  }
  // For example, id 1203 gives 3 and queues the heading field at 0x0580 as 4 bytes. An id of 1208
  // or below 1200 falls outside the table and returns Okay with nothing queued.
  const int position = id - kFirstPositionCommand;
  if (position < 0 || position >= static_cast<int>(kPositionFields.size())) return link().Result(IPC_OK);
  const PositionField& field = kPositionFields[static_cast<std::size_t>(position)];
  return QueueLongField(field.offset, 4, field.encode(value));
}

}  // namespace veltrim::simlink
