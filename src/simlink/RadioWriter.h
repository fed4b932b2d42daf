#pragma once
// The radios: COM and NAV frequencies (active and standby) and the transponder
// code in packed BCD, the two ADF receivers, the swap bits, the DME selector and
// the two OBS courses. Each byte goes with its own exchange, in the order the
// simulator expects (the high byte of a frequency first). Every byte of a value
// is encoded before the first is written, so a value that does not fit writes
// nothing.
#include <array>
#include <cstdint>

#include "simlink/OffsetWrites.h"

namespace veltrim::simlink {

class RadioWriter : public OffsetWriter {
 public:
  using OffsetWriter::OffsetWriter;

  // The byte pair of a COM or NAV frequency in MHz, without the leading 1: 118.10
  // is 0x18, 0x10. Overflow below 100 MHz and from 260 MHz.
  static std::array<std::uint8_t, 2> FrequencyBytes(float megahertz);
  // An ADF frequency in kHz with tenths: hundreds and tens+units in BCD, then the
  // tenths digit and the thousands as plain bytes. 1234.5 is 0x02, 0x34, 5, 1.
  static std::array<std::uint8_t, 4> AdfBytes(float kilohertz);
  // A squawk as two BCD bytes, high pair first: 7000 is 0x70, 0x00.
  static std::array<std::uint8_t, 2> SquawkBytes(float code);

  void AdfFreq(float kilohertz);
  void Adf2Freq(float kilohertz);
  void Comm1Freq(float megahertz);
  void Comm1SBFreq(float megahertz);
  void Comm2Freq(float megahertz);
  void Comm2SBFreq(float megahertz);
  void Nav1Freq(float megahertz);
  void Nav1SBFreq(float megahertz);
  void Nav2Freq(float megahertz);
  void Nav2SBFreq(float megahertz);
  void SwapFSRadio(float bits);
  void XpndrCode(float code);
  // DME selector 0 or 1; the simulator counts from 1.
  void Vor_Dme(float selector);
  void Vor_1_obs(float degrees);
  void Vor_2_obs(float degrees);

 private:
  // Every byte is encoded before the first is written, so a value that fails
  // writes nothing.
  template <std::size_t N>
  void WriteBytes(const std::array<std::int32_t, N>& offsets, const std::array<std::uint8_t, N>& bytes) const {
    for (std::size_t i = 0; i < N; ++i) WriteByteField(offsets[i], bytes[i]);
  }
};

}  // namespace veltrim::simlink
