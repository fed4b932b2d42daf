#pragma once
// The text form of memory contents, shared by scenario files and the control
// commands. One edit a line:
//   OFFSET SIZE VALUE     SIZE 1, 2, 4 or 8; VALUE an integer (decimal, 0x hex,
//                         may be negative) or, for sizes 4 and 8, a real number
//                         (single or double precision)
//   OFFSET string TEXT    TEXT (trimmed) and a terminating NUL byte
//   OFFSET bytes HEX...   bytes in hexadecimal, "01 FF" or "01FF"
// OFFSET is 0x hex or decimal. Blank lines and lines starting with '#' are skipped;
// on value and bytes lines a '#' word starts a comment.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OffsetMemory.h"

namespace veltrim::sim {

struct MemoryEdit {
  std::uint32_t offset = 0;
  std::vector<std::uint8_t> bytes;
};

// A 0x hexadecimal or decimal number; nullopt for anything else.
std::optional<std::uint64_t> ParseNumber(std::string_view text);

// One scenario line. nullopt with error empty for a blank or comment line, with
// error set for a malformed one: the reason, then ": " and the offending word where
// there is one. The edit always fits the memory.
std::optional<MemoryEdit> ParseEdit(std::string_view line, std::string& error);

// Applies every line of a regular file of at most 1 MiB; stops at the first
// malformed line with an error naming it ("file:line: reason", never the line's
// words: whoever names the file may not read it).
bool LoadScenario(const std::string& path, OffsetMemory& memory, std::string& error);

// The bytes as "01 FF ..." (upper case).
std::string HexText(const std::uint8_t* data, std::size_t size);

}  // namespace veltrim::sim
