#include <gtest/gtest.h>

#include <cstdint>

#include "app/Application.h"
#include "app/FatalEnd.h"
#include "base/ProgramFolder.h"
#include "simlink/FakeModule.h"
#include "support/doubles/ServiceDoubles.h"
#include "support/fixtures/QtApp.h"
#include "support/fixtures/TempFolder.h"
#include "support/fixtures/TestPlatform.h"

namespace veltrim {
namespace {

// A fatal end saves nothing and runs no teardown, so the application's one end
// lets go of the link first: its shared memory and its atom would outlive the
// process.
TEST(FatalEnd, AFatalLinkFailureReleasesTheSharedMemory) {
  test::EnsureQtApplication();
  test::TempFolder folder;
  base::SetProgramFolder(folder.path());
  test::FakeModule module;
  module.putLong(0x3304, 0x49740002);  // 4.974b
  module.putLong(0x3308, 0xFADE0008);  // FSX
  test::ManualClock clock;
  test::MessageRecorder boxes;
  test::EndRecorder end;
  {
    test::TestPlatform platform;
    platform.ipc = &module;
    platform.clock = &clock;
    platform.messageBoxes = &boxes;
    platform.programEnd = &end;
    app::FatalEnd fatal(boxes, end);
    app::Application program(platform.services(), fatal);
    ASSERT_TRUE(program.objects().link.ConnectSimulator());
    ASSERT_EQ(module.liveMappings().size(), 1u);
    EXPECT_THROW(static_cast<void>(program.objects().link.BatchProcess()), test::ProgramEnded);
    EXPECT_TRUE(module.liveMappings().empty());
    EXPECT_EQ(end.ends, 1);
  }
  base::SetProgramFolder("");
}

}  // namespace
}  // namespace veltrim
