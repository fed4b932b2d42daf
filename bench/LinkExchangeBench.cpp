// The cost of one exchange with the simulator module, against the stand-in, beside
// the floor under it: the bare round trip of a Unix-domain socket pair.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <vector>

#include "simlink/ModuleLink.h"
#include "support/SimStandIn.h"
#include "support/TestPlatform.h"

namespace {

// One request and one reply of the link's frame sizes over a socket pair, the
// other end answered by a child process, as the stand-in answers from its own.
void BM_SocketPairRoundTrip(benchmark::State& state) {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) {
    state.SkipWithError("socketpair failed");
    return;
  }
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    std::array<std::uint8_t, 32> frame{};
    while (read(fds[1], frame.data(), 24) == 24) {
      if (write(fds[1], frame.data(), 12) != 12) break;
    }
    _exit(0);
  }
  close(fds[1]);
  std::array<std::uint8_t, 32> frame{};
  for (auto _ : state) {
    if (write(fds[0], frame.data(), 24) != 24 || read(fds[0], frame.data(), 12) != 12) {
      state.SkipWithError("round trip failed");
      break;
    }
  }
  close(fds[0]);
  waitpid(child, nullptr, 0);
}
BENCHMARK(BM_SocketPairRoundTrip);

void BM_LinkExchange(benchmark::State& state) {
  veltrim::test::SimStandIn sim;
  veltrim::test::TestPlatform platform;
  veltrim::simlink::ModuleLink link(platform.real().ipc, platform.real().clock, platform.real().messageBoxes, nullptr);
  if (!link.ConnectSimulator()) {
    state.SkipWithError("no connection to the stand-in");
    return;
  }
  std::vector<std::uint8_t> destination(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    static_cast<void>(link.IpcQueueRead(0x0264, static_cast<std::int32_t>(destination.size()), destination.data()));
    if (!link.IpcExchange().ok()) {
      state.SkipWithError("exchange failed");
      break;
    }
  }
  benchmark::DoNotOptimize(destination.data());
  link.CloseSimulator();
}
BENCHMARK(BM_LinkExchange)->Arg(4)->Arg(4863);

}  // namespace

BENCHMARK_MAIN();
