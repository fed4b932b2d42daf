/*
 * Converts between the stick file's text and a StickAssignment. ParseStickFile splits the text
 * into lines and reads four axis lines, four button lines and eleven coded-button lines in that
 * fixed order. It turns any field problem into a StickFileError that names the line, then settles
 * the result. FormatStickFile always writes the full form of each line, ended by CR LF.
 * ReadStickFile and WriteStickFile wrap these around the platform's file reading and content
 * replacement, and add the path to errors.
 */
#include "joystick/StickFile.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <vector>

#include "base/NumericRules.h"
#include "base/TextHelpers.h"
#include "platform/FileChecks.h"
#include "platform/FileReplace.h"

namespace veltrim::joystick {
namespace {

constexpr int kLineCount = kAxisCount + kButtonCount + kCodedButtonCount;  // 19
constexpr std::array<const char*, kAxisCount> kAxisLabels = {"X-Axis", "Y-Axis", "Z-Axis", "R-Axis"};
constexpr const char* kLineEnd = "\r\n";

// What is wrong with a line; ParseStickFile adds the line number.
struct LineError {
  std::string reason;
};

// CR, LF and CR LF each end a line, so two ends in a row give an empty line between them. A final
// unterminated line is kept only when it is not empty, so text ending in CR LF gives no extra last
// line.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(line));
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line.push_back(c);
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

std::vector<std::string> splitFields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = line.find(',', start);
    // Each comma makes a new field: "a,,b" gives three fields with an empty middle one, and a line
    // with no comma gives one field. When comma is npos, comma - start reaches past the end, so
    // substr takes the rest of the line.
    fields.push_back(line.substr(start, comma - start));
    if (comma == std::string::npos) return fields;
    start = comma + 1;
  }
}

std::string trimmed(const std::string& field) {
  // Only blanks are stripped, and an all-blank field gives empty text.
  const std::size_t first = field.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return field.substr(first, field.find_last_not_of(' ') - first + 1);
}

std::int16_t wholeNumber(const std::string& field, const char* what) {
  try {
    // Always uses "." whatever the regional separator, matching fileReal. Any RuntimeError from
    // parsing or conversion becomes a LineError that quotes the field.
    return num::toInteger(num::parseNumber(field, "."));
  } catch (const num::RuntimeError& error) {
    throw LineError{std::string(what) + " \"" + field + "\": " + error.description()};
  }
}

float real(const std::string& field, const char* what) {
  try {
    return num::toSingle(num::parseNumber(field, "."));
  } catch (const num::RuntimeError& error) {
    throw LineError{std::string(what) + " \"" + field + "\": " + error.description()};
  }
}

bool onOff(const std::string& field, const char* what) {
  const std::int16_t value = wholeNumber(field, what);
  // Only a parsed 0 or 1 passes; "2" throws with the field quoted.
  if (value != 0 && value != 1) throw LineError{std::string(what) + " must be 0 or 1, not \"" + field + "\""};
  return value == 1;
}

// A number box's value: an unsigned whole number, anything else 0 (as the
// dialog's box filter leaves it); digits beyond its range stop at its largest.
std::int32_t boxNumber(const std::string& field) {
  const std::string digits = base::FilterNumericText(field, 1, 0);
  if (digits.empty()) return 0;
  constexpr auto kLargest = std::numeric_limits<std::int32_t>::max();
  std::int64_t value = 0;
  for (const char c : digits) {
    // Saturates instead of overflowing. Each step is at most 2147483647 * 10 + 9, which fits in
    // int64, so "99999999999" gives 2147483647.
    value = std::min<std::int64_t>(value * 10 + (c - '0'), kLargest);
  }
  return static_cast<std::int32_t>(value);
}

AxisAssignment parseAxisLine(const std::string& line) {
  const std::vector<std::string> fields = splitFields(line);
  // fields[0], the label, is never checked.
  if (fields.size() < 4) throw LineError{"an axis line needs its function, null zone and damping"};
  AxisAssignment axis;
  axis.Function = wholeNumber(trimmed(fields[1]), "function");  // written after ", "
  axis.NullZone = boxNumber(fields[2]);
  axis.Damping = onOff(fields[3], "damping");
  // Four fields keep the defaults after damping, and five carry only the inversion. Six or more
  // read the mode and acceleration, then whichever curve values and inversion are present: with
  // six fields the curve stays the identity and Inverted stays true, and with nine only y1, x2 and
  // X3 are set.
  const std::size_t following = fields.size() - 4;
  if (following == 1) {
    axis.Inverted = onOff(fields[4], "inversion");
  } else if (following >= 2) {
    const auto field = [&fields](std::size_t n) -> const std::string* {
      return n < fields.size() ? &fields[n] : nullptr;
    };
    axis.Mode = wholeNumber(fields[4], "axis mode");
    axis.Acceleration = boxNumber(fields[5]);
    AxisCurve& curve = axis.Curve;
    float* const curveValues[] = {&curve.y1, &curve.x2, &curve.X3, &curve.m1, &curve.m2, &curve.m3};
    const char* const curveNames[] = {"y1", "x2", "X3", "m1", "m2", "m3"};
    for (std::size_t i = 0; i < std::size(curveValues); ++i) {
      if (const std::string* text = field(6 + i)) *curveValues[i] = real(*text, curveNames[i]);
    }
    if (const std::string* text = field(12)) axis.Inverted = onOff(*text, "inversion");
  }
  return axis;
}

