#include "TrackOptions.h"

#include <arpa/inet.h>

#include <cstdlib>
#include <string_view>

#include "ToolOptions.h"

namespace veltrim::track {
namespace {

// Passes only when strtol uses up the whole text in base 10 and the value lies from low to high:
// "80x" fails, and so does an overflow, whose clamped value lies outside the range.
bool wholeNumber(const std::string& text, long low, long high, long& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtol(text.c_str(), &end, 10);
  return *end == '\0' && value >= low && value <= high;
}

// An option that takes a whole number from low to high; a bad one is "<refusal><value>".
auto wholeNumberField(std::string_view refusal, long low, long high, int& field) {
  // The handler holds field by reference, so the options object must outlive it; here both live
  // through ParseTrackOptions.
  return [refusal, low, high, &field](std::string_view value, std::string& problem) {
    long number = 0;
    if (!wholeNumber(std::string(value), low, high, number)) {
      problem = std::string(refusal) + std::string(value);
      return false;
    }
    field = static_cast<int>(number);
    return true;
  };
}

// 127.0.0.0/8 only: a stand-in must never be reachable from another machine.
bool isLoopback(const std::string& address) {
  in_addr parsed{};
  return inet_pton(AF_INET, address.c_str(), &parsed) == 1 && (ntohl(parsed.s_addr) >> 24) == 127;
}

auto loopbackAddressField(std::string& field) {
  return [&field](std::string_view value, std::string& problem) {
    if (!isLoopback(std::string(value))) {
      problem = "the address must be a loopback address (127.x.y.z): " + std::string(value);
      return false;
    }
    field = value;
    return true;
  };
}

}  // namespace

const char* const kTrackUsage =
    "usage: veltrim-track [--port N] [--address 127.x.y.z] [--commands FILE | --reply TEXT]\n"
    "                     [--status CODE] [--log FILE] [--ready-file PATH] [--parent PID]\n";

bool ParseTrackOptions(int argc, char** argv, TrackOptions& options, std::string& error) {
  const tools::ValueOption own[] = {
      {"--port", wholeNumberField("bad port ", 0, 65535, options.port)},
      {"--address", loopbackAddressField(options.address)},
      {"--commands", tools::KeepText(options.commandsFile)},
      {"--reply",
       [&options](std::string_view value, std::string&) {
         // Any text is taken, even an empty one; a reply being set at all, not its content, is
         // what clashes with --commands below.
         options.reply = value;
         return true;
       }},
      {"--status", wholeNumberField("bad status ", 100, 599, options.status)},
      {"--log", tools::KeepText(options.logFile)},
  };
  if (!tools::ParseToolOptions(argc, argv, {options.readyFile, options.parentPid, options.help}, own, error)) {
    return false;
  }
  if (options.reply && !options.commandsFile.empty()) {
    error = "--commands and --reply exclude each other";
    return false;
  }
  return true;
}

}  // namespace veltrim::track
