// veltrim-wine-client: the Win32 client of the module that the Wine tests run.
// The command line is a script, one step after another:
//   --class NAME      find this window class (first; default "UIPCMAIN", else "FS98MAIN")
//   read OFFSET SIZE  queue a read          write OFFSET HEX  queue a write ("FF7F")
//   raw HEX           the block as it is, without an end mark
//   atom N            the next sends carry wParam N instead of the link's atom
//   tries N           sends per exchange (default 10)
//   sleep MS          a pause (another program acts meanwhile)
//   send              one exchange
// It prints "open RESULT CLASS MAPPING", then for each exchange
// "send RESULT REPLY SENDS ERROR MILLISECONDS" and a line "read HEX" for each read,
// and "queue full" for a record that does not fit. Numbers are decimal or 0x hex.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/win/ModuleClient.h"

namespace {

using veltrim::test::ModuleClient;

std::optional<unsigned long> number(const char* text) {
  char* end = nullptr;
  const unsigned long value = std::strtoul(text, &end, 0);
  if (end == text || *end != '\0') return std::nullopt;
  return value;
}

std::optional<std::vector<std::uint8_t>> bytes(const std::string& hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::vector<std::uint8_t> result;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const auto value = number(("0x" + hex.substr(i, 2)).c_str());
    if (!value) return std::nullopt;
    result.push_back(static_cast<std::uint8_t>(*value));
  }
  return result;
}

std::string hexText(const std::vector<std::uint8_t>& data) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (const std::uint8_t byte : data) {
    text += kHex[byte >> 4];
    text += kHex[byte & 15];
  }
  return text;
}

int usage(const std::string& problem) {
  std::fprintf(stderr, "veltrim-wine-client: %s\n", problem.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  std::string windowClass;
  if (argc > 2 && std::string(argv[1]) == "--class") {
    windowClass = argv[2];
    first = 3;
  }
  ModuleClient client;
  const int opened = client.open(windowClass);
  std::printf("open %d %s %s\n", opened, client.windowClass().c_str(), client.mappingName().c_str());
  std::fflush(stdout);
  if (opened != 0) return 1;
  int tries = 10;
  std::optional<std::uint16_t> atom;
  for (int i = first; i < argc; ++i) {
    const std::string step = argv[i];
    const auto needs = [&](int count) { return i + count < argc; };
    if (step == "read" && needs(2)) {
      const auto offset = number(argv[++i]);
      const auto size = number(argv[++i]);
      if (!offset || !size) return usage("read OFFSET SIZE");
      if (!client.queueRead(static_cast<std::uint32_t>(*offset), static_cast<std::uint32_t>(*size))) {
        std::printf("queue full\n");
      }
    } else if (step == "write" && needs(2)) {
      const auto offset = number(argv[++i]);
      const auto data = bytes(argv[++i]);
      if (!offset || !data) return usage("write OFFSET HEX");
      if (!client.queueWrite(static_cast<std::uint32_t>(*offset), *data)) std::printf("queue full\n");
    } else if (step == "raw" && needs(1)) {
      const auto data = bytes(argv[++i]);
      if (!data) return usage("raw HEX");
      client.putRaw(*data);
    } else if (step == "atom" && needs(1)) {
      const auto value = number(argv[++i]);
      if (!value || *value > 0xFFFF) return usage("atom N");
      atom = static_cast<std::uint16_t>(*value);
    } else if (step == "tries" && needs(1)) {
      const auto value = number(argv[++i]);
      if (!value || *value == 0 || *value > 100) return usage("tries N");
      tries = static_cast<int>(*value);
    } else if (step == "sleep" && needs(1)) {
      const auto value = number(argv[++i]);
      if (!value || *value > 60000) return usage("sleep MS");
      Sleep(static_cast<DWORD>(*value));
    } else if (step == "send") {
      const DWORD start = GetTickCount();
      const ModuleClient::Exchange exchange = client.exchange(tries, 2000, atom);
      std::printf("send %d %llu %d %u %u\n", exchange.result, static_cast<unsigned long long>(exchange.reply),
                  exchange.sends, exchange.lastError, static_cast<unsigned>(GetTickCount() - start));
      for (const auto& read : client.reads()) std::printf("read %s\n", read.empty() ? "-" : hexText(read).c_str());
    } else {
      return usage("unknown step: " + step);
    }
    std::fflush(stdout);
  }
  return 0;
}
