/*
 * Turns the main window's joystick switch into set-up, start and stop calls on JoystickInput,
 * reading count and polling time from JoystickControls each time.
 */
#include "joystick/JoystickSwitch.h"

#include "joystick/JoystickInput.h"

namespace veltrim::joystick {

void JoystickSwitch::chkStick_Click() {
  if (controls_.JoysticksChecked()) {
    std::int16_t count = controls_.StickCount();
    if (!sticks_.InitJoystick(count)) {
      // Unchecking reports the switch again, and that second call, now unchecked, drops the
      // sticks.
      controls_.UncheckJoysticks();  // its report drops what there is
      return;
    }
    if (count != controls_.StickCount()) controls_.ShowDetectedStickCount(count);
  }
  if (controls_.JoysticksChecked()) {
    StartAllSticks();
    controls_.EnableStickSetup(true);
  } else {
    controls_.EnableStickSetup(false);
    KillAllSticks();
  }
}

void JoystickSwitch::StartAllSticks() { sticks_.StartAllSticks(controls_.StickCount(), controls_.PollingMs()); }

void JoystickSwitch::KillAllSticks() { sticks_.KillAllSticks(); }

}  // namespace veltrim::joystick
