// One full state read (bulk read exchange plus decode) against the simulator
// stand-in, beside the bare exchange of the same 4,863-byte request block and the
// decoding alone. The program prints what it measured (medians of five runs) and
// fails when the decoding takes 10 % of the exchange or more, or when the full
// state read takes 1.05 times its bare exchange or more: what the read does
// besides the exchange (its buffers, the decoding) must stay small beside it.
// That ratio is measured with the two side by side in one benchmark, as the
// separate runs drift apart with the load of the machine.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "simlink/ModuleLink.h"
#include "state/AircraftState.h"
#include "state/BulkStateReads.h"
#include "state/PollFS.h"
#include "support/fixtures/TestPlatform.h"
#include "support/processes/SimStandIn.h"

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

// The full state read against the bare exchange of the same requests.
constexpr double kFullReadTarget = 1.05;

// What the benchmarks read through, made by main once the stand-in serves.
struct StateReader {
  test::TestPlatform platform;
  simlink::ModuleLink link{platform.real().ipc, platform.real().clock, platform.real().messageBoxes, nullptr};
  state::AircraftState aircraft;
  state::BulkReadBuffers buffers;
};
StateReader* reader = nullptr;

// The same requests into buffers of their own, and nothing else.
class BareRequests {
 public:
  BareRequests() {
    for (const Request& request : kStateReadRequests) destinations_.emplace_back(request.size + 1);
  }
  bool exchange(simlink::ModuleLink& link) {
    for (std::size_t i = 0; i < kStateReadRequests.size(); ++i) {
      static_cast<void>(
          link.IpcQueueRead(kStateReadRequests[i].offset, kStateReadRequests[i].size, &destinations_[i][1]));
    }
    const bool ok = link.IpcExchange().ok();
    benchmark::DoNotOptimize(destinations_.data());
    return ok;
  }

 private:
  std::vector<std::vector<std::uint8_t>> destinations_;
};

void fullRead() {
  state::ReadSimulatorState(reader->link, reader->buffers, reader->aircraft);
  benchmark::DoNotOptimize(reader->aircraft.AutopilotValues.data());
}

void BareExchange(benchmark::State& run) {
  BareRequests bare;
  for (auto _ : run) {
    if (!bare.exchange(reader->link)) run.SkipWithError("exchange failed");
  }
}

void FullStateRead(benchmark::State& run) {
  for (auto _ : run) fullRead();
}

// The verdict's measure: a full read and a bare exchange side by side in every
// iteration (taking turns at going first), so that both see the same load of the
// machine and the same stand-in; "ratio" is the full reads' time over the bare
// exchanges'.
void FullReadBesideExchange(benchmark::State& run) {
  using Clock = std::chrono::steady_clock;
  BareRequests bare;
  Clock::duration fullTime{};
  Clock::duration bareTime{};
  bool fullFirst = false;
  for (auto _ : run) {
    fullFirst = !fullFirst;
    for (int turn = 0; turn < 2; ++turn) {
      const auto start = Clock::now();
      const bool full = (turn == 0) == fullFirst;
      if (full) {
        fullRead();
      } else if (!bare.exchange(reader->link)) {
        run.SkipWithError("exchange failed");
      }
      (full ? fullTime : bareTime) += Clock::now() - start;
    }
  }
  if (bareTime.count() > 0) {
    run.counters["ratio"] = std::chrono::duration<double>(fullTime) / std::chrono::duration<double>(bareTime);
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
BENCHMARK(FullReadBesideExchange)->MinTime(2.0)->Repetitions(5)->ReportAggregatesOnly(true);

// Keeps the median real time of every run for the verdict.
class MedianKeeper : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.aggregate_name != "median") continue;
      medians[run.run_name.function_name] = run.GetAdjustedRealTime();
      if (const auto ratio = run.counters.find("ratio"); ratio != run.counters.end()) fullReadRatio = ratio->second;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> medians;
  std::optional<double> fullReadRatio;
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
  if (exchange == end || full == end || decode == end || !reporter.fullReadRatio) return 0;  // filtered out
  const double share = decode->second / exchange->second * 100;
  const double ratio = *reporter.fullReadRatio;
  std::printf("exchange %.0f ns, full state read %.0f ns, decoding %.0f ns\n", exchange->second, full->second,
              decode->second);
  std::printf("decoding adds %.1f %% to the exchange (target: below 10 %%)\n", share);
  std::printf("side by side, the full state read takes %.3f times its bare exchange (target: below %.2f)\n", ratio,
              kFullReadTarget);
  return share < 10 && ratio < kFullReadTarget ? 0 : 1;
}
