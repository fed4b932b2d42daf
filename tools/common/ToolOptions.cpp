/*
 * Parses a tool's command line in one pass. Each word starting with "-" is --help or -h, a
 * start-up option or one of the tool's own ValueOptions, and the first other word ends the parse.
 * readValueOption takes an option and its value, writing start-up values through the references in
 * StartOptionFields. The shorter ParseToolOptions wraps the longer one and refuses any operand.
 */
#include "ToolOptions.h"

#include <algorithm>
#include <charconv>

namespace veltrim::tools {
namespace {

// The highest positive 32-bit value, 2^31 - 1, which is what "--parent" accepts at most.
constexpr long kHighestProcessId = 0x7FFFFFFF;

std::optional<long> processId(std::string_view text) {
  long pid = 0;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), pid);
  // Trailing text fails, so "12x" stops before its end and is refused. Zero and negative numbers
  // are refused, as is a number too large for long.
  if (failure != std::errc() || end != text.data() + text.size() || pid <= 0 || pid > kHighestProcessId) {
    return std::nullopt;
  }
  return pid;
}

// A lone "-" counts as an option too, so it ends up reported as unknown.
bool isOption(std::string_view word) { return word.starts_with('-'); }

// The option at argv[i] that takes a value: ready file, parent or an own option.
// Moves i onto its value.
bool readValueOption(int argc, char** argv, int& i, StartOptionFields start, std::span<const ValueOption> own,
                     std::string& error) {
  const std::string_view option = argv[i];
  const auto ownOption =
      std::find_if(own.begin(), own.end(), [option](const ValueOption& candidate) { return candidate.name == option; });
  // A name is checked for being known before its value is looked for, so an unknown last word
  // reports "unknown option", not a missing value.
  if (option != "--ready-file" && option != "--parent" && ownOption == own.end()) {
    error = "unknown option: " + std::string(option);
    return false;
  }
  if (i + 1 >= argc) {
    error = "missing value after " + std::string(option);
    return false;
  }
  // The value is taken as it stands even if it starts with "-": "--ready-file --help" keeps
  // "--help" as the path.
  const std::string_view value = argv[++i];
  // Own options are matched before the start-up ones, so an own option with the same name would
  // take its place.
  if (ownOption != own.end()) return ownOption->read(value, error);
  if (option == "--ready-file") {
    start.readyFile = value;
    return true;
  }
  const std::optional<long> pid = processId(value);
  if (!pid) {
    error = "--parent takes a process id";
    return false;
  }
  start.parentPid = pid;
  return true;
}

}  // namespace

std::function<bool(std::string_view value, std::string& error)> KeepText(std::string& field) {
  // Never fails, and leaves error untouched; the field must outlive the returned function.
  return [&field](std::string_view value, std::string&) {
    field = value;
    return true;
  };
}

bool ParseToolOptions(int argc, char** argv, StartOptionFields start, std::span<const ValueOption> own, int& operand,
                      std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    // Parsing stops at the first operand, so later words are not read here, even if they look like
    // options.
    if (!isOption(word)) {
      operand = i;
      return true;
    }
    if (word == "--help" || word == "-h") {
      start.help = true;
    } else if (!readValueOption(argc, argv, i, start, own, error)) {
      return false;
    }
  }
  operand = argc;
  return true;
}

bool ParseToolOptions(int argc, char** argv, StartOptionFields start, std::span<const ValueOption> own,
                      std::string& error) {
  int operand = argc;
  if (!ParseToolOptions(argc, argv, start, own, operand, error)) return false;
  // An operand found means a word that is no option, which this form treats as an unknown option.
  if (operand == argc) return true;
  error = "unknown option: " + std::string(argv[operand]);
  return false;
}

}  // namespace veltrim::tools
