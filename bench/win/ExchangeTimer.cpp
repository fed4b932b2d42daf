// veltrim-exchange-timer: the floor under the relay's benchmark. A Win32 client of
// the module (the Wine tests' own) makes the same exchange as the benchmark makes
// through the relay, one read of SIZE bytes at 0x0264 per exchange, directly by
// window message, COUNT times after a warm-up, and prints the time of one:
//   veltrim-exchange-timer SIZE COUNT   ->   "exchange SIZE NANOSECONDS"
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "support/win/ModuleClient.h"

namespace {

constexpr int kWarmUp = 50;

bool exchangeOnce(veltrim::test::ModuleClient& client, std::uint32_t size) {
  return client.queueRead(0x0264, size) && client.exchange(1).result == 0 && client.reads().size() == 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: veltrim-exchange-timer SIZE COUNT\n");
    return 2;
  }
  const auto size = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 0));
  const long count = std::strtol(argv[2], nullptr, 0);
  veltrim::test::ModuleClient client;
  if (const int opened = client.open(); opened != 0) {
    std::fprintf(stderr, "veltrim-exchange-timer: no link to the module (result %d)\n", opened);
    return 1;
  }
  for (int i = 0; i < kWarmUp; ++i) {
    if (!exchangeOnce(client, size)) return 1;
  }
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < count; ++i) {
    if (!exchangeOnce(client, size)) {
      std::fprintf(stderr, "veltrim-exchange-timer: exchange %ld failed\n", i);
      return 1;
    }
  }
  const auto elapsed = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  std::printf("exchange %u %.0f\n", static_cast<unsigned>(size), elapsed / static_cast<double>(count));
  return 0;
}
