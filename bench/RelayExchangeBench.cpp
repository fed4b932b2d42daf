// One exchange of the program's link through the relay's two halves (veltrim-relay
// natively, veltrim-relay-win.exe under Wine) to the module's Windows build
// (veltrim-sim-win), beside the same exchange made directly by a Win32 client of
// that module in the same Wine session (veltrim-exchange-timer): one read of 4
// bytes, and one of 4,863 bytes. The rounds of the four take turns in a random
// order, so that the load of the machine falls on all alike; the program prints
// the minimum, median and maximum of each and fails when the median through the
// relay takes more than 1.15 times the direct one.
//
// Beside them: the relay's own work per exchange, in this process (the block's
// checks and copies on both halves and the channel's frames both ways, without
// the hop and the module); and the processor time both halves take while nothing
// is asked, over 30 s, from /proc (at most 0.2 % of a core together; the Wine
// server of the session, which also serves the module, is shown beside them).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "RelayBlock.h"
#include "RelayChannel.h"
#include "simlink/ModuleLink.h"
#include "support/fixtures/TempFolder.h"
#include "support/fixtures/TestPlatform.h"
#include "support/processes/RelayProcess.h"
#include "support/processes/SimStandIn.h"
#include "support/processes/WineSession.h"

namespace veltrim {
namespace {

namespace channel = relay::channel;

constexpr int kExchanges = 400;  // per round, after a warm-up
constexpr int kWarmUp = 50;
constexpr int kRounds = 11;
constexpr double kTargetRatio = 1.15;
constexpr auto kIdleSpan = std::chrono::seconds(30);
constexpr double kIdleTarget = 0.2;  // per cent of one core, both halves together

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

// The request block of a read of size bytes at 0x0264, as the link queues it.
std::vector<std::uint8_t> readBlock(std::size_t size) {
  std::vector<std::uint8_t> block(0x8000);
  simlink::StoreLong(block.data(), 1);
  simlink::StoreLong(block.data() + 4, 0x0264);
  simlink::StoreLong(block.data() + 8, static_cast<std::uint32_t>(size));
  simlink::StoreLong(block.data() + 12, 1);
  simlink::StoreLong(block.data() + 16 + size, 0);
  return block;
}

// What the halves do per exchange besides waiting: the native half checks and
// copies the program's block and frames it; the Windows half reads the frame,
// copies the block into its mapping and frames the mapping's bytes back; the
// native half reads that frame, checks the answer and copies the reads out.
void RelayOwnWork(benchmark::State& state) {
  std::vector<std::uint8_t> program = readBlock(static_cast<std::size_t>(state.range(0)));
  std::array<std::uint8_t, channel::kBlockLimit> staging{};
  std::vector<std::uint8_t> mapping(0x8000);
  relay::BlockLayout layout;
  for (auto _ : state) {
    if (!relay::CopyRequestBlock(program, staging, layout)) {
      state.SkipWithError("block refused");
      return;
    }
    const std::span<const std::uint8_t> sent(staging.data(), layout.blockBytes());
    const std::vector<std::uint8_t> request = channel::EncodeExchange(0x10020, sent);
    channel::FrameReader windowsSide;
    windowsSide.append(request.data(), request.size());
    channel::Frame frame;
    windowsSide.next(frame);
    const auto decoded = channel::DecodeWindowRequest(frame);
    std::memcpy(mapping.data(), decoded->block.data(), decoded->block.size());
    const std::vector<std::uint8_t> answer =
        channel::EncodeResult({true, 1, 0}, std::span(mapping).first(decoded->block.size()));
    channel::FrameReader nativeSide;
    nativeSide.append(answer.data(), answer.size());
    nativeSide.next(frame);
    std::span<const std::uint8_t> returned;
    channel::DecodeResult(frame, returned);
    std::memcpy(staging.data(), returned.data(), returned.size());
    if (!relay::CopyReadResults(std::span(staging).first(layout.blockBytes()), layout, program)) {
      state.SkipWithError("answer refused");
      return;
    }
    benchmark::DoNotOptimize(program.data());
  }
}

double minimum(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }
double maximum(const std::vector<double>& values) { return *std::max_element(values.begin(), values.end()); }

// Both sizes, one timed exchange a round, reported as the rounds' figures.
void InRounds(benchmark::internal::Benchmark* exchange) {
  exchange->Arg(4)
      ->Arg(4863)
      ->Iterations(1)
      ->Repetitions(kRounds)
      ->UseManualTime()
      ->ComputeStatistics("min", minimum)
      ->ComputeStatistics("max", maximum)
      ->ReportAggregatesOnly(true)
      ->Unit(benchmark::kMicrosecond);
}

BENCHMARK(ThroughTheRelay)->Apply(InRounds);
BENCHMARK(Direct)->Apply(InRounds);
BENCHMARK(RelayOwnWork)->Arg(4)->Arg(4863)->Unit(benchmark::kMicrosecond);

// Keeps the aggregates of every benchmark for the verdict, by name and size.
class AggregateKeeper : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const std::string key = run.run_name.function_name + "/" + run.run_name.args;
      if (!run.aggregate_name.empty()) {
        figures[key][run.aggregate_name] = run.GetAdjustedRealTime();
      } else if (run.run_name.function_name == "RelayOwnWork") {
        figures[key]["time"] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, std::map<std::string, double>> figures;
};

// Processor time (user and system) of a process so far, in clock ticks.
long long processorTicks(pid_t pid) {
  const std::string text = test::TempFolder::read("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t end = text.rfind(')');  // the name may hold blanks
  if (end == std::string::npos) return -1;
  std::istringstream fields(text.substr(end + 2));
  std::string field;
  long long utime = 0;
  long long stime = 0;
  for (int index = 3; fields >> field; ++index) {
    if (index == 14) utime = std::stoll(field);
    if (index == 15) {
      stime = std::stoll(field);
      break;
    }
  }
  return utime + stime;
}

// The Wine server of the session's prefix, or -1.
pid_t wineServerOf(const std::string& prefix) {
  DIR* processes = opendir("/proc");
  pid_t found = -1;
  for (dirent* entry; processes != nullptr && found < 0 && (entry = readdir(processes)) != nullptr;) {
    const std::string pid = entry->d_name;
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream name("/proc/" + pid + "/comm");
    std::string comm;
    if (!(name >> comm) || !comm.starts_with("wineserver")) continue;
    const std::string variables = test::TempFolder::read("/proc/" + pid + "/environ");
    if (variables.find("WINEPREFIX=" + prefix + '\0') != std::string::npos) found = std::stoi(pid);
  }
  if (processes != nullptr) closedir(processes);
  return found;
}

// Per cent of one core that each process took over the span.
std::vector<double> idleShares(const std::vector<pid_t>& pids) {
  std::vector<long long> before;
  for (const pid_t pid : pids) before.push_back(processorTicks(pid));
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(kIdleSpan);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::vector<double> shares;
  for (std::size_t i = 0; i < pids.size(); ++i) {
    const long long spent = processorTicks(pids[i]) - before[i];
    shares.push_back(before[i] < 0 ? -1 : 100.0 * static_cast<double>(spent) / sysconf(_SC_CLK_TCK) / seconds);
  }
  return shares;
}

}  // namespace
}  // namespace veltrim

int main(int argc, char** argv) {
  using namespace veltrim;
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

  AggregateKeeper reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  module = nullptr;

  bool met = true;
  for (const char* size : {"4", "4863"}) {
    const auto relay = reporter.figures.find(std::string("ThroughTheRelay/") + size);
    const auto direct = reporter.figures.find(std::string("Direct/") + size);
    if (relay == reporter.figures.end() || direct == reporter.figures.end()) continue;  // filtered out
    auto& through = relay->second;
    auto& alone = direct->second;
    const double ratio = through["median"] / alone["median"];
    std::printf(
        "%s bytes, %d rounds: through the relay %.1f / %.1f / %.1f us, directly %.1f / %.1f / %.1f us "
        "(min / median / max); the relay adds %.1f us: ratio %.3f (target: at most %.2f)\n",
        size, kRounds, through["min"], through["median"], through["max"], alone["min"], alone["median"], alone["max"],
        through["median"] - alone["median"], ratio, kTargetRatio);
    met = met && ratio <= kTargetRatio;
    const auto own = reporter.figures.find(std::string("RelayOwnWork/") + size);
    if (own != reporter.figures.end()) {
      std::printf("%s bytes: the relay's own work per exchange (both halves, without the hop) %.2f us\n", size,
                  own->second["time"]);
    }
  }

  const pid_t server = wineServerOf(relayed.wine.prefix());
  const std::vector<double> shares = idleShares({relayed.relay.pid(), relayed.relay.windows().pid(), server});
  const double halves = shares[0] + shares[1];
  std::printf(
      "idle over %lld s: veltrim-relay %.3f %%, veltrim-relay-win.exe %.3f %%, together %.3f %% of a core "
      "(target: at most %.1f %%); the session's wineserver %.3f %%\n",
      static_cast<long long>(kIdleSpan.count()), shares[0], shares[1], halves, kIdleTarget, shares[2]);
  met = met && halves <= kIdleTarget;
  return met ? 0 : 1;
}
