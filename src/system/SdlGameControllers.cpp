/*
 * Reads game controllers through SDL's joystick subsystem, which is started on the first count or
 * open. Handles given out by open map to SDL joysticks. Each read first plays any pending scripted
 * moves onto the virtual controllers, then refreshes SDL's states at most once per kUpdateSpacing,
 * then copies the axes, hats and buttons into a fresh JoystickState. A joystick script named at
 * construction is parsed at once, but its virtual controllers are attached only when the subsystem
 * starts.
 */
#include "system/SdlGameControllers.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace veltrim::system {
namespace {

// The least time between two SDL_JoystickUpdate calls made by reads, so several sticks read within
// it share one update.
constexpr auto kUpdateSpacing = std::chrono::milliseconds(1);
// So right is 2 * 4500 = 9000, which is 90 degrees.
constexpr std::uint32_t kHatStep = 4500;  // hundredths of a degree between the eight directions

// Returns a reference into state so the caller can assign to it directly; Slider1 and any unlisted
// value land on the second slider.
std::int32_t& stateAxis(platform::JoystickState& state, StateAxis axis) {
  switch (axis) {
    case StateAxis::X:
      return state.X;
    case StateAxis::Y:
      return state.Y;
    case StateAxis::Z:
      return state.Z;
    case StateAxis::Rx:
      return state.Rx;
    case StateAxis::Ry:
      return state.Ry;
    case StateAxis::Rz:
      return state.Rz;
    case StateAxis::Slider0:
      return state.Sliders[0];
    case StateAxis::Slider1:
      break;
  }
  return state.Sliders[1];
}

// Reads the whole file as bytes; a file that cannot be opened throws, and the constructor reports
// that error.
std::string scriptText(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw VirtualJoystickScriptError(std::string("joystick script ") + path + " cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// Shifts by 32768: -32768 gives 0, 0 gives 32768 and 32767 gives 65535.
std::int32_t StateAxisValue(std::int16_t sdlValue) { return static_cast<std::int32_t>(sdlValue) + 32768; }

// Only the eight single and diagonal directions map to angles; centred, and any other bit mix such
// as up with down, gives kHatCentred.
std::uint32_t StateHatValue(std::uint8_t sdlHat) {
  switch (sdlHat) {
    case SDL_HAT_UP:
      return 0;
    case SDL_HAT_RIGHTUP:
      return kHatStep;
    case SDL_HAT_RIGHT:
      return 2 * kHatStep;
    case SDL_HAT_RIGHTDOWN:
      return 3 * kHatStep;
    case SDL_HAT_DOWN:
      return 4 * kHatStep;
    case SDL_HAT_LEFTDOWN:
      return 5 * kHatStep;
    case SDL_HAT_LEFT:
      return 6 * kHatStep;
    case SDL_HAT_LEFTUP:
      return 7 * kHatStep;
    default:
      return platform::kHatCentred;
  }
}

// A script that cannot be read or parsed is reported on stderr and script_ keeps its default, so
// the program runs without virtual controllers instead of failing.
SdlGameControllers::SdlGameControllers(const std::string& scriptPath) {
  if (!scriptPath.empty()) {
    try {
      script_ = ParseVirtualJoystickScript(scriptText(scriptPath.c_str()));
    } catch (const VirtualJoystickScriptError& error) {
      std::fprintf(stderr, "%s\n", error.what());
    }
  }
}

// closeAll releases the handles from open first. The virtual controllers and the subsystem itself
// exist only if start succeeded.
SdlGameControllers::~SdlGameControllers() {
  closeAll();
  if (!started_) return;
  for (_SDL_Joystick* joystick : virtual_) SDL_JoystickClose(joystick);
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

bool SdlGameControllers::start(std::string& error) {
  // Later calls return at once, so countAttached and open can each call it first. A failed start
  // leaves started_ false, so the next call tries again.
  if (started_) return true;
  // Read whatever window has the focus, leave the program's signals alone, and
  // keep to the kernel's joystick devices (SDL's HID drivers may start threads).
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
    error = std::string("Game controllers cannot be used: ") + SDL_GetError();
    return false;
  }
  // Nothing reads SDL's event queue: states are asked for directly.
  SDL_JoystickEventState(SDL_IGNORE);
  started_ = true;
  // The script's controllers are attached once the subsystem is up, so the first countAttached
  // already counts them.
  attachScriptedControllers();
  return true;
}

void SdlGameControllers::attachScriptedControllers() {
  // Controllers are attached and opened in script order, so a step's controller number is its
  // position in virtual_. The first failure stops the attaching of the rest.
  for (const VirtualController& controller : script_.controllers) {
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, controller.axes, controller.buttons,
                                                controller.hats);
    SDL_Joystick* joystick = index < 0 ? nullptr : SDL_JoystickOpen(index);
    if (joystick == nullptr) {
      std::fprintf(stderr, "joystick script: cannot attach a controller: %s\n", SDL_GetError());
      return;
    }
    virtual_.push_back(joystick);
  }
  // A player is made only when the script has steps.
  if (!script_.steps.empty()) player_ = std::make_unique<VirtualJoystickPlayer>(script_.steps);
}

// Called by read only while a player exists. The player hands each due step to the lambda, and
// once it has finished it is dropped so later reads skip this call.
void SdlGameControllers::playScript() {
  player_->read([this](const VirtualStep& move) {
    SDL_Joystick* joystick = virtual_[static_cast<std::size_t>(move.controller)];
    if (move.kind == VirtualStep::Kind::Axis) {
      SDL_JoystickSetVirtualAxis(joystick, move.index, static_cast<Sint16>(move.value));
    } else if (move.kind == VirtualStep::Kind::Button) {
      SDL_JoystickSetVirtualButton(joystick, move.index, static_cast<Uint8>(move.value));
    } else {
      SDL_JoystickSetVirtualHat(joystick, move.index, static_cast<Uint8>(move.value));
    }
    // Clearing lastUpdate_ makes the next updateWhenDue call SDL_JoystickUpdate even inside the
    // spacing.
    lastUpdate_ = {};  // the move shows in this read
  });
  if (player_->finished()) player_.reset();
}

void SdlGameControllers::updateWhenDue() {
  const auto now = std::chrono::steady_clock::now();
  // A default time point means no update so far or a forced one; otherwise the update is skipped
  // when less than kUpdateSpacing has passed.
  if (lastUpdate_ != std::chrono::steady_clock::time_point{} && now - lastUpdate_ < kUpdateSpacing) return;
  SDL_JoystickUpdate();
  lastUpdate_ = now;
}

bool SdlGameControllers::countAttached(int& count, std::string& error) {
  if (!start(error)) return false;
  // The update runs whatever the spacing, and its time is recorded, so a read right after it
  // shares it.
  SDL_JoystickUpdate();  // takes in controllers plugged in since the last look
  lastUpdate_ = std::chrono::steady_clock::now();
  count = SDL_NumJoysticks();
  if (count < 0) {
    error = std::string("Game controllers cannot be listed: ") + SDL_GetError();
    return false;
  }
  return true;
}

// Handles start at 1 and only grow; 0 means failure. The error message numbers controllers from 1.
platform::ControllerHandle SdlGameControllers::open(int index, std::string& error) {
  if (!start(error)) return 0;
  SDL_Joystick* joystick = SDL_JoystickOpen(index);
  if (joystick == nullptr) {
    error = "Game controller " + std::to_string(index + 1) + " cannot be opened: " + SDL_GetError();
    return 0;
  }
  // Each open gets a new handle, even when it opens the same index again.
  open_[++lastHandle_] = joystick;
  return lastHandle_;
}

// Handles are not given out again later, because lastHandle_ keeps counting.
void SdlGameControllers::closeAll() {
  for (const auto& [handle, joystick] : open_) SDL_JoystickClose(joystick);
  open_.clear();
}

// An unknown handle or a detached controller returns false and leaves state unchanged.
bool SdlGameControllers::read(platform::ControllerHandle controller, platform::JoystickState& state) {
  const auto it = open_.find(controller);
  if (it == open_.end()) return false;
  SDL_Joystick* joystick = it->second;
  if (player_) playScript();
  updateWhenDue();
  // Checked after the update, so an unplugging seen in this update counts.
  if (SDL_JoystickGetAttached(joystick) != SDL_TRUE) return false;

  // Starting from a fresh state means axes and buttons the controller lacks keep the state's
  // defaults, and hats it lacks read as centred.
  platform::JoystickState fresh;
  fresh.Hats.fill(platform::kHatCentred);
  // At most eight axes map; a pad with six axes fills X, Y, the first slider, Rz, Z and Rx.
  const int axes = std::min<int>(SDL_JoystickNumAxes(joystick), static_cast<int>(std::size(kSdlAxisTargets)));
  for (int k = 0; k < axes; ++k) {
    stateAxis(fresh, kSdlAxisTargets[k]) = StateAxisValue(SDL_JoystickGetAxis(joystick, k));
  }
  const int hats = std::min<int>(SDL_JoystickNumHats(joystick), static_cast<int>(fresh.Hats.size()));
  for (int h = 0; h < hats; ++h)
    fresh.Hats[static_cast<std::size_t>(h)] = StateHatValue(SDL_JoystickGetHat(joystick, h));
  const int buttons = std::min<int>(SDL_JoystickNumButtons(joystick), static_cast<int>(fresh.Buttons.size()));
  for (int b = 0; b < buttons; ++b) {
    fresh.Buttons[static_cast<std::size_t>(b)] = SDL_JoystickGetButton(joystick, b) != 0 ? platform::kButtonPressed : 0;
  }
  // state is written only on success.
  state = fresh;
  return true;
}

}  // namespace veltrim::system
