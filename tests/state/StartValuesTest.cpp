/*
 * Checks the pan table EnginePanFor returns for each engine count; in every case shown, element 0
 * stays 0.
 */
#include <gtest/gtest.h>

#include "state/StartValues.h"

namespace veltrim::state {
namespace {

TEST(EnginePan, ByEngineCount) {
  using Pans = std::array<std::int16_t, 5>;
  // A count of 0 gets the same single centred pan as one engine.
  EXPECT_EQ(EnginePanFor(0), (Pans{0, 50, 0, 0, 0}));
  EXPECT_EQ(EnginePanFor(1), (Pans{0, 50, 0, 0, 0}));
  EXPECT_EQ(EnginePanFor(2), (Pans{0, 20, 80, 0, 0}));
  // From three engines on, the table no longer changes, so 4 and 6 match 3.
  EXPECT_EQ(EnginePanFor(3), (Pans{0, 20, 30, 70, 80}));
  EXPECT_EQ(EnginePanFor(4), (Pans{0, 20, 30, 70, 80}));
  EXPECT_EQ(EnginePanFor(6), (Pans{0, 20, 30, 70, 80}));
}

}  // namespace
}  // namespace veltrim::state
