// 1,000 ticks of the tracking cycle in-process (the timer bypassed) against the
// simulator stand-in and the tracking stand-in, beside the bare pieces of a tick:
// the GET of the same report, the state read and the probe. A tick should cost
// little beyond the sum of those; its resident memory is printed before and after
// the thousand ticks (no growth beyond noise).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>

#include "support/ConnectedStandIn.h"
#include "support/TrackStandIn.h"
#include "tracking/PingHost.h"
#include "tracking/ServerCommands.h"
#include "tracking/TrackingQuery.h"
#include "tracking/TrackingRequest.h"

namespace veltrim {
namespace {

constexpr int kTicks = 1000;

struct Stand {
  test::TrackStandIn track{R"([{"code":"1200","value":52.3},{"code":"1201","value":4.9}])"};
  test::ConnectedStandIn sim{test::SimStandInOptions().withSim(8).withScenario("demo.sim")};
  Stand() {
    sim.objects.aircraft.SimVersion = 8;
    sim.objects.start.DecimalSeparator = ".";
    sim.objects.tracking.SetServer({"127.0.0.1", static_cast<std::uint16_t>(track.port())});
  }
};
Stand* stand = nullptr;

long residentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void Tick(benchmark::State& run) {
  const long before = residentKb();
  for (auto _ : run) stand->sim.objects.tracking.tmrTrack_Timer();
  run.counters["rss_before_kb"] = static_cast<double>(before);
  run.counters["rss_after_kb"] = static_cast<double>(residentKb());
  if (stand->sim.status.last(2) != "Downloading...") run.SkipWithError(stand->sim.status.last(2).c_str());
}

void BareGet(benchmark::State& run) {
  platform::HttpGetRequest request;
  request.url = stand->track.url() + tracking::BuildTrackingQuery(stand->sim.objects.aircraft, 1, ".");
  request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
  request.timeouts = tracking::kTrackingTimeouts;
  for (auto _ : run) {
    const platform::HttpReply reply = stand->sim.platform.real().httpClient.get(request);
    if (!reply.answered) run.SkipWithError(reply.failure.c_str());
  }
}

void BareStateRead(benchmark::State& run) {
  for (auto _ : run) stand->sim.objects.ReadSimulatorState(false);
}

// Reading and applying the stand-in's reply: two position writes in one batch.
void ReplyApplied(benchmark::State& run) {
  auto& objects = stand->sim.objects;
  tracking::ServerCommandTargets targets{
      objects.link, objects.controlsWriter, objects.controlFunctions, stand->sim.status, 8, "."};
  constexpr const char* kReply = R"([{"code":"1200","value":52.3},{"code":"1201","value":4.9}])";
  for (auto _ : run) tracking::ParseServerCommands(kReply, targets);
}

void BareProbe(benchmark::State& run) {
  std::string address;
  const platform::Platform services = stand->sim.platform.real();
  const tracking::PingServices ping{services.icmpProbe, services.nameResolver, services.messageBoxes};
  for (auto _ : run) {
    if (!tracking::PingHost(ping, "127.0.0.1", address)) run.SkipWithError("no echo");
  }
}

BENCHMARK(Tick)->Iterations(kTicks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareGet)->Iterations(kTicks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareStateRead)->Iterations(kTicks)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReplyApplied)->Iterations(kTicks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareProbe)->Iterations(kTicks)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace veltrim

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  veltrim::Stand bench;
  veltrim::stand = &bench;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  veltrim::stand = nullptr;
  return 0;
}
