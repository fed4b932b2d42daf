#pragma once
// A game-controller service whose controllers are whatever the test puts in:
// attach, move and press them between polls.
#include <map>
#include <string>
#include <vector>

#include "platform/GameControllers.h"

namespace veltrim::test {

class ScriptedGameControllers final : public platform::GameControllers {
 public:
  // Attached controller i (in attach order) reads as states[i]; each starts
  // centred with nothing pressed.
  int attach(int count = 1) {
    for (int i = 0; i < count; ++i) states.push_back(centred());
    return static_cast<int>(states.size());
  }
  static platform::JoystickState centred() {
    platform::JoystickState state;
    state.X = state.Y = state.Z = state.Rx = state.Ry = state.Rz = 32768;
    state.Sliders = {32768, 32768};
    state.Hats.fill(platform::kHatCentred);
    return state;
  }
  void press(int controller, int button, bool down = true) {
    states.at(static_cast<std::size_t>(controller)).Buttons.at(static_cast<std::size_t>(button)) =
        down ? platform::kButtonPressed : 0;
  }

  bool countAttached(int& count, std::string& error) override {
    ++counts;
    if (!startError.empty()) {
      error = startError;
      return false;
    }
    count = static_cast<int>(states.size());
    return true;
  }
  platform::ControllerHandle open(int index, std::string& error) override {
    if (index == failOpenAt) {
      error = "controller " + std::to_string(index) + " cannot be opened";
      return 0;
    }
    const platform::ControllerHandle handle = nextHandle++;
    opened[handle] = index;
    return handle;
  }
  void closeAll() override { opened.clear(); }
  bool read(platform::ControllerHandle controller, platform::JoystickState& state) override {
    ++reads;
    const auto it = opened.find(controller);
    if (it == opened.end() || it->second >= static_cast<int>(states.size()) || unplugged.count(it->second) != 0) {
      return false;
    }
    state = states[static_cast<std::size_t>(it->second)];
    return true;
  }

  std::vector<platform::JoystickState> states;
  std::map<platform::ControllerHandle, int> opened;  // handle -> controller index
  std::map<int, bool> unplugged;
  std::string startError;  // non-empty: the service cannot start
  int failOpenAt = -1;
  int counts = 0;
  int reads = 0;

 private:
  platform::ControllerHandle nextHandle = 1;
};

}  // namespace veltrim::test
