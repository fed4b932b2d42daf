/*
 * Parses veltrim-sim's command line. Each value option of its own is bound to a lambda that checks
 * the value and stores it into SimOptions, ParseToolOptions handles the shared ready-file, parent
 * and help options, and an optional "ctl" operand takes every remaining word as one control
 * command. Options that are not given keep their unset values.
 */
#include "SimOptions.h"

#include <string_view>

#include "Scenario.h"
#include "ToolOptions.h"

namespace veltrim::sim {
namespace {

std::optional<std::uint32_t> hex32(std::string_view text) {
  // The number is always hexadecimal with an optional prefix: "1A" and "0x1A" both give 26. A bare
  // "0x" becomes "0x0x" and fails.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
  const auto value = ParseNumber("0x" + std::string(text));
  // Values above 32 bits are refused.
  if (!value || *value > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<std::uint32_t>(*value);
}

std::optional<SimMode> modeNamed(std::string_view name) {
  // Only these exact lower-case names are accepted.
  if (name == "fsuipc") return SimMode::Fsuipc;
  if (name == "wideclient") return SimMode::WideClient;
  if (name == "xpuipc") return SimMode::XpUipc;
  return std::nullopt;
}

auto modeField(SimMode& field) {
  // The lambdas hold a reference to the field, so they are used only while options lives, inside
  // ParseSimOptions.
  return [&field](std::string_view value, std::string& problem) {
    const auto mode = modeNamed(value);
    if (!mode) {
      problem = "unknown mode: " + std::string(value);
      return false;
    }
    field = *mode;
    return true;
  };
}

// "--sim N": the simulator's number in the sim word.
auto simNumberField(std::optional<std::uint32_t>& simWord) {
  // The number fills the low 16 bits, e.g. "--sim 8" gives 0xFADE0008; "--sim-word" stores into
  // the same field.
  return [&simWord](std::string_view value, std::string& problem) {
    const auto number = ParseNumber(value);
    if (!number || *number > 0xFFFF) {
      problem = "--sim takes a number from 0 to 65535";
      return false;
    }
    simWord = kSimWordBase | static_cast<std::uint32_t>(*number);
    return true;
  };
}

// "--windows alone|beside": whether a live window of its class stops the start.
auto windowsField(bool& beside) {
  return [&beside](std::string_view value, std::string& problem) {
    if (value != "alone" && value != "beside") {
      problem = "--windows takes alone or beside";
      return false;
    }
    // Only "alone" and "beside" are accepted; beside sets the flag.
    beside = value == "beside";
    return true;
  };
}

auto hex32Field(std::string_view option, std::optional<std::uint32_t>& field) {
  // The option name is kept by value for the error message.
  return [option, &field](std::string_view value, std::string& problem) {
    const auto number = hex32(value);
    if (!number) {
      problem = std::string(option) + " takes a 32-bit hexadecimal number";
      return false;
    }
    field = *number;
    return true;
  };
}

}  // namespace

const char* const kSimUsage =
    "usage: veltrim-sim [--mode fsuipc|wideclient|xpuipc] [--sim N | --sim-word HEX]\n"
    "                   [--module-version HEX] [--scenario FILE] [--journal FILE]\n"
    "                   [--windows alone|beside] [--control PATH] [--ready-file PATH]\n"
    "                   [--parent PID]\n"
    "       veltrim-sim [--control PATH] ctl COMMAND...\n";

bool ParseSimOptions(int argc, char** argv, SimOptions& options, std::string& error) {
  const tools::ValueOption own[] = {
      {"--mode", modeField(options.mode)},
      {"--sim", simNumberField(options.simWord)},
      {"--sim-word", hex32Field("--sim-word", options.simWord)},
      {"--module-version", hex32Field("--module-version", options.moduleVersion)},
      {"--scenario", tools::KeepText(options.scenario)},
      {"--control", tools::KeepText(options.controlPath)},
      {"--journal", tools::KeepText(options.journalPath)},
      {"--windows", windowsField(options.windowsBeside)},
  };
  // An operand left at argc means that no word follows the options.
  int operand = argc;
  if (!tools::ParseToolOptions(argc, argv, {options.readyFile, options.parentPid, options.help}, own, operand, error)) {
    return false;
  }
  if (operand == argc) return true;
  // "ctl" is the only operand accepted.
  if (std::string_view(argv[operand]) != "ctl") {
    error = "unknown option: " + std::string(argv[operand]);
    return false;
  }
  // Every word after "ctl" is kept, e.g. "ctl get 0x100 4" gives get, 0x100, 4.
  options.controlCommand.assign(argv + operand + 1, argv + argc);
  if (options.controlCommand.empty()) {
    error = "ctl needs a command";
    return false;
  }
  return true;
}

}  // namespace veltrim::sim
