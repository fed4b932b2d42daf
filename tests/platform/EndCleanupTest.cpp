/*
 * Checks that end cleanups run newest first, that the one unregistered by its returned id is
 * skipped, and that they run only once across two EndProgram calls.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/Services.h"
#include "support/ServiceDoubles.h"

namespace veltrim {
namespace {

TEST(EndCleanup, RunsNewestFirstAndOnlyOnceWhenTheProgramEnds) {
  std::vector<int> order;
  platform::registerEndCleanup([&] { order.push_back(1); });
  const int removed = platform::registerEndCleanup([&] { order.push_back(2); });
  platform::registerEndCleanup([&] { order.push_back(3); });
  platform::unregisterEndCleanup(removed);

  test::EndRecorder end;
  EXPECT_THROW(platform::EndProgram(end, 3), test::ProgramEnded);
  EXPECT_EQ(order, (std::vector<int>{3, 1}));

  // The first end has used up the cleanups, so a second end adds nothing and order stays at {3,
  // 1}.
  EXPECT_THROW(platform::EndProgram(end, 0), test::ProgramEnded);
  EXPECT_EQ(order.size(), 2u);
}

}  // namespace
}  // namespace veltrim
