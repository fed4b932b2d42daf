/*
 * Carries out the shared helpers: the file and folder checks show a message box and then end the
 * program with exit code 1, the system-folder lookup walks the loaded shared objects, the shell
 * open turns a failed result into a message, and the rest are pure text and number routines.
 * CheckFileAccess relies on writeQuotedField and readQuotedField agreeing on one quoted line.
 * GetNext, GetNextOrEmpty and SplitNextToken all go through nextField, and differ only in what a
 * missing separator returns.
 */
#include "frame/CommonHelpers.h"

#include <limits.h>
#include <link.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "frame/NumericRules.h"
#include "platform/Services.h"
#include "platform/Shell.h"

namespace veltrim::frame {
namespace {

constexpr int kFatalExitCode = 1;
constexpr const char* kProgramTitle = VELTRIM_PRODUCT_NAME;

// The message box comes first, so the user sees why the program stops before it ends.
[[noreturn]] void endAfterMessage(platform::MessageBoxRequest request) {
  platform::showMessage(std::move(request));
  platform::endProgram(kFatalExitCode);
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool writeQuotedField(const std::string& path, const std::string& field) {
  std::FILE* raw = std::fopen(path.c_str(), "wb");
  if (raw == nullptr) return false;
  // The field goes between quotes and ends with CR LF, the form readQuotedField expects back.
  const std::string line = "\"" + field + "\"\r\n";
  const bool written = std::fwrite(line.data(), 1, line.size(), raw) == line.size();
  // Fails when the write came up short or when fclose reports an error, since buffered data can
  // still fail on close.
  return std::fclose(raw) == 0 && written;
}

// The first comma-separated field of the file, without its quotes.
bool readQuotedField(const std::string& path, std::string& field) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) return false;
  char buffer[256];
  const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
  if (std::ferror(file.get())) return false;
  std::string text(buffer, got);
  // Cuts at the first comma, CR or LF; with none of them, the whole read text stays.
  text = text.substr(0, text.find_first_of(",\r\n"));
  // Both quotes are needed: "test" in quotes gives test, and two bare quotes give empty text.
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return false;
  field = text.substr(1, text.size() - 2);
  return true;
}

[[noreturn]] void reportNoAccess(const std::string& step, const std::string& folder) {
  endAfterMessage({"Couldn't " + step + folder + "\r\n" + "Check your file permissions", "",
                   platform::MessageIcon::None, platform::MessageButtons::Ok});
}

// The folder of the first loaded object whose file name starts with prefix.
std::string folderOfLoadedLibrary(const char* prefix) {
  struct Search {
    std::string prefix;
    std::string found;
  } search{std::string("/") + prefix, {}};
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        auto* wanted = static_cast<Search*>(data);
        const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
        // Returning nonzero stops dl_iterate_phdr at the first match; an object with no name is
        // compared as empty text.
        if (name.find(wanted->prefix) == std::string::npos) return 0;
        wanted->found = name;
        return 1;
      },
      &search);
  if (search.found.empty()) return {};
  char resolved[PATH_MAX];
  // realpath follows symbolic links, so the folder is the one holding the real file, not the link.
  if (realpath(search.found.c_str(), resolved) == nullptr) return {};
  return std::filesystem::path(resolved).parent_path().string();
}

