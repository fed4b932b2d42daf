#pragma once
// The game controllers through SDL's joystick API, read in the background (no
// window, no focus, no SDL video). SDL updates the controllers' states only when
// asked; a read asks at most once a millisecond, so the sticks polled together
// share one update.
//
// SDL's axes in the order SDL lists them fill the state as follows: axis 0 X,
// 1 Y, 2 the first slider, 3 Rz, 4 Z, 5 Rx, 6 Ry, 7 the second slider. So the
// poll's four axes X, Y, Z (the first slider) and R (Rz) are the controller's
// first four axes.
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/GameControllers.h"
#include "system/VirtualJoystickScript.h"

struct _SDL_Joystick;

namespace veltrim::system {

// Where SDL axis k goes in the state.
enum class StateAxis { X, Y, Z, Rx, Ry, Rz, Slider0, Slider1 };
inline constexpr StateAxis kSdlAxisTargets[] = {StateAxis::X, StateAxis::Y,  StateAxis::Slider0, StateAxis::Rz,
                                                StateAxis::Z, StateAxis::Rx, StateAxis::Ry,      StateAxis::Slider1};

// SDL's -32768 to 32767 as the state's 0 to 65535.
std::int32_t StateAxisValue(std::int16_t sdlValue);
// SDL's hat bits as the state's hundredths of a degree (kHatCentred when centred).
std::uint32_t StateHatValue(std::uint8_t sdlHat);

class SdlGameControllers final : public platform::GameControllers {
 public:
  // scriptPath: the test seam's joystick script (VirtualJoystickScript.h), whose
  // virtual controllers SDL attaches and moves while the program reads them;
  // empty: none.
  explicit SdlGameControllers(const std::string& scriptPath = {});
  ~SdlGameControllers() override;
  SdlGameControllers(const SdlGameControllers&) = delete;
  SdlGameControllers& operator=(const SdlGameControllers&) = delete;

  bool countAttached(int& count, std::string& error) override;
  platform::ControllerHandle open(int index, std::string& error) override;
  void closeAll() override;
  bool read(platform::ControllerHandle controller, platform::JoystickState& state) override;

 private:
  bool start(std::string& error);
  void attachScriptedControllers();
  void playScript();
  void updateWhenDue();

  bool started_ = false;
  std::map<platform::ControllerHandle, _SDL_Joystick*> open_;
  platform::ControllerHandle lastHandle_ = 0;
  std::chrono::steady_clock::time_point lastUpdate_{};

  // The test seam's script, its player and its virtual controllers (empty
  // without it).
  VirtualJoystickScript script_;
  std::unique_ptr<VirtualJoystickPlayer> player_;
  std::vector<_SDL_Joystick*> virtual_;
};

}  // namespace veltrim::system
