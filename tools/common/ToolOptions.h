#pragma once
// The command line of a tool: its own options, each with a value, beside the
// start-up options every tool takes ("--ready-file PATH", "--parent PID",
// "--help"). Standard headers only.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace veltrim::tools {

// Where a tool's options keep what the start-up options give.
struct StartOptionFields {
  std::string& readyFile;
  std::optional<long>& parentPid;
  bool& help;
};

// One of a tool's own options and what reads its value: false, with error set,
// for a bad value.
struct ValueOption {
  std::string_view name;
  std::function<bool(std::string_view value, std::string& error)> read;
};

// What reads an own option whose value is kept as it stands.
std::function<bool(std::string_view value, std::string& error)> KeepText(std::string& field);

// Reads argv from argv[1] up to the first word that is no option (one that does
// not begin with "-"), whose index goes to operand (argc when there is none):
// "--help" and "-h" set help, "--ready-file PATH" and "--parent PID" (a process id
// from 1 to 2^31 - 1) fill their fields, and an own option reads the word after it.
// False with error: "unknown option: X", "missing value after X", "--parent takes
// a process id", or what an own option says of its value.
bool ParseToolOptions(int argc, char** argv, StartOptionFields start, std::span<const ValueOption> own, int& operand,
                      std::string& error);

// The same for a tool that takes no operand: a word that is no option is unknown.
bool ParseToolOptions(int argc, char** argv, StartOptionFields start, std::span<const ValueOption> own,
                      std::string& error);

}  // namespace veltrim::tools