std::string nextField(std::string& line, std::string_view sep, bool wholeLineWhenMissing) {
  // An empty separator counts as not found, rather than matching at position 0.
  const std::size_t position = sep.empty() ? std::string::npos : line.find(sep);
  if (position == std::string::npos) return wholeLineWhenMissing ? line : std::string();
  // The position is kept in a 16-bit field (1-based).
  if (position + 1 > 32767) num::raise(num::ErrorCode::Overflow);
  std::string field = line.substr(0, position);
  // The separator goes with the field: "a, b" cut at ", " returns "a" and leaves "b".
  line.erase(0, position + sep.size());
  return field;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void RequireFile(const std::string& path) {
  std::error_code error;
  // The error_code overload keeps a failing check from throwing; such a failure counts as missing.
  if (std::filesystem::exists(path, error)) return;
  endAfterMessage({path + " not found", "File error", platform::MessageIcon::Exclamation,
                   platform::MessageButtons::Ok});
}

void CheckFileAccess(const std::string& folder) {
  const std::string path = folder + "/test.txt";
  // unlink, unlike remove, never takes away a folder that happens to bear the name.
  if (!writeQuotedField(path, "test")) {
    unlink(path.c_str());
    reportNoAccess(" write to ", folder);
  }
  std::string field;
  // The check only passes when the read succeeds and gives back exactly test.
  const bool readBack = readQuotedField(path, field) && field == "test";
  // The file is deleted whatever the read gave; a failed delete is also reported as a read
  // problem.
  const bool deleted = unlink(path.c_str()) == 0;
  if (!readBack || !deleted) reportNoAccess(" read from ", folder);
}

std::string GetSystemFolder() {
  if (const char* chosen = std::getenv("VELTRIM_SYSTEM_FOLDER"); chosen != nullptr && *chosen != '\0') {
    return chosen;
  }
  // The C++ runtime's folder is tried before the C library's; "/usr/lib" is used only when neither
  // is found.
  for (const char* library : {"libstdc++.so", "libc.so"}) {
    std::string folder = folderOfLoadedLibrary(library);
    if (!folder.empty()) return folder;
  }
  return "/usr/lib";
}

std::string GetDecimalSeparator() { return num::regionalDecimalSeparator(); }

void OpenWithShell(const std::string& target) {
  const int result = platform::shell().openDocument(target);
  // Above kShellNoAssociation counts as success; below it the browser text with the result code is
  // shown, at exactly that value the missing-association text.
  if (result > platform::kShellNoAssociation) return;
  std::string text;
  if (result < platform::kShellNoAssociation) {
    text = std::string("Problem running your web browser. ") +
           "You should check that your browser is correctly installed. " + " (Error " +
           std::to_string(result) + ")";
  } else {
    text = std::string(kProgramTitle) + " could not find a file association for " + target +
           " on your system. You should check that your browser " +
           "is correctly installed and associated with this type of file.";
  }
  platform::showMessage({text, "Browser Unavailable", platform::MessageIcon::Exclamation,
                         platform::MessageButtons::Ok});
}

std::string FilterNumericText(const std::string& text, std::int16_t decimals,
                              std::int16_t negative) {
  if (text.empty()) return "0";
  // The first character must be a digit, or "-" when negative is not 0; a leading "." is refused.
  if (!isDigit(text.front()) && !(text.front() == '-' && negative != 0)) return {};
  bool sawPoint = false;
  // From the second character on only digits and points pass: decimals 1 refuses any point, 0
  // allows one ("1.2.3" is refused), other values any number.
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (isDigit(c)) continue;
    if (c != '.' || decimals == 1) return {};
    if (decimals == 0) {
      if (sawPoint) return {};
      sawPoint = true;
    }
  }
  return text;
}

std::string GetNext(std::string& line, std::string_view sep) { return nextField(line, sep, true); }

std::string GetNextOrEmpty(std::string& line, std::string_view sep) {
  return nextField(line, sep, false);
}

std::string SplitNextToken(std::string& line, std::string_view sep) { return GetNext(line, sep); }

std::string FileNameFromPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::int16_t BcdToDecimal(std::int16_t a) {
  // Example 0x27 (39): 39 / 16 is 2.4375, whole part 2, times 10 is 20, plus the low four bits 7
  // gives 27.
  return num::toInteger(num::intPart(a / 16.0) * 10 + (a & 15));
}

void SplitLastDigit(std::int32_t a, std::int32_t& last, std::int32_t& rest) {
  // Worked in reals: rest * 10 may lie outside the 32-bit range (a near its
  // lowest value) even though both results fit.
  const double tens = num::intPart(a / 10.0);
  // rest and last both come from the same tens value, so rest * 10 + last gives back a.
  rest = num::toLong(tens);
  last = num::toLong(a - tens * 10.0);
}

float RoundToDecimals(float x, std::int16_t n) {
  const double scale = std::pow(10.0, n);
  // Example 1.25 to 1 decimal: scaled is 12.5, its whole part 12, the remainder 0.5 reaches the
  // half, so 13, and 13 / 10 gives 1.3.
  const float scaled = num::toSingle(static_cast<double>(x) * scale);
  double rounded = num::fix(scaled);
  // 1 is added only when scaled is at least 0.5 above its whole part.
  if (scaled - rounded >= 0.5) rounded += 1.0;
  return num::toSingle(rounded / scale);
}

float FahrenheitToCelsius(float f) {
  const float above = f - 32.0f;
  // Example 100 degrees F: 68 / 1.8 is about 37.8, which ends as 37.
  return num::toSingle(num::fix(static_cast<double>(above) / 1.8));
}

}  // namespace veltrim::frame
