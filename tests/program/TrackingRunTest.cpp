// The program with tracking on, against the simulator stand-in and the tracking
// stand-in: reports every five seconds, commands carried out, and what happens
// when the service is not there.
#include <gtest/gtest.h>

#include <thread>

#include "support/fixtures/TempFolder.h"
#include "support/processes/SimStandIn.h"
#include "support/processes/TrackStandIn.h"
#include "support/processes/VeltrimProcess.h"
#include "support/servers/ScriptedHttpServer.h"

namespace veltrim::test {
namespace {

using windows::WindowState;

constexpr std::uint32_t kLatitude = 0x0564;
constexpr auto kTwoTicks = std::chrono::seconds(15);

std::string settings(const std::string& host) {
  return "[Veltrim]\r\nJoysticks=1\r\nJoysticksOn=0\r\nPolling=20\r\nSoundOn=False\r\nShowTip=1\r\n"
         "IDSoundDevice=1\r\nAutoTQ=False\r\nFSOnTop=False\r\nFSMax=False\r\nWriteMcpOffsets=False\r\n"
         "\r\n[Server]\r\nTracking=True\r\nHost=" +
         host + "\r\n";
}

SimStandInOptions demo() { return SimStandInOptions().withSim(8).withScenario("demo.sim"); }

bool journalHolds(SimStandIn& sim, std::uint32_t offset, std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  for (;;) {
    for (const JournalEntry& entry : sim.journal()) {
      if (entry.offset == offset) return true;
    }
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// "/public/flightdata?" and the seven keys in their order, each with a value (the
// aircraft name may be empty), the tick count a whole number that may be negative.
bool IsReport(const std::string& target) {
  const std::string path = "/public/flightdata?";
  if (target.rfind(path, 0) != 0) return false;
  std::string rest = target.substr(path.size()) + "&";
  for (const char* key : {"plane", "lat", "lon", "ALT", "heading", "speed", "Update"}) {
    const std::string prefix = std::string(key) + "=";
    const std::size_t end = rest.find('&');
    if (rest.rfind(prefix, 0) != 0 || end == std::string::npos) return false;
    std::string value = rest.substr(prefix.size(), end - prefix.size());
    rest.erase(0, end + 1);
    if (value.empty() && std::string(key) != "plane") return false;
    if (std::string(key) == "Update") {
      if (value.rfind("%2D", 0) == 0) value.erase(0, 3);
      if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos) return false;
    }
  }
  return rest.empty();
}

TEST(TrackingRunTest, ReportsEveryFiveSecondsAndCarriesOutTheCommands) {
  SimStandIn sim(demo());
  TrackStandIn track(R"([{"code": "1200", "value": 52.3}])");
  ProgramCopy copy;
  TempFolder::write(copy.file("Veltrim.ini"), settings(track.hostSetting()));
  VeltrimProcess veltrim(copy);
  ASSERT_TRUE(veltrim.waitForWindow([](const WindowState& w) { return w.panel2 == "FS Ready"; })) << veltrim.output();
  sim.clearJournal();

  ASSERT_TRUE(track.waitForQueries(2, kTwoTicks)) << veltrim.output();
  const auto queries = track.queries();
  for (const TrackQuery& query : queries) EXPECT_TRUE(IsReport(query.target)) << query.target;
  const auto apart = queries[1].time - queries[0].time;
  EXPECT_GT(apart, std::chrono::milliseconds(4000));
  EXPECT_LT(apart, std::chrono::milliseconds(7000));

  EXPECT_TRUE(journalHolds(sim, kLatitude, std::chrono::seconds(2)));
  EXPECT_TRUE(veltrim.waitForWindow([](const WindowState& w) { return w.panel1.find(',') != std::string::npos; },
                                    std::chrono::seconds(2)));
  EXPECT_TRUE(veltrim.messageBoxes().empty());
  veltrim.requestExit();
  EXPECT_EQ(veltrim.waitForExit(), 0);
}

TEST(TrackingRunTest, AHostUnreachableFromTheStartStopsTrackingForGood) {
  SimStandIn sim(demo());
  ProgramCopy copy;
  TempFolder::write(copy.file("Veltrim.ini"), settings("127.0.0.1:9"));
  RunOptions options;
  options.withoutNetwork = true;  // nothing answers the echo
  VeltrimProcess veltrim(copy, options);
  ASSERT_TRUE(veltrim.waitForWindow([](const WindowState& w) { return w.panel2 == "FS Ready"; })) << veltrim.output();
  const auto deadline = std::chrono::steady_clock::now() + kTwoTicks;
  while (veltrim.messageBoxes().empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  const std::vector<std::string> warning = {
      "\texclamation\tUnable to get to tracking server\\nplease check your internet connection"};  // "\n" as logged
  ASSERT_EQ(veltrim.messageBoxes(), warning) << veltrim.output();
  std::this_thread::sleep_for(std::chrono::milliseconds(11000));  // two more ticks, were the timer still on
  EXPECT_EQ(veltrim.messageBoxes(), warning);
  EXPECT_EQ(veltrim.window().panel1, "Start ");  // no report, no position
  veltrim.requestExit();
  EXPECT_EQ(veltrim.waitForExit(), 0);
}

TEST(TrackingRunTest, AServiceGoneAfterAFirstReportShowsOnPanelTwoAndReportsResume) {
  SimStandIn sim(demo());
  TrackStandIn track;
  ProgramCopy copy;
  TempFolder::write(copy.file("Veltrim.ini"), settings(track.hostSetting()));
  VeltrimProcess veltrim(copy);
  ASSERT_TRUE(track.waitForQueries(1, kTwoTicks)) << veltrim.output();
  track.stop();
  ASSERT_TRUE(veltrim.waitForWindow([](const WindowState& w) { return w.panel2.rfind("SendTrackingRequest ", 0) == 0; },
                                    kTwoTicks))
      << veltrim.window().panel2;
  const std::size_t before = track.queries().size();
  track.start();
  EXPECT_TRUE(track.waitForQueries(before + 1, kTwoTicks));
  EXPECT_TRUE(veltrim.messageBoxes().empty());
  veltrim.requestExit();
  EXPECT_EQ(veltrim.waitForExit(), 0);
}

// A reply that stalls keeps the thread in the tracking tick; the termination
// signal that came meanwhile is taken only after it, in the same pass of the event
// loop as the timers that fell due. Exit stops them all: none runs on the link it
// has released (that used to end the run with a "Process error" and status 1).
TEST(TrackingRunTest, ATerminationSignalDuringAStalledReplyEndsWithExitAlone) {
  SimStandIn sim(demo());
  ScriptedHttpServer server({{"HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\n[", true}});
  ProgramCopy copy;
  TempFolder::write(copy.file("Veltrim.ini"), settings("127.0.0.1:" + std::to_string(server.port())));
  VeltrimProcess veltrim(copy);
  ASSERT_TRUE(veltrim.waitForWindow([](const WindowState& w) { return w.panel2 == "FS Ready"; })) << veltrim.output();
  const auto deadline = std::chrono::steady_clock::now() + kTwoTicks;
  while (server.connections() == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_EQ(server.connections(), 1u) << veltrim.output();
  veltrim.requestExit();
  EXPECT_EQ(veltrim.waitForExit(), 0) << veltrim.output();
  const std::string log = TempFolder::read(copy.file("log.txt"));
  EXPECT_TRUE(log.ends_with("ready start\r\nQuit\r\n")) << log;
  EXPECT_EQ(veltrim.window().panel1, "Veltrim close");
}

}  // namespace
}  // namespace veltrim::test
