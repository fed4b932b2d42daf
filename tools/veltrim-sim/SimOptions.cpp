#include "SimOptions.h"

#include <string_view>

#include "Scenario.h"

namespace veltrim::sim {
namespace {

std::optional<std::uint32_t> hex32(std::string_view text) {
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
  const auto value = ParseNumber("0x" + std::string(text));
  if (!value || *value > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<std::uint32_t>(*value);
}

}  // namespace

const char* const kSimUsage =
    "usage: veltrim-sim [--mode fsuipc|wideclient|xpuipc] [--sim N | --sim-word HEX]\n"
    "                   [--module-version HEX] [--scenario FILE] [--journal FILE]\n"
    "                   [--control PATH] [--ready-file PATH] [--parent PID]\n"
    "       veltrim-sim [--control PATH] ctl COMMAND...\n";

bool ParseSimOptions(int argc, char** argv, SimOptions& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "ctl") {
      options.controlCommand.assign(argv + i + 1, argv + argc);
      if (options.controlCommand.empty()) {
        error = "ctl needs a command";
        return false;
      }
      return true;
    }
    if (option == "--help" || option == "-h") {
      options.help = true;
      continue;
    }
    if (i + 1 >= argc) {
      error = "missing value after " + std::string(option);
      return false;
    }
    const std::string_view value = argv[++i];
    if (option == "--mode") {
      if (value == "fsuipc") {
        options.mode = SimMode::Fsuipc;
      } else if (value == "wideclient") {
        options.mode = SimMode::WideClient;
      } else if (value == "xpuipc") {
        options.mode = SimMode::XpUipc;
      } else {
        error = "unknown mode: " + std::string(value);
        return false;
      }
    } else if (option == "--sim") {
      const auto number = ParseNumber(value);
      if (!number || *number > 0xFFFF) {
        error = "--sim takes a number from 0 to 65535";
        return false;
      }
      options.simWord = kSimWordBase | static_cast<std::uint32_t>(*number);
    } else if (option == "--sim-word" || option == "--module-version") {
      const auto number = hex32(value);
      if (!number) {
        error = std::string(option) + " takes a 32-bit hexadecimal number";
        return false;
      }
      (option == "--sim-word" ? options.simWord : options.moduleVersion) = *number;
    } else if (option == "--scenario") {
      options.scenario = value;
    } else if (option == "--control") {
      options.controlPath = value;
    } else if (option == "--journal") {
      options.journalPath = value;
    } else if (option == "--ready-file") {
      options.readyFile = value;
    } else if (option == "--parent") {
      const auto pid = ParseNumber(value);
      if (!pid || *pid == 0 || *pid > 0x7FFFFFFF) {
        error = "--parent takes a process id";
        return false;
      }
      options.parentPid = static_cast<long>(*pid);
    } else {
      error = "unknown option: " + std::string(option);
      return false;
    }
  }
  return true;
}

}  // namespace veltrim::sim