ButtonAssignment parseButtonLine(const std::string& line) {
  // The text before the first comma is skipped as the label. The function lies between the first
  // and second comma, and the type runs to a third comma or the line end. Everything after a third
  // comma is read as one acceleration field.
  const std::size_t first = line.find(',');
  if (first == std::string::npos) throw LineError{"a button line needs its function and type"};
  const std::string rest = line.substr(first + 1);
  const std::size_t second = rest.find(',');
  if (second == std::string::npos) throw LineError{"a button line needs its function and type"};
  ButtonAssignment button;
  button.Function = wholeNumber(rest.substr(0, second), "function");
  const std::string typeAndAcceleration = rest.substr(second + 1);
  const std::size_t third = typeAndAcceleration.find(',');
  button.Type = wholeNumber(typeAndAcceleration.substr(0, third), "button type");
  if (third != std::string::npos) {
    button.Acceleration = wholeNumber(typeAndAcceleration.substr(third + 1), "acceleration");
  }
  return button;
}

std::int16_t parseCodedButtonLine(const std::string& line) {
  const std::size_t comma = line.find(',');
  if (comma == std::string::npos) throw LineError{"a button line needs its function"};
  // Everything after the first comma is the function: "Button-5,46" gives 46.
  return wholeNumber(line.substr(comma + 1), "function");
}

// Seven significant digits with "." whatever the regional separator.
std::string fileReal(float value) { return num::formatSingle(value, "."); }

std::string axisLine(const std::string& label, const AxisAssignment& axis) {
  const AxisCurve& c = axis.Curve;
  // Always the 13-field form, so a short axis line that was read in is written back long.
  std::string line = label + ", " + std::to_string(axis.Function) + "," + std::to_string(axis.NullZone) + "," +
                     (axis.Damping ? "1" : "0") + "," + std::to_string(axis.Mode) + "," +
                     std::to_string(axis.Acceleration);
  for (const float value : {c.y1, c.x2, c.X3, c.m1, c.m2, c.m3}) line += "," + fileReal(value);
  return line + "," + (axis.Inverted ? "1" : "0");
}

}  // namespace

std::string StickFilePath(const std::string& cockpitFolder, int stickNumber) {
  // Nothing is inserted between the folder and "stick/": "cockpit/" and 2 give
  // "cockpit/stick/stick2.cfg".
  return cockpitFolder + "stick/stick" + std::to_string(stickNumber) + ".cfg";
}

StickAssignment ParseStickFile(const std::string& text) {
  const std::vector<std::string> lines = splitLines(text);
  StickAssignment stick;
  int lineNumber = 0;
  // Each call advances lineNumber, so while a line is parsed lineNumber is its 1-based number, and
  // the LineError message uses it. Too few lines throw at once with the count found.
  const auto nextLine = [&]() -> const std::string& {
    if (lineNumber >= static_cast<int>(lines.size())) {
      throw StickFileError("the file ends after line " + std::to_string(lines.size()) + " of " +
                           std::to_string(kLineCount));
    }
    return lines[static_cast<std::size_t>(lineNumber++)];
  };
  try {
    for (auto& axis : stick.Axes) axis = parseAxisLine(nextLine());
    for (auto& button : stick.Buttons) button = parseButtonLine(nextLine());
    // Lines after the 19th are ignored.
    for (auto& function : stick.CodedButtons) function = parseCodedButtonLine(nextLine());
  } catch (const LineError& error) {
    throw StickFileError("line " + std::to_string(lineNumber) + ": " + error.reason);
  }
  // Runs only after every line is read, because deriving ButtonMode looks at the types of all four
  // buttons.
  stick.SettleAfterLoad();
  return stick;
}

std::string FormatStickFile(const StickAssignment& assignment) {
  std::string text;
  for (int a = 0; a < kAxisCount; ++a) {
    text += axisLine(kAxisLabels[static_cast<std::size_t>(a)], assignment.Axes[static_cast<std::size_t>(a)]);
    text += kLineEnd;
  }
  // number runs on from the buttons into the coded buttons, giving labels Button-1 to Button-15.
  int number = 1;
  for (const ButtonAssignment& button : assignment.Buttons) {
    text += "Button-" + std::to_string(number++) + "," + std::to_string(button.Function) + "," +
            std::to_string(button.Type) + "," + std::to_string(button.Acceleration) + kLineEnd;
  }
  for (const std::int16_t function : assignment.CodedButtons) {
    text += "Button-" + std::to_string(number++) + "," + std::to_string(function) + kLineEnd;
  }
  return text;
}

StickAssignment ReadStickFile(const std::string& path) {
  const platform::FileContent content = platform::ReadRegularFile(path);
  if (!content.read()) throw StickFileError(path + ": " + content.problem());
  try {
    return ParseStickFile(content.text);
  } catch (const StickFileError& error) {
    throw StickFileError(path + ", " + error.what());
  }
}

bool WriteStickFile(const std::string& path, const StickAssignment& assignment) {
  return platform::ReplaceFileContent(path, FormatStickFile(assignment));
}

}  // namespace veltrim::joystick
