#include "platform/PrivateProfile.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

#include "platform/FileChecks.h"
#include "platform/FileReplace.h"

namespace veltrim::platform {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// One line of the file with its own line end (empty for a last line without one),
// so that untouched lines go back exactly as they came.
struct Line {
  std::string text;
  std::string end;
};

std::string_view trimmed(std::string_view text) {
  const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::vector<Line> splitLines(const std::string& content) {
  std::vector<Line> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    const std::size_t newline = content.find('\n', start);
    if (newline == std::string::npos) {
      lines.push_back({content.substr(start), ""});
      break;
    }
    std::size_t textEnd = newline;
    if (textEnd > start && content[textEnd - 1] == '\r') --textEnd;
    lines.push_back({content.substr(start, textEnd - start), content.substr(textEnd, newline + 1 - textEnd)});
    start = newline + 1;
  }
  return lines;
}

// The section name of a "[name]" line.
std::optional<std::string_view> sectionName(std::string_view line) {
  const std::string_view text = trimmed(line);
  if (text.empty() || text.front() != '[') return std::nullopt;
  const std::size_t close = text.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return trimmed(text.substr(1, close - 1));
}

struct KeyLine {
  std::string_view key;
  std::string_view value;
};

std::optional<KeyLine> keyLine(std::string_view line) {
  const std::string_view text = trimmed(line);
  if (text.empty() || text.front() == ';') return std::nullopt;
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return KeyLine{trimmed(text.substr(0, equals)), trimmed(text.substr(equals + 1))};
}

// Where a section's lines stand: its header, and one past its last line.
struct SectionSpan {
  std::size_t header;
  std::size_t end;
};

std::optional<SectionSpan> findSection(const std::vector<Line>& lines, std::string_view section) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto name = sectionName(lines[i].text);
    if (!name || !sameName(*name, section)) continue;
    std::size_t end = i + 1;
    while (end < lines.size() && !sectionName(lines[end].text)) ++end;
    return SectionSpan{i, end};
  }
  return std::nullopt;
}

std::optional<std::size_t> findKey(const std::vector<Line>& lines, SectionSpan span, std::string_view key) {
  for (std::size_t i = span.header + 1; i < span.end; ++i) {
    const auto entry = keyLine(lines[i].text);
    if (entry && sameName(entry->key, key)) return i;
  }
  return std::nullopt;
}

std::string_view withoutEnclosingQuotes(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

void insertLine(std::vector<Line>& lines, std::size_t at, std::string text) {
  if (at > 0 && lines[at - 1].end.empty()) lines[at - 1].end = kLineEnd;
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), Line{std::move(text), std::string(kLineEnd)});
}

// The whole file at once, so that a failed write (a full disk) or a kill on the
// way leaves the old file whole.
bool writeWhole(const std::string& file, const std::vector<Line>& lines) {
  std::string text;
  for (const Line& line : lines) text += line.text + line.end;
  return ReplaceFileContent(file, text);
}

}  // namespace

std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view fallback,
                                    std::size_t bufferSize, const std::string& file) {
  const std::size_t limit = bufferSize == 0 ? 0 : bufferSize - 1;
  std::string value(fallback);
  if (const FileContent content = ReadRegularFile(file); content.read()) {
    const std::vector<Line> lines = splitLines(content.text);
    if (const auto span = findSection(lines, section)) {
      if (const auto at = findKey(lines, *span, key)) {
        value = std::string(withoutEnclosingQuotes(keyLine(lines[*at].text)->value));
      }
    }
  }
  if (value.size() > limit) value.resize(limit);
  return value;
}

bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               const std::string& file) {
  // An existing file that cannot be read must not be replaced by one key.
  const FileContent content = ReadRegularFile(file);
  if (!content.read() && content.outcome != FileContent::Outcome::Missing) return false;
  std::vector<Line> lines = splitLines(content.text);
  std::string entry = std::string(key) + "=" + std::string(value);

  const auto span = findSection(lines, section);
  if (!span) {
    insertLine(lines, lines.size(), "[" + std::string(section) + "]");
    insertLine(lines, lines.size(), std::move(entry));
  } else if (const auto at = findKey(lines, *span, key)) {
    lines[*at].text = std::move(entry);
  } else {
    // After the section's last non-blank line, so a blank line before the next
    // section stays where it was.
    std::size_t after = span->end;
    while (after > span->header + 1 && trimmed(lines[after - 1].text).empty()) --after;
    insertLine(lines, after, std::move(entry));
  }
  return writeWhole(file, lines);
}

}  // namespace veltrim::platform
