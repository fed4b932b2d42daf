#include "system/VirtualJoystickScript.h"

#include <filesystem>
#include <limits>
#include <sstream>

namespace veltrim::system {
namespace {

constexpr int kMostAxes = 8;
constexpr int kMostButtons = 32;
constexpr int kMostHats = 4;

[[noreturn]] void fail(int lineNumber, const std::string& reason) {
  throw VirtualJoystickScriptError("joystick script line " + std::to_string(lineNumber) + ": " + reason);
}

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
  while (std::getline(lines, line)) {
    ++lineNumber;
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string command;
    if (!(words >> command)) continue;
    if (command == "attach") {
      if (!script.steps.empty()) fail(lineNumber, "attach after a move");
      VirtualController controller;
      controller.axes = static_cast<int>(number(words, lineNumber, 0, kMostAxes));
      controller.buttons = static_cast<int>(number(words, lineNumber, 0, kMostButtons));
      words >> std::ws;
      if (!words.eof()) {
        controller.hats = static_cast<int>(number(words, lineNumber, 0, kMostHats));
      }
      script.controllers.push_back(controller);
    } else if (command == "wait") {
      VirtualStep wait;
      wait.kind = VirtualStep::Kind::Wait;
      wait.value = number(words, lineNumber, 0, std::numeric_limits<int>::max());
      script.steps.push_back(wait);
    } else if (command == "until") {
      VirtualStep until;
      until.kind = VirtualStep::Kind::Until;
      words >> std::ws;
      std::getline(words, until.path);
      until.path = until.path.substr(0, until.path.find_last_not_of(" \t\r") + 1);
      if (until.path.empty()) fail(lineNumber, "a path is missing");
      script.steps.push_back(until);
    } else if (command == "axis" || command == "button" || command == "hat") {
      VirtualStep move;
      move.kind = command == "axis" ? VirtualStep::Kind::Axis
                                    : (command == "button" ? VirtualStep::Kind::Button : VirtualStep::Kind::Hat);
      const long long controllers = static_cast<long long>(script.controllers.size());
      if (controllers == 0) fail(lineNumber, "no controller attached");
      move.controller = static_cast<int>(number(words, lineNumber, 0, controllers - 1));
      const VirtualController& target = script.controllers[static_cast<std::size_t>(move.controller)];
      const int count = move.kind == VirtualStep::Kind::Axis
                            ? target.axes
                            : (move.kind == VirtualStep::Kind::Button ? target.buttons : target.hats);
      if (count == 0) fail(lineNumber, "the controller has no " + command);
      move.index = static_cast<int>(number(words, lineNumber, 0, count - 1));
      if (move.kind == VirtualStep::Kind::Axis) {
        move.value = number(words, lineNumber, -32768, 32767);
      } else if (move.kind == VirtualStep::Kind::Button) {
        move.value = number(words, lineNumber, 0, 1);
      } else {
        move.value = number(words, lineNumber, 0, 15);
      }
      script.steps.push_back(move);
    } else {
      fail(lineNumber, "unknown command \"" + command + "\"");
    }
    std::string extra;
    if (words >> extra) fail(lineNumber, "unexpected \"" + extra + "\"");
  }
  return script;
}

bool VirtualJoystickPlayer::due(const VirtualStep& step) {
  if (step.kind == VirtualStep::Kind::Until) {
    std::error_code error;
    return std::filesystem::exists(step.path, error);
  }
  if (step.kind != VirtualStep::Kind::Wait) return true;
  if (resumeAt_ == 0) resumeAt_ = reads_ + static_cast<std::uint64_t>(step.value);
  if (reads_ < resumeAt_) return false;
  resumeAt_ = 0;
  return true;
}

}  // namespace veltrim::system
