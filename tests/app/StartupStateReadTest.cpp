// The first state read of the start-up, with the main window loading in-process
// against the simulator stand-in.
#include <gtest/gtest.h>

#include <optional>

#include "simlink/ModuleLink.h"
#include "state/AircraftState.h"
#include "support/doubles/RequestRecorder.h"
#include "support/fixtures/FrameFixture.h"
#include "support/processes/SimStandIn.h"

namespace veltrim {
namespace {

// Fixture whose ChooseServices hands the platform a manual clock and the request recorder, so each
// test can inspect the reads the start-up sent after Form_Load returns.
class StartupStateRead : public test::FrameFixture {
 protected:
  // Loads the main window against a stand-in of that mode and scenario.
  void LoadAgainst(const char* mode, const char* scenario) {
    test::SimStandInOptions options;
    options.mode = mode;
    options.scenario = scenario;
    sim.emplace(options);
    program->Form_Load();
  }
  // True as soon as any read in any recorded block asked for offset 0x3364, the byte the tests
  // treat as the ready flag; false after scanning every block without finding it.
  bool LookedAtTheReadyByte() const {
    for (const test::SentBlock& block : recorder->blocks) {
      for (const test::ReadRequest& read : block.reads) {
        if (read.offset == 0x3364) return true;
      }
    }
    return false;
  }

  void ChooseServices(test::TestPlatform& platform) override {
    platform.clock = &clock;
    platform.ipc = &*recorder;
  }

  test::ManualClock clock;  // the ready wait's pauses
  std::optional<test::SimStandIn> sim;
  // Constructed in place over the real platform's IPC service; ChooseServices points the
  // platform's ipc at this object, so it must outlive the program under test.
  std::optional<test::RequestRecorder> recorder{std::in_place, services.real().ipc};
};

TEST_F(StartupStateRead, FsuipcAircraftInFlightIsReadBeforeFsReady) {
  LoadAgainst("fsuipc", "fsuipc-in-flight.sim");

  EXPECT_EQ(form->PanelText(2), "FS Ready");
  EXPECT_TRUE(LookedAtTheReadyByte());
  const state::AircraftState& a = program->objects().aircraft;
  EXPECT_EQ(a.SimVersion, 8);
  EXPECT_EQ(a.AircraftName, "b737");
  EXPECT_NEAR(a.Latitude, 47.5f, 1e-4f);
  EXPECT_EQ(a.TrueAirspeed, 450);
  EXPECT_EQ(a.RadioValues[1], 123.45f);
  EXPECT_EQ(a.AutopilotValues[9], 1.0f);
  EXPECT_EQ(a.EngineRecords[1].Combustion, 1);
  EXPECT_EQ(a.FlapIncrement, 2048);
}

TEST_F(StartupStateRead, OlderSimulatorIsReadAtOnceWithoutFsReady) {
  LoadAgainst("fsuipc", "fs98.sim");

  // The values below are still filled in even though the panel never reaches "FS Ready", showing
  // that the state read does not depend on the ready wait here.
  EXPECT_EQ(form->PanelText(2), "Waiting for Sim");
  EXPECT_FALSE(LookedAtTheReadyByte());
  const state::AircraftState& a = program->objects().aircraft;
  EXPECT_EQ(a.SimVersion, 1);
  EXPECT_EQ(a.AircraftName, "c182");
  EXPECT_DOUBLE_EQ(a.AltitudeFeet, -32.8115);
  EXPECT_EQ(a.FlapIncrement, 2047);  // the start-up's own read comes after the state read
}

TEST_F(StartupStateRead, XPlaneAircraftIsReadBeforeFsReady) {
  LoadAgainst("xpuipc", "xplane-in-flight.sim");

  EXPECT_EQ(form->PanelText(2), "FS Ready");
  const state::AircraftState& a = program->objects().aircraft;
  // The X-Plane scenario yields an empty aircraft name while the flight values are still read.
  EXPECT_EQ(a.AircraftName, "");
  EXPECT_FLOAT_EQ(a.TrueHeading, -90.0f);
  EXPECT_EQ(a.RadioValues[4], 1345.2f);
  EXPECT_EQ(a.EngineCount, 1);
  EXPECT_EQ(a.FlapIncrement, 0);
}

}  // namespace
}  // namespace veltrim
