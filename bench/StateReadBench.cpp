// One full state read (bulk read exchange plus decode) against the simulator
// stand-in, beside the bare exchange of the same 4,863-byte request block and the
// decoding alone. The decoding should add less than 10 % to the exchange: the
// program prints what it measured (medians of five runs) and fails when the
// decoding takes 10 % of the exchange or more. The full read minus the bare
// exchange is printed too, but it drifts with the load of the machine.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "simlink/ModuleLink.h"
#include "state/AircraftState.h"
#include "state/BulkStateReads.h"
#include "state/PollFS.h"
#include "support/SimStandIn.h"

namespace veltrim {
namespace {

struct Request {
  std::int32_t offset;
  std::int32_t size;
};
constexpr std::array<Request, 11> kStateReadRequests{{{0x0264, 4352},
                                                      {0x07CC, 4},
                                                      {0x2EB0, 8},
                                                      {0x2EC0, 8},
                                                      {0x2EE0, 4},
                                                      {0x281C, 4},
                                                      {0x2E80, 4},
                                                      {0x2E88, 4},
                                                      {0x3BFA, 2},
                                                      {0x3100, 37},
                                                      {0x3C00, 256}}};

// What the benchmarks read through, made by main once the stand-in serves.
struct StateReader {
  simlink::ModuleLink link{nullptr};
  state::AircraftState aircraft;
  state::BulkReadBuffers buffers;
};
StateReader* reader = nullptr;

void BareExchange(benchmark::State& run) {
  simlink::ModuleLink& link = reader->link;
  std::vector<std::vector<std::uint8_t>> destinations;
  for (const Request& request : kStateReadRequests) destinations.emplace_back(request.size + 1);
  for (auto _ : run) {
    std::int32_t result = 0;
    bool ok = false;
    for (std::size_t i = 0; i < kStateReadRequests.size(); ++i) {
      link.IpcQueueRead(kStateReadRequests[i].offset, kStateReadRequests[i].size, &destinations[i][1], result, ok);
    }
    link.IpcExchange(result, ok);
    if (!ok) run.SkipWithError("exchange failed");
    benchmark::DoNotOptimize(destinations.data());
  }
}

void FullStateRead(benchmark::State& run) {
  for (auto _ : run) {
    state::ReadSimulatorState(reader->link, reader->buffers, reader->aircraft);
    benchmark::DoNotOptimize(reader->aircraft.AutopilotValues.data());
  }
}

void DecodeOnly(benchmark::State& run) {
  state::PeekAll(reader->link, reader->buffers);
  const state::FsSnapshot snapshot(reader->link.SharedReadBuffer, reader->buffers);
  for (auto _ : run) {
    state::DecodeFsSnapshot(snapshot, reader->aircraft, reader->link.Factor_APHeading());
    benchmark::DoNotOptimize(reader->aircraft.AutopilotValues.data());
  }
}

BENCHMARK(BareExchange)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(FullStateRead)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(DecodeOnly)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);

// Keeps the median real time of every run for the verdict.
class MedianKeeper : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.aggregate_name == "median") medians[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> medians;
};

}  // namespace
}  // namespace veltrim

int main(int argc, char** argv) {
  using namespace veltrim;
  benchmark::Initialize(&argc, argv);
  test::SimStandInOptions options;
  options.scenario = "fsuipc-in-flight.sim";
  test::SimStandIn sim(options);
  StateReader connected;
  reader = &connected;
  if (!connected.link.ConnectSimulator()) return 2;
  connected.aircraft.SimVersion = static_cast<std::int16_t>(connected.link.FSUIPC_FS_Version);

  MedianKeeper reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const auto exchange = reporter.medians.find("BareExchange");
  const auto full = reporter.medians.find("FullStateRead");
  const auto decode = reporter.medians.find("DecodeOnly");
  const auto end = reporter.medians.end();
  if (exchange == end || full == end || decode == end) return 0;  // filtered out
  const double share = decode->second / exchange->second * 100;
  const double difference = (full->second - exchange->second) / exchange->second * 100;
  std::printf("exchange %.0f ns, full state read %.0f ns, decoding %.0f ns\n", exchange->second, full->second,
              decode->second);
  std::printf("decoding adds %.1f %% to the exchange (target: below 10 %%); full read minus exchange: %.1f %%\n", share,
              difference);
  return share < 10 ? 0 : 1;
}
