#include "TrackOptions.h"

#include <arpa/inet.h>

#include <cstdlib>
#include <string_view>

namespace veltrim::track {
namespace {

bool wholeNumber(const std::string& text, long low, long high, long& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtol(text.c_str(), &end, 10);
  return *end == '\0' && value >= low && value <= high;
}

// 127.0.0.0/8 only: a stand-in must never be reachable from another machine.
bool isLoopback(const std::string& address) {
  in_addr parsed{};
  return inet_pton(AF_INET, address.c_str(), &parsed) == 1 && (ntohl(parsed.s_addr) >> 24) == 127;
}

}  // namespace

const char* const kTrackUsage =
    "usage: veltrim-track [--port N] [--address 127.x.y.z] [--commands FILE | --reply TEXT]\n"
    "                     [--status CODE] [--log FILE] [--ready-file PATH] [--parent PID]\n";

bool ParseTrackOptions(int argc, char** argv, TrackOptions& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--help" || option == "-h") {
      options.help = true;
      continue;
    }
    if (i + 1 >= argc) {
      error = "missing value for " + std::string(option);
      return false;
    }
    const std::string value = argv[++i];
    long number = 0;
    if (option == "--port") {
      if (!wholeNumber(value, 0, 65535, number)) {
        error = "bad port " + value;
        return false;
      }
      options.port = static_cast<int>(number);
    } else if (option == "--address") {
      if (!isLoopback(value)) {
        error = "the address must be a loopback address (127.x.y.z): " + value;
        return false;
      }
      options.address = value;
    } else if (option == "--commands") {
      options.commandsFile = value;
    } else if (option == "--reply") {
      options.reply = value;
    } else if (option == "--status") {
      if (!wholeNumber(value, 100, 599, number)) {
        error = "bad status " + value;
        return false;
      }
      options.status = static_cast<int>(number);
    } else if (option == "--log") {
      options.logFile = value;
    } else if (option == "--ready-file") {
      options.readyFile = value;
    } else if (option == "--parent") {
      if (!wholeNumber(value, 1, 1L << 30, number)) {
        error = "bad process id " + value;
        return false;
      }
      options.parentPid = number;
    } else {
      error = "unknown option " + std::string(option);
      return false;
    }
  }
  if (options.reply && !options.commandsFile.empty()) {
    error = "--commands and --reply exclude each other";
    return false;
  }
  return true;
}

}  // namespace veltrim::track
