/*
 * Turns scenario text into byte edits of the offset memory, and bytes back into hex text.
 * ParseEdit cuts a line into offset, kind and value words, encodes the value as a little-endian
 * integer, an IEEE real, NUL-terminated text or hex bytes, and then checks that the edit fits the
 * memory. LoadScenario reads a bounded regular file and stores each line's edit as soon as it is
 * parsed, so when a later line fails the earlier edits stay in memory. ParseNumber is also used by
 * the option parser and the control commands.
 */
#include "Scenario.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>

#include "SimFiles.h"

namespace veltrim::sim {
namespace {

// Gives an empty view for an all-blank text, otherwise the span from the first to the last
// non-blank character, e.g. "  ab \n" gives "ab".
std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// Cuts the next blank-separated word off text.
std::string_view nextWord(std::string_view& text) {
  // Trimming first skips leading blanks; the rest keeps the blank that ended the word, and the
  // next call trims it, so an empty word means the text is used up.
  text = trim(text);
  const auto end = text.find_first_of(" \t");
  const std::string_view word = text.substr(0, end);
  text = end == std::string_view::npos ? std::string_view() : text.substr(end);
  return word;
}

// A '#' starts a comment only at the start or after a blank: "01 FF # note" gives "01 FF", while
// "ab#cd" keeps its '#' and the loop looks further on.
std::string_view withoutComment(std::string_view text) {
  for (std::size_t at = 0; (at = text.find('#', at)) != std::string_view::npos; ++at) {
    if (at == 0 || text[at - 1] == ' ' || text[at - 1] == '\t') return trim(text.substr(0, at));
  }
  return trim(text);
}

// Gives 0 to 15, or -1 for a non-digit; ParseNumber also uses it for decimal and refuses digits at
// or above the base.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Appends the low byte first, e.g. 0x1234 with size 2 gives 34 12, and always gives true so the
// encoders can return its result.
bool littleEndian(std::uint64_t value, int size, std::vector<std::uint8_t>& bytes) {
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  return true;
}

// True means "read as an integer", not success: false lets the caller try encodeReal, and true
// with error set means refused. Size 1 takes 0 to 255 and -128 to -1; "-128" has magnitude 128,
// which equals negativeMax, and is stored as 0x80.
bool encodeInteger(std::string_view text, int size, std::vector<std::uint8_t>& bytes, std::string& error) {
  const bool negative = !text.empty() && text[0] == '-';
  const std::optional<std::uint64_t> magnitude = ParseNumber(negative ? text.substr(1) : text);
  if (!magnitude) return false;
  const int bits = 8 * size;
  // Shifting 1ull by 64 is undefined, so the 64-bit maximum is taken directly.
  const std::uint64_t unsignedMax = bits == 64 ? std::numeric_limits<std::uint64_t>::max() : (1ull << bits) - 1;
  const std::uint64_t negativeMax = 1ull << (bits - 1);
  if ((!negative && *magnitude > unsignedMax) || (negative && *magnitude > negativeMax)) {
    error = "value does not fit in " + std::to_string(size) + " bytes";
    return true;  // recognised as an integer, but refused
  }
  // ~m + 1 is the two's complement negation modulo 2^64; littleEndian keeps only the low size
  // bytes of it.
  return littleEndian(negative ? ~*magnitude + 1 : *magnitude, size, bytes);
}

// Only reached when the text is not an integer, e.g. "1.5" or "1e3". strtod needs a NUL-terminated
// copy, must consume the whole text, and errno catches out-of-range values. A finite double that
// becomes infinite as a float is refused, e.g. 1e39 at size 4.
bool encodeReal(std::string_view text, int size, std::vector<std::uint8_t>& bytes, std::string& error) {
  const std::string copy(text);
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(copy.c_str(), &end);
  if (copy.empty() || end != copy.c_str() + copy.size() || errno == ERANGE) {
    error = "not a number: " + copy;
    return false;
  }
  if (size == 8) {
    std::uint64_t raw = 0;
    std::memcpy(&raw, &value, sizeof raw);
    return littleEndian(raw, 8, bytes);
  }
  if (size == 4) {
    const auto single = static_cast<float>(value);
    if (std::isinf(single) && !std::isinf(value)) {
      error = "value does not fit a single-precision real";
      return false;
    }
    std::uint32_t raw = 0;
    std::memcpy(&raw, &single, sizeof raw);
    return littleEndian(raw, 4, bytes);
  }
  error = "a real value needs size 4 or 8";
  return false;
}

// A word may carry a 0x prefix. A one-digit word gives one byte ("F" is 0x0F), and other words
// need an even count read in pairs ("01FF" gives 01 FF). A bare "0x" is not stripped and fails as
// not hex.
bool encodeHexBytes(std::string_view words, std::vector<std::uint8_t>& bytes, std::string& error) {
  for (std::string_view word = nextWord(words); !word.empty(); word = nextWord(words)) {
    if (word.size() > 2 && (word[0] == '0') && (word[1] == 'x' || word[1] == 'X')) word.remove_prefix(2);
    if (word.size() % 2 != 0 && word.size() != 1) {
      error = "odd number of hex digits: " + std::string(word);
      return false;
    }
    for (std::size_t i = 0; i < word.size(); i += 2) {
      // For a one-digit word the high nibble is 0 and the only digit is the low one.
      const int high = word.size() == 1 ? 0 : hexDigit(word[i]);
      const int low = hexDigit(word[word.size() == 1 ? i : i + 1]);
      if (high < 0 || low < 0) {
        error = "not hex: " + std::string(word);
        return false;
      }
      bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
  }
  // The vector starts empty in ParseEdit, so an empty result means the line had no hex words.
  if (bytes.empty()) error = "no bytes given";
  return !bytes.empty();
}

}  // namespace

// The prefix is taken only when a digit follows it, so "0x" alone is read as decimal and fails at
// 'x'. There is no sign and there are no blanks; an empty text gives nullopt.
std::optional<std::uint64_t> ParseNumber(std::string_view text) {
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    const int digit = hexDigit(c);
    if (digit < 0 || digit >= base) return std::nullopt;
    // value * base + digit stays within the maximum exactly when value <= (max - digit) / base, so
    // "18446744073709551615" is accepted and a further digit is refused.
    if (value > (std::numeric_limits<std::uint64_t>::max() - static_cast<std::uint64_t>(digit)) /
                    static_cast<std::uint64_t>(base)) {
      return std::nullopt;
    }
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
  }
  return value;
}

std::optional<MemoryEdit> ParseEdit(std::string_view line, std::string& error) {
  error.clear();
  line = trim(line);
  if (line.empty() || line[0] == '#') return std::nullopt;
  const std::string_view offsetText = nextWord(line);
  const std::optional<std::uint64_t> offset = ParseNumber(offsetText);
  // The range is checked before the cast to 32 bits, so a large offset cannot wrap into range.
  if (!offset || *offset >= OffsetMemory::kSize) {
    error = "bad offset: " + std::string(offsetText);
    return std::nullopt;
  }
  MemoryEdit edit;
  edit.offset = static_cast<std::uint32_t>(*offset);
  const std::string_view kind = nextWord(line);
  bool encoded = false;
  if (kind == "string") {
    // Text is taken verbatim after trimming, without comment removal: "0x100 string hi # x" stores
    // "hi # x" and a NUL.
    const std::string_view text = trim(line);
    edit.bytes.assign(text.begin(), text.end());
    edit.bytes.push_back(0);
    encoded = true;
  } else if (kind == "bytes") {
    encoded = encodeHexBytes(withoutComment(line), edit.bytes, error);
  } else if (kind == "1" || kind == "2" || kind == "4" || kind == "8") {
    // The one-character kind is turned into its size.
    const int size = kind[0] - '0';
    std::string_view rest = withoutComment(line);
    const std::string_view value = nextWord(rest);
    // Exactly one value word must remain after comment removal, so "0x10 4 1 2" is refused.
    if (value.empty() || !trim(rest).empty()) {
      error = "expected one value";
    } else {
      encoded = encodeInteger(value, size, edit.bytes, error) || encodeReal(value, size, edit.bytes, error);
    }
  } else {
    error = "size must be 1, 2, 4, 8, string or bytes: " + std::string(kind);
  }
  // Both are checked because encodeInteger can give true while refusing the value with an error.
  if (!encoded || !error.empty()) {
    if (error.empty()) error = "malformed line";
    return std::nullopt;
  }
  // The length is known only after encoding, e.g. a long string near the end of the memory.
  if (!OffsetMemory::fits(edit.offset, edit.bytes.size())) {
    error = "runs past offset 0xFFFF";
    return std::nullopt;
  }
  return edit;
}

namespace {

// 1 MiB, the size bound passed to ReadRegularFile.
constexpr std::size_t kMaxScenarioBytes = 1 << 20;

// The reason of a ParseEdit error without the words of the line it quotes.
std::string reasonOnly(const std::string& error) { return error.substr(0, error.find(": ")); }

}  // namespace

bool LoadScenario(const std::string& path, OffsetMemory& memory, std::string& error) {
  const std::optional<std::string> text = ReadRegularFile(path, kMaxScenarioBytes, error);
  if (!text) return false;
  std::istringstream lines(*text);
  std::string line;
  // Lines are counted from 1. getline drops the '\n', and ParseEdit's trim drops a '\r'.
  for (int number = 1; std::getline(lines, line); ++number) {
    std::string problem;
    const std::optional<MemoryEdit> edit = ParseEdit(line, problem);
    // An empty problem with no edit is a blank or comment line, which is skipped.
    if (!problem.empty()) {
      // The file may be anything the requester names: its content is not repeated.
      error = path + ":" + std::to_string(number) + ": " + reasonOnly(problem);
      return false;
    }
    if (edit) memory.store(edit->offset, edit->bytes.data(), edit->bytes.size());
  }
  return true;
}

// Two upper-case digits for each byte with single blanks between them, e.g. {0x01, 0xFF} gives "01
// FF"; size 0 gives an empty string.
std::string HexText(const std::uint8_t* data, std::size_t size) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (std::size_t i = 0; i < size; ++i) {
    if (i != 0) text += ' ';
    text += kHex[data[i] >> 4];
    text += kHex[data[i] & 15];
  }
  return text;
}

}  // namespace veltrim::sim
