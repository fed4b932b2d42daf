#pragma once
// The built program on its own virtual X display, connected to a stand-in FSX and
// past its start: the window is there and the simulator reported ready.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "support/processes/SimStandIn.h"
#include "support/processes/VeltrimProcess.h"
#include "support/processes/VirtualDisplay.h"

namespace veltrim::test {

class ProgramOnDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!VirtualDisplay::Available()) GTEST_SKIP() << "Xvfb or ImageMagick's import is not installed";
    display = std::make_unique<VirtualDisplay>();
    SimStandInOptions simulator;
    simulator.sim = 8;
    simulator.scenario = "demo.sim";
    sim = std::make_unique<SimStandIn>(simulator);
  }

  // Starts the program from copy (with environment on top of the test's own);
  // main is its window, 0 when it did not show.
  void start(const std::map<std::string, std::string>& environment = {}) {
    RunOptions options;
    options.environment = environment;
    options.qtPlatform = "xcb";
    options.environment["DISPLAY"] = display->name();
    veltrim = std::make_unique<VeltrimProcess>(copy, options);
    ASSERT_TRUE(veltrim->waitForWindow([](const windows::WindowState& w) { return w.panel2 == "FS Ready"; }))
        << veltrim->output();
    main = display->waitForWindow("Veltrim 1.0");
    ASSERT_NE(main, 0u);
  }

  std::unique_ptr<VirtualDisplay> display;
  std::unique_ptr<SimStandIn> sim;
  ProgramCopy copy;
  std::unique_ptr<VeltrimProcess> veltrim;
  unsigned long main = 0;
};

}  // namespace veltrim::test
