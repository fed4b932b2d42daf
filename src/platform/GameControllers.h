#pragma once
// The game controllers attached to the machine (joysticks, throttles, pedals,
// gamepads), read in the background: no window and no focus needed.
#include <array>
#include <cstdint>
#include <string>

namespace veltrim::platform {

// One read of a controller: six axes, two sliders, four point-of-view hats and 32
// button bytes, 80 bytes in all. Axes and sliders run from 0 to 65535 (centre
// 32768); a hat is 0xFFFFFFFF when centred, else its direction in hundredths of a
// degree clockwise from forward; a button byte is 128 while pressed, else 0. What
// a controller lacks reads as 0 (a hat as centred).
struct JoystickState {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t Z = 0;
  std::int32_t Rx = 0;
  std::int32_t Ry = 0;
  std::int32_t Rz = 0;
  std::array<std::int32_t, 2> Sliders{};
  std::array<std::uint32_t, 4> Hats{};
  std::array<std::uint8_t, 32> Buttons{};
};
static_assert(sizeof(JoystickState) == 80);

inline constexpr std::uint8_t kButtonPressed = 128;
inline constexpr std::uint32_t kHatCentred = 0xFFFFFFFFu;

using ControllerHandle = std::uint32_t;  // 0: none

class GameControllers {
 public:
  virtual ~GameControllers() = default;
  // Starts the controller service when it is not running and counts the attached
  // controllers again; they are numbered from 0 in the order the platform lists
  // them. False, with error describing why, when the service cannot start.
  virtual bool countAttached(int& count, std::string& error) = 0;
  // Opens attached controller `index` of the last count for reading. 0, with
  // error describing why, when it cannot be opened.
  virtual ControllerHandle open(int index, std::string& error) = 0;
  // Releases every controller that open handed out.
  virtual void closeAll() = 0;
  // The controller's current state; false, with state untouched, when it cannot
  // be read (unplugged, or not a handle of this service).
  virtual bool read(ControllerHandle controller, JoystickState& state) = 0;
};

}  // namespace veltrim::platform
