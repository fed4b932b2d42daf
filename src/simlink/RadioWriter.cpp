#include "simlink/RadioWriter.h"

#include <cstddef>

#include "base/NumericRules.h"
#include "simlink/OffsetWrites.h"

namespace veltrim::simlink {
namespace {

// Two decimal digits in one byte, tens in the high four bits (47 is 0x47).
std::uint8_t PackedBcd(double whole) {
  const double tens = num::intPart(whole / 10.0);
  const double units = whole - 10.0 * tens;
  return num::toByte(units + 16.0 * tens);
}

// A value split into its whole part and a rounded fraction of `steps` per unit.
// A fraction that rounds up to a whole unit is carried into the whole part: the
// second byte must stay a decimal digit pair. A negative value is out of range and
// is never carried up to a valid one: it still fails with the overflow error.
struct WholeAndFraction {
  double whole;
  std::int32_t fraction;
};

WholeAndFraction SplitRounded(double value, double steps) {
  WholeAndFraction split{num::intPart(value), 0};
  split.fraction = num::toLong((value - split.whole) * steps);
  if (split.whole >= 0.0 && split.fraction >= static_cast<std::int32_t>(steps)) {
    split.whole += 1.0;
    split.fraction = 0;
  }
  return split;
}

using PairOffsets = std::array<std::int32_t, 2>;
using AdfOffsets = std::array<std::int32_t, 4>;

}  // namespace

std::array<std::uint8_t, 2> RadioWriter::FrequencyBytes(float megahertz) {
  const WholeAndFraction split = SplitRounded(megahertz - 100.0, 100.0);
  return {PackedBcd(split.whole), PackedBcd(split.fraction)};
}

std::array<std::uint8_t, 4> RadioWriter::AdfBytes(float kilohertz) {
  const WholeAndFraction split = SplitRounded(kilohertz, 10.0);
  const double thousands = num::intPart(split.whole / 1000.0);
  const double rest = num::toSingle(split.whole - 1000.0 * thousands);
  const double hundreds = num::intPart(rest / 100.0);
  return {PackedBcd(hundreds), PackedBcd(num::toLong(rest - 100.0 * hundreds)), num::toByte(split.fraction),
          num::toByte(thousands)};
}

std::array<std::uint8_t, 2> RadioWriter::SquawkBytes(float code) {
  double high = num::intPart(code / 100.0);
  std::int32_t low = num::toLong(code - 100.0 * high);
  if (high >= 0.0 && low >= 100) {  // carried, as for a frequency
    high += 1.0;
    low -= 100;
  }
  return {PackedBcd(high), PackedBcd(low)};
}

void RadioWriter::AdfFreq(float kilohertz) {
  WriteBytes(AdfOffsets{0x034D, 0x034C, 0x0356, 0x0357}, AdfBytes(kilohertz));
}
void RadioWriter::Adf2Freq(float kilohertz) {
  WriteBytes(AdfOffsets{0x02D5, 0x02D4, 0x02D6, 0x02D7}, AdfBytes(kilohertz));
}
void RadioWriter::Comm1Freq(float megahertz) { WriteBytes(PairOffsets{0x034F, 0x034E}, FrequencyBytes(megahertz)); }
void RadioWriter::Comm1SBFreq(float megahertz) { WriteBytes(PairOffsets{0x311B, 0x311A}, FrequencyBytes(megahertz)); }
void RadioWriter::Comm2Freq(float megahertz) { WriteBytes(PairOffsets{0x3119, 0x3118}, FrequencyBytes(megahertz)); }
void RadioWriter::Comm2SBFreq(float megahertz) { WriteBytes(PairOffsets{0x311D, 0x311C}, FrequencyBytes(megahertz)); }
void RadioWriter::Nav1Freq(float megahertz) { WriteBytes(PairOffsets{0x0351, 0x0350}, FrequencyBytes(megahertz)); }
void RadioWriter::Nav1SBFreq(float megahertz) { WriteBytes(PairOffsets{0x311F, 0x311E}, FrequencyBytes(megahertz)); }
void RadioWriter::Nav2Freq(float megahertz) { WriteBytes(PairOffsets{0x0353, 0x0352}, FrequencyBytes(megahertz)); }
void RadioWriter::Nav2SBFreq(float megahertz) { WriteBytes(PairOffsets{0x3121, 0x3120}, FrequencyBytes(megahertz)); }
void RadioWriter::SwapFSRadio(float bits) { WriteByteField(0x3123, bits); }
void RadioWriter::XpndrCode(float code) { WriteBytes(PairOffsets{0x0355, 0x0354}, SquawkBytes(code)); }
void RadioWriter::Vor_Dme(float selector) { WriteByteField(0x0378, num::toLong(selector + 1.0)); }
void RadioWriter::Vor_1_obs(float degrees) { WriteIntegerField(0x0C4E, degrees); }
void RadioWriter::Vor_2_obs(float degrees) { WriteIntegerField(0x0C5E, degrees); }

}  // namespace veltrim::simlink
