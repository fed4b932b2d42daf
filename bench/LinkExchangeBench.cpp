// The cost of one exchange with the simulator module, against the stand-in, beside
// the floor under it: the bare round trip of a Unix-domain socket pair with the
// link's frame sizes, answered by a child process as the stand-in answers from
// its own, all three on one processor. An exchange (one read of 4 bytes, and the state read's 4,863) should
// add little to that round trip: the program prints both, and, measured side by
// side, fails when the median of five rounds of an exchange takes more than 1.3
// times the round trip.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "SideBySide.h"
#include "simlink/ModuleLink.h"
#include "support/fixtures/TestPlatform.h"
#include "support/processes/SimStandIn.h"

namespace veltrim {
namespace {

constexpr double kExchangeBound = 1.3;

// The benchmark, the stand-in and the round trip's peer share one processor (the
// two peers inherit it): an exchange and a round trip are then each a switch
// between processes on it. Left to the scheduler, a peer on another processor is
// woken at a cost that depends on where it was put and on what that processor
// was doing, which on a loaded machine set the two apart tenfold, either way,
// from one round to the next.
void shareOneProcessor() {
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu(), &one);
  if (sched_setaffinity(0, sizeof one, &one) != 0) std::perror("sched_setaffinity");
}

// A socket pair whose other end a child process answers: a 24-byte request for a
// 12-byte reply, as long as the pair is open.
class RoundTripPeer {
 public:
  RoundTripPeer() {
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds_) != 0) throw std::runtime_error("socketpair failed");
    child_ = fork();
    if (child_ == 0) {
      close(fds_[0]);
      std::array<std::uint8_t, 32> frame{};
      while (read(fds_[1], frame.data(), 24) == 24) {
        if (write(fds_[1], frame.data(), 12) != 12) break;
      }
      _exit(0);
    }
    close(fds_[1]);
  }
  ~RoundTripPeer() {
    close(fds_[0]);
    waitpid(child_, nullptr, 0);
  }
  RoundTripPeer(const RoundTripPeer&) = delete;
  RoundTripPeer& operator=(const RoundTripPeer&) = delete;

  bool roundTrip() { return write(fds_[0], frame_.data(), 24) == 24 && read(fds_[0], frame_.data(), 12) == 12; }

 private:
  int fds_[2] = {-1, -1};
  pid_t child_ = -1;
  std::array<std::uint8_t, 32> frame_{};
};

// The link to the stand-in, connected, made by main.
struct ConnectedLink {
  test::SimStandIn sim;
  test::TestPlatform platform;
  simlink::ModuleLink link{platform.real().ipc, platform.real().clock, platform.real().messageBoxes, nullptr};
};
ConnectedLink* connected = nullptr;

bool exchange(std::vector<std::uint8_t>& destination) {
  static_cast<void>(
      connected->link.IpcQueueRead(0x0264, static_cast<std::int32_t>(destination.size()), destination.data()));
  const bool ok = connected->link.IpcExchange().ok();
  benchmark::DoNotOptimize(destination.data());
  return ok;
}

void SocketPairRoundTrip(benchmark::State& run) {
  RoundTripPeer peer;
  for (auto _ : run) {
    if (!peer.roundTrip()) {
      run.SkipWithError("round trip failed");
      break;
    }
  }
}

void LinkExchange(benchmark::State& run) {
  std::vector<std::uint8_t> destination(static_cast<std::size_t>(run.range(0)));
  for (auto _ : run) {
    if (!exchange(destination)) {
      run.SkipWithError("exchange failed");
      break;
    }
  }
}

// The verdict's measure.
void ExchangeBesideRoundTrip(benchmark::State& run) {
  RoundTripPeer peer;
  std::vector<std::uint8_t> destination(static_cast<std::size_t>(run.range(0)));
  bench::MeasureSideBySide(
      run, [&] { return exchange(destination); }, [&] { return peer.roundTrip(); });
}

BENCHMARK(SocketPairRoundTrip);
BENCHMARK(LinkExchange)->Arg(4)->Arg(4863);
BENCHMARK(ExchangeBesideRoundTrip)->Arg(4)->Arg(4863)->MinTime(1.0)->Repetitions(5);

}  // namespace
}  // namespace veltrim

int main(int argc, char** argv) {
  using namespace veltrim;
  benchmark::Initialize(&argc, argv);
  shareOneProcessor();
  ConnectedLink link;
  connected = &link;
  if (!link.link.ConnectSimulator()) {
    std::fprintf(stderr, "no connection to the stand-in\n");
    return 2;
  }
  bench::RoundKeeper rounds;
  benchmark::RunSpecifiedBenchmarks(&rounds);
  benchmark::Shutdown();
  link.link.CloseSimulator();
  const bool small =
      rounds.Judge("ExchangeBesideRoundTrip/4", "an exchange of 4 bytes over the bare round trip", kExchangeBound);
  const bool large = rounds.Judge("ExchangeBesideRoundTrip/4863", "an exchange of 4,863 bytes over the bare round trip",
                                  kExchangeBound);
  connected = nullptr;
  return small && large ? 0 : 1;
}
