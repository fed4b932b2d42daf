/*
 * Turns an assignment list's text into rows and problem messages. FieldReader cuts the content
 * into fields, each tagged with the line it starts on, and ParseAssignmentList pairs every text
 * field with the field after it, which must be a 16-bit whole number. The path helpers and
 * ReadAssignmentList feed it a file's content, and ReadAssignmentLists requires all four list
 * files, writing each list's problems to the log.
 */
#include "joystick/AssignmentList.h"

#include <charconv>
#include <optional>

#include "base/AnsiText.h"
#include "base/Log.h"
#include "platform/FileChecks.h"

namespace veltrim::joystick {
namespace {

// The line number is kept only so that a problem can name where the field began.
struct Field {
  std::string text;
  int line = 0;
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// Cuts the fields of content one by one; blank lines give none.
class FieldReader {
 public:
  explicit FieldReader(std::string_view content) : content_(content) {}

  // For "Gear, 5\r\n" the first call gives "Gear" and eats the comma, the second skips the blank
  // and gives "5" and eats the CRLF, and the third gives nothing.
  std::optional<Field> next() {
    skipBlanksAndEmptyLines();
    if (pos_ >= content_.size()) return std::nullopt;
    Field field{{}, line_};
    if (content_[pos_] == '"') {
      field.text = quoted();
    } else {
      field.text = plain();
    }
    endField();
    return field;
  }

 private:
  // A line end is skipped only at a line start, so a comma just before a line end still yields one
  // empty field rather than reaching into the next line.
  void skipBlanksAndEmptyLines() {
    for (;;) {
      while (pos_ < content_.size() && isBlank(content_[pos_])) ++pos_;
      if (pos_ >= content_.size() || !isLineEnd(content_[pos_]) || !atLineStart_) return;
      skipLineEnd();
    }
  }

  // A quote with no closing quote takes the rest of the content as its text.
  std::string quoted() {
    const std::size_t close = content_.find('"', pos_ + 1);
    const std::size_t end = close == std::string_view::npos ? content_.size() : close;
    std::string text(content_.substr(pos_ + 1, end - pos_ - 1));
    pos_ = close == std::string_view::npos ? end : close + 1;
    // Text after the closing quote up to the field's end is not part of the field.
    while (pos_ < content_.size() && content_[pos_] != ',' && !isLineEnd(content_[pos_])) ++pos_;
    return text;
  }

  // Blanks before the field were skipped already; only trailing blanks are trimmed here.
  std::string plain() {
    const std::size_t start = pos_;
    while (pos_ < content_.size() && content_[pos_] != ',' && !isLineEnd(content_[pos_])) ++pos_;
    std::string_view text = content_.substr(start, pos_ - start);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return std::string(text);
  }

  void endField() {
    atLineStart_ = false;
    if (pos_ >= content_.size()) return;
    if (content_[pos_] == ',') {
      ++pos_;
      return;
    }
    skipLineEnd();
  }

  // CR LF counts as one line end, as does a lone CR or LF.
  void skipLineEnd() {
    if (content_[pos_] == '\r' && pos_ + 1 < content_.size() && content_[pos_ + 1] == '\n') ++pos_;
    ++pos_;
    ++line_;
    atLineStart_ = true;
  }

  std::string_view content_;
  std::size_t pos_ = 0;
  int line_ = 1;
  bool atLineStart_ = true;
};

// "+40" gives 40, while "", "4x" and "40000" give nothing, the last because from_chars reports it
// out of range for int16_t.
std::optional<std::int16_t> wholeNumber(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int16_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::string lineProblem(int line, const std::string& what) { return "line " + std::to_string(line) + ": " + what; }

}  // namespace

AssignmentList ParseAssignmentList(std::string_view content, CommentRecords comments) {
  AssignmentList list;
  FieldReader reader(content);
  // Fields are taken strictly in pairs, so one stray field shifts every later pair.
  while (const std::optional<Field> text = reader.next()) {
    const std::optional<Field> code = reader.next();
    if (!code) {
      list.problems.push_back(lineProblem(text->line, "\"" + text->text + "\" has no function code"));
      break;
    }
    // The comment test comes after the code field is read, so a comment record still uses up its
    // two fields.
    const bool comment = comments == CommentRecords::Skip && text->text.starts_with('#');
    if (comment) continue;
    const std::optional<std::int16_t> number = wholeNumber(code->text);
    if (!number) {
      list.problems.push_back(lineProblem(code->line, "\"" + code->text + "\" is not a function code"));
      continue;
    }
    // Only rows that are kept are converted to UTF-8; problem messages quote the raw text.
    list.rows.push_back({base::AnsiToUtf8(text->text), *number});
  }
  return list;
}

std::string AssignmentListPath(const std::string& programFolder, const std::string& name) {
  return programFolder + "/text/" + name;
}

AssignmentList ReadAssignmentList(const std::string& path, CommentRecords comments) {
  const platform::FileContent content = platform::ReadRegularFile(path);
  if (!content.read()) return {{}, {content.problem()}};
  return ParseAssignmentList(content.text, comments);
}

CommentRecords CommentRuleOf(const std::string& name) {
  return name == kEncoderListFile ? CommentRecords::Keep : CommentRecords::Skip;
}

namespace {

AssignmentList requiredList(const std::string& programFolder, const char* name, const platform::FatalHandler& fatal) {
  const std::string path = AssignmentListPath(programFolder, name);
  // A missing file is handed to fatal before any reading is tried.
  platform::RequireFile(path, fatal);
  AssignmentList list = ReadAssignmentList(path, CommentRuleOf(name));
  // Each logged problem is prefixed with the file's path so the log names both file and line.
  for (const std::string& problem : list.problems) base::WriteLog(path + ": " + problem);
  return list;
}

}  // namespace

AssignmentLists ReadAssignmentLists(const std::string& programFolder, const platform::FatalHandler& fatal) {
  AssignmentLists lists;
  lists.analog = requiredList(programFolder, kAnalogListFile, fatal);
  lists.switches = requiredList(programFolder, kSwitchListFile, fatal);
  lists.buttons = requiredList(programFolder, kButtonListFile, fatal);
  lists.encoders = requiredList(programFolder, kEncoderListFile, fatal);
  return lists;
}

}  // namespace veltrim::joystick
