// One exchange of the program's link through veltrim-relay to the module's Windows
// build under Wine (veltrim-sim-win), beside the same exchange made directly by a
// Win32 client of that module in the same Wine session (veltrim-exchange-timer):
// one read of 4 bytes, and one of 4,863 bytes. The relay should add less than
// 10 %: the program prints the medians of eleven runs of each, taken in a random
// order so that the load of the machine falls on both alike, and fails when an
// exchange through the relay takes more than 1.1 times the direct one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "simlink/ModuleLink.h"
#include "support/RelayProcess.h"
#include "support/SimStandIn.h"
#include "support/TestPlatform.h"
#include "support/WineSession.h"

namespace veltrim {
namespace {

constexpr int kExchanges = 400;  // per run, after a warm-up
constexpr int kWarmUp = 50;
constexpr double kTargetRatio = 1.1;

// The module behind the relay and the link through it, made by main.
struct RelayedModule {
  test::WineSession wine;
  test::SimStandIn sim{
      test::SimStandInOptions().withRelay(false).withCommand(test::WineSession::Command("veltrim-sim-win", {}))};
  test::RelayProcess relay{wine};
  test::TestPlatform platform;
  simlink::ModuleLink link{platform.real().ipc, platform.real().clock, platform.real().messageBoxes, nullptr};
};
RelayedModule* module = nullptr;

bool exchange(std::vector<std::uint8_t>& destination) {
  return module->link.IpcQueueRead(0x0264, static_cast<std::int32_t>(destination.size()), destination.data()).ok() &&
         module->link.IpcExchange().ok();
}

void ThroughTheRelay(benchmark::State& state) {
  std::vector<std::uint8_t> destination(static_cast<std::size_t>(state.range(0)));
  for (int i = 0; i < kWarmUp; ++i) exchange(destination);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kExchanges; ++i) {
      if (!exchange(destination)) {
        state.SkipWithError("exchange failed");
        return;
      }
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                           kExchanges);
  }
  benchmark::DoNotOptimize(destination.data());
}

void Direct(benchmark::State& state) {
  const std::string size = std::to_string(state.range(0));
  for (auto _ : state) {
    const auto run = module->wine.run("veltrim-exchange-timer", {size, std::to_string(kExchanges)});
    std::istringstream words(run.output);
    std::string kind;
    std::string reportedSize;
    double nanoseconds = 0;
    if (run.status != 0 || !(words >> kind >> reportedSize >> nanoseconds) || kind != "exchange") {
      state.SkipWithError(("the direct client failed: " + run.output).c_str());
      return;
    }
    state.SetIterationTime(nanoseconds * 1e-9);
  }
}

BENCHMARK(ThroughTheRelay)
    ->Arg(4)
    ->Arg(4863)
    ->Iterations(1)
    ->Repetitions(11)
    ->UseManualTime()
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(Direct)->Arg(4)->Arg(4863)->Iterations(1)->Repetitions(11)->UseManualTime()->ReportAggregatesOnly(true)->Unit(
    benchmark::kMicrosecond);

// Keeps the median time of every run for the verdict, by name and size.
class MedianKeeper : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.aggregate_name == "median") {
        medians[run.run_name.function_name + "/" + run.run_name.args] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> medians;
};

}  // namespace
}  // namespace veltrim

int main(int argc, char** argv) {
  using namespace veltrim;
  // The runs of the four benchmarks take turns, in a random order.
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  std::vector<char*> arguments = {argv[0], interleave};
  for (int i = 1; i < argc; ++i) arguments.push_back(argv[i]);
  arguments.push_back(nullptr);
  int count = static_cast<int>(arguments.size()) - 1;
  benchmark::Initialize(&count, arguments.data());
  if (!test::WineSession::Available()) {
    std::printf("no Wine programs in this build, or no Xvfb: nothing to measure\n");
    return 0;
  }
  RelayedModule relayed;
  module = &relayed;
  if (!relayed.link.ConnectSimulator()) return 2;

  MedianKeeper reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  module = nullptr;

  bool met = true;
  for (const char* size : {"4", "4863"}) {
    const auto relay = reporter.medians.find(std::string("ThroughTheRelay/") + size);
    const auto direct = reporter.medians.find(std::string("Direct/") + size);
    if (relay == reporter.medians.end() || direct == reporter.medians.end()) continue;  // filtered out
    const double ratio = relay->second / direct->second;
    std::printf(
        "%s bytes: %.1f us through the relay, %.1f us directly (the relay adds %.1f us): ratio %.3f "
        "(target: at most %.1f)\n",
        size, relay->second, direct->second, relay->second - direct->second, ratio, kTargetRatio);
    met = met && ratio <= kTargetRatio;
  }
  return met ? 0 : 1;
}
