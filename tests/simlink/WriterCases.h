#pragma once
// Tables of writer assignments and the writes the simulator must see for each.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "base/NumericRules.h"
#include "state/AircraftState.h"
#include "support/fixtures/ConnectedStandIn.h"

namespace veltrim::test {

// Readable failures: {0x0BC4 2 401F}.
inline void PrintTo(const JournalEntry& entry, std::ostream* os) {
  // The head fits sixteen characters for four-digit offsets and short sizes; snprintf cuts
  // anything longer.
  char text[16];
  std::snprintf(text, sizeof text, "{0x%04X %u ", entry.offset, entry.size);
  *os << text;
  for (std::uint8_t b : entry.bytes) {
    std::snprintf(text, sizeof text, "%02X", b);
    *os << text;
  }
  *os << "}";
}

inline JournalEntry Byte(std::uint32_t offset, std::uint8_t value) { return {offset, 1, {value}}; }

inline JournalEntry Word(std::uint32_t offset, std::uint16_t value) {
  // Low byte first: Word(0x0330, 16212), which is 0x3F54, gives 0x54 then 0x3F.
  return {offset, 2, {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(value >> 8)}};
}

inline JournalEntry Long(std::uint32_t offset, std::int32_t value) {
  // The unsigned conversion keeps the two's-complement bits, so Long(x, -2) gives FE FF FF FF.
  const auto bits = static_cast<std::uint32_t>(value);
  JournalEntry entry{offset, 4, {}};
  for (int i = 0; i < 4; ++i) entry.bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  return entry;
}

inline JournalEntry Real(std::uint32_t offset, double value) {
  JournalEntry entry{offset, 8, std::vector<std::uint8_t>(8)};
  // The double's eight bytes are copied in the order the host holds them.
  std::memcpy(entry.bytes.data(), &value, 8);
  return entry;
}

// An assignment and every write it must make, in order, one exchange each.
struct WriteCase {
  std::string name;
  std::function<void()> assign;
  std::vector<JournalEntry> writes;
};

inline void ExpectWrites(ConnectedStandIn& sim, const std::vector<WriteCase>& cases) {
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing before each case keeps one case's journal and exchange count out of the next.
    sim.clear();
    c.assign();
    EXPECT_EQ(sim.journal(), c.writes);
    // Each expected write must come in an exchange of its own.
    EXPECT_EQ(sim.exchanges(), static_cast<int>(c.writes.size()));
  }
}

// An assignment that must fail with the error and write nothing.
struct FailCase {
  std::string name;
  std::function<void()> assign;
  num::ErrorCode error = num::ErrorCode::Overflow;
};

inline void ExpectFailures(ConnectedStandIn& sim, const std::vector<FailCase>& cases) {
  for (const FailCase& c : cases) {
    SCOPED_TRACE(c.name);
    sim.clear();
    try {
      c.assign();
      // Reaching this line means the assignment returned without throwing.
      ADD_FAILURE() << "no error";
    } catch (const num::RuntimeError& e) {
      EXPECT_EQ(e.code(), c.error);
    }
    // Whether or not the assignment threw, it must leave no write and no exchange behind.
    EXPECT_TRUE(sim.journal().empty());
    EXPECT_EQ(sim.exchanges(), 0);
  }
}

}  // namespace veltrim::test
