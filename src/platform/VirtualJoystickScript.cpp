/*
 * Parses a joystick test script line by line into controllers and timed moves, checking each
 * number against the limits of the controller it names, so a player can index controllers and
 * their axes, buttons and hats without checking again. atRead starts at 1 and each wait adds to
 * it; every move takes the value current when it is read, so moves come out in nondecreasing order
 * of atRead. Any fault throws with the 1-based line number.
 */
#include "platform/VirtualJoystickScript.h"

#include <limits>
#include <sstream>

namespace veltrim::platform {
namespace {

// Upper limits for an attach line, each inclusive; 0 is allowed for all three.
constexpr int kMostAxes = 8;
constexpr int kMostButtons = 32;
constexpr int kMostHats = 4;

[[noreturn]] void fail(int lineNumber, const std::string& reason) {
  throw VirtualJoystickScriptError("joystick script line " + std::to_string(lineNumber) + ": " + reason);
}

// Reads one signed number, failing when it is absent or not a number or lies outside low to high,
// both ends included; text such as "3x" yields 3 and leaves "x" for the trailing-word check.
long long number(std::istringstream& words, int lineNumber, long long low, long long high) {
  long long value = 0;
  if (!(words >> value)) fail(lineNumber, "a number is missing");
  if (value < low || value > high) fail(lineNumber, "number out of range");
  return value;
}

}  // namespace

VirtualJoystickScript ParseVirtualJoystickScript(const std::string& text) {
  VirtualJoystickScript script;
  std::istringstream lines(text);
  std::string line;
  int lineNumber = 0;
  std::uint64_t atRead = 1;
  while (std::getline(lines, line)) {
    ++lineNumber;
    // With no "#" find gives npos and the whole line is kept.
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string command;
    // Blank and comment-only lines are skipped but still counted, so errors name the right line.
    if (!(words >> command)) continue;
    if (command == "attach") {
      // Only a wait that adds something blocks attach: after "wait 0" atRead is still 1 and attach
      // is accepted.
      if (atRead != 1) fail(lineNumber, "attach after a wait");
      VirtualController controller;
      controller.axes = static_cast<int>(number(words, lineNumber, 0, kMostAxes));
      controller.buttons = static_cast<int>(number(words, lineNumber, 0, kMostButtons));
      // Skipping blanks first makes eof true when no hat count follows, so HATS stays 0 unless
      // given.
      words >> std::ws;
      if (!words.eof()) {
        controller.hats = static_cast<int>(number(words, lineNumber, 0, kMostHats));
      }
      script.controllers.push_back(controller);
    } else if (command == "wait") {
      // Each wait is at most INT_MAX; for example wait 3 then wait 2 takes atRead from 1 to 6.
      atRead += static_cast<std::uint64_t>(number(words, lineNumber, 0, std::numeric_limits<int>::max()));
    } else if (command == "axis" || command == "button" || command == "hat") {
      VirtualMove move;
      move.kind = command == "axis" ? VirtualMove::Kind::Axis
                                    : (command == "button" ? VirtualMove::Kind::Button : VirtualMove::Kind::Hat);
      const long long controllers = static_cast<long long>(script.controllers.size());
      if (controllers == 0) fail(lineNumber, "no controller attached");
      // Only a controller attached on an earlier line can be named.
      move.controller = static_cast<int>(number(words, lineNumber, 0, controllers - 1));
      const VirtualController& target = script.controllers[static_cast<std::size_t>(move.controller)];
      const int count = move.kind == VirtualMove::Kind::Axis
                            ? target.axes
                            : (move.kind == VirtualMove::Kind::Button ? target.buttons : target.hats);
      // A kind the controller has none of fails here, before its index is read.
      if (count == 0) fail(lineNumber, "the controller has no " + command);
      move.index = static_cast<int>(number(words, lineNumber, 0, count - 1));
      if (move.kind == VirtualMove::Kind::Axis) {
        move.value = static_cast<std::int32_t>(number(words, lineNumber, -32768, 32767));
      } else if (move.kind == VirtualMove::Kind::Button) {
        move.value = static_cast<std::int32_t>(number(words, lineNumber, 0, 1));
      } else {
        move.value = static_cast<std::int32_t>(number(words, lineNumber, 0, 15));
      }
      move.atRead = atRead;
      script.moves.push_back(move);
    } else {
      fail(lineNumber, "unknown command \"" + command + "\"");
    }
    std::string extra;
    // Any word left after a full command is an error.
    if (words >> extra) fail(lineNumber, "unexpected \"" + extra + "\"");
  }
  return script;
}

}  // namespace veltrim::platform
