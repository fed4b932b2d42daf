// Ticks of the tracking cycle in-process (the timer bypassed) against the
// simulator stand-in and the tracking stand-in, beside the pieces of a tick in
// its order: the lookup of the host, the probe, the state read, the GET of the
// report and the reply applied. The program fails when, measured side by side,
// the median of five rounds of a tick takes more than 1.3 times its pieces, or
// when the resident memory of a warmed-up run grows by more than 16 kB per
// thousand ticks.
//
// Why 16 kB: the smallest block glibc's heap hands out is 32 bytes, so a tick that
// kept a single allocation would grow the heap by 32 kB per thousand ticks at the
// least; what the pages of a warmed-up run move by without a leak stays below it
// (a few pages over the ten thousand ticks measured). Over a ten-hour flight, 7,200
// ticks, the bound is 115 kB.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "SideBySide.h"
#include "support/fixtures/ConnectedStandIn.h"
#include "support/processes/TrackStandIn.h"
#include "tracking/PingHost.h"
#include "tracking/ServerCommands.h"
#include "tracking/TrackingQuery.h"
#include "tracking/TrackingRequest.h"

namespace veltrim {
namespace {

constexpr int kTicksPerRound = 1000;
constexpr int kWarmUpTicks = 2000;
constexpr int kGrowthRounds = 10;
constexpr double kTickBound = 1.3;
constexpr double kGrowthBoundKb = 16;
constexpr const char* kHost = "127.0.0.1";

struct Stand {
  test::TrackStandIn track{R"([{"code":"1200","value":52.3},{"code":"1201","value":4.9}])"};
  test::ConnectedStandIn sim{test::SimStandInOptions().withSim(8).withScenario("demo.sim")};
  const platform::Platform services = sim.platform.real();
  tracking::ServerCommandTargets targets{
      sim.objects.link, sim.objects.controlsWriter, sim.objects.controlFunctions, sim.status, 8, ".", &sim.logSwitch};
  Stand() {
    sim.objects.aircraft.SimVersion = 8;
    sim.objects.start.DecimalSeparator = ".";
    sim.objects.tracking.SetServer({kHost, static_cast<std::uint16_t>(track.port())});
  }
  // The status double keeps every text it is given: only the last tick's are
  // kept here, so that what grows is the program's and not the double's.
  void forgetStatusTexts() { sim.status.entries.clear(); }
};
Stand* stand = nullptr;

long residentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

bool tick() {
  stand->forgetStatusTexts();
  stand->sim.objects.tracking.tmrTrack_Timer();
  return stand->sim.status.last(2) == "Downloading...";
}

// What a tick does, one piece after the other, in its order.
platform::NameLookup lookUp() { return tracking::ResolveHostAddress(stand->services.nameResolver, kHost); }

bool probe(const platform::NameLookup& host) {
  std::string address;
  return tracking::PingHost({stand->services.icmpProbe, stand->services.messageBoxes}, host, address);
}

void readState() { stand->sim.objects.ReadSimulatorState(false); }

platform::HttpReply get(const platform::NameLookup& host) {
  platform::HttpGetRequest request;
  request.url = stand->track.url() + tracking::BuildTrackingQuery(stand->sim.objects.aircraft, 1, ".");
  request.address = host.address.value_or(0);
  request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
  request.timeouts = tracking::kTrackingTimeouts;
  return stand->services.httpClient.get(request);
}

void apply(const platform::HttpReply& reply) { tracking::ParseServerCommands(reply.body, stand->targets); }

bool pieces() {
  stand->forgetStatusTexts();
  const platform::NameLookup host = lookUp();
  const bool reached = probe(host);
  readState();
  const platform::HttpReply reply = get(host);
  apply(reply);
  return reached && reply.answered;
}

void Tick(benchmark::State& run) {
  for (auto _ : run) {
    if (!tick()) run.SkipWithError(stand->sim.status.last(2).c_str());
  }
}

void TickBesidePieces(benchmark::State& run) { bench::MeasureSideBySide(run, tick, pieces); }

void LookUpAndProbe(benchmark::State& run) {
  for (auto _ : run) {
    if (!probe(lookUp())) run.SkipWithError("no echo");
  }
}

void StateRead(benchmark::State& run) {
  for (auto _ : run) readState();
}

void Get(benchmark::State& run) {
  const platform::NameLookup host = lookUp();
  for (auto _ : run) {
    const platform::HttpReply reply = get(host);
    if (!reply.answered) run.SkipWithError(reply.failure.c_str());
  }
}

// Reading and applying the stand-in's reply: two position writes in one batch.
void ReplyApplied(benchmark::State& run) {
  const platform::HttpReply reply = get(lookUp());
  for (auto _ : run) {
    stand->forgetStatusTexts();
    apply(reply);
  }
}

// One round of a thousand ticks; "growth_kb" is what the resident memory grew by
// over it. The first round warms up first, so that what the first ticks set up
// for good (the libraries' pages, the heap's arenas) is not counted.
void ResidentGrowth(benchmark::State& run) {
  static bool warmedUp = false;
  for (int i = 0; !warmedUp && i < kWarmUpTicks; ++i) tick();
  warmedUp = true;
  const long before = residentKb();
  for (auto _ : run) {
    if (!tick()) run.SkipWithError(stand->sim.status.last(2).c_str());
  }
  run.counters["growth_kb"] = static_cast<double>(residentKb() - before);
}

BENCHMARK(Tick)->Iterations(kTicksPerRound)->Unit(benchmark::kMicrosecond);
BENCHMARK(LookUpAndProbe)->Iterations(kTicksPerRound)->Unit(benchmark::kMicrosecond);
BENCHMARK(StateRead)->Iterations(kTicksPerRound)->Unit(benchmark::kMicrosecond);
BENCHMARK(Get)->Iterations(kTicksPerRound)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReplyApplied)->Iterations(kTicksPerRound)->Unit(benchmark::kMicrosecond);
BENCHMARK(TickBesidePieces)->Iterations(kTicksPerRound)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(ResidentGrowth)->Iterations(kTicksPerRound)->Repetitions(kGrowthRounds)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace veltrim

int main(int argc, char** argv) {
  using namespace veltrim;
  benchmark::Initialize(&argc, argv);
  bool within = true;
  {
    Stand bench;
    stand = &bench;
    bench::RoundKeeper rounds;
    benchmark::RunSpecifiedBenchmarks(&rounds);
    benchmark::Shutdown();
    stand = nullptr;
    within = rounds.Judge("TickBesidePieces", "a tick over its pieces", kTickBound) && within;
    within = rounds.Judge("ResidentGrowth", "resident memory growth per 1,000 ticks", kGrowthBoundKb, "kB", "growth_kb",
                          bench::Statistic::Mean) &&
             within;
  }
  return within ? 0 : 1;
}
