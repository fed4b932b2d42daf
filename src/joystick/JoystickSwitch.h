#pragma once
// Joystick input switched on and off from the main window's joystick controls
// (`chkStick_Click`, `StartAllSticks`, `KillAllSticks`): on sets every detected
// stick up anew from its stick file and starts the polls of the sticks below the
// count; off stops every poll and drops the sticks. The window only reports the
// switch; what it shows is reached through JoystickControls.
#include <cstdint>

namespace veltrim::joystick {

class JoystickInput;

// The joystick controls of the main window, as the switch reads and sets them.
class JoystickControls {
 public:
  virtual ~JoystickControls() = default;
  virtual bool JoysticksChecked() const = 0;
  // Unchecks the switch, which reports the switch again (input goes off).
  virtual void UncheckJoysticks() = 0;
  // The count box's number and the polling time box's number.
  virtual std::int16_t StickCount() const = 0;
  virtual std::uint32_t PollingMs() const = 0;
  // Shows a count that the set-up lowered (fewer sticks attached than asked
  // for), without the count box's own change handling: input stays on.
  virtual void ShowDetectedStickCount(std::int16_t count) = 0;
  virtual void EnableStickSetup(bool enabled) = 0;
};

class JoystickSwitch {
 public:
  JoystickSwitch(JoystickInput& sticks, JoystickControls& controls) : sticks_(sticks), controls_(controls) {}

  // The switch changed (or was applied at start): checked sets the sticks up
  // and starts them, enabling "Stick setup..."; unchecked (also after a set-up
  // that found nothing) disables it and drops them.
  void chkStick_Click();
  void StartAllSticks();
  void KillAllSticks();

 private:
  JoystickInput& sticks_;
  JoystickControls& controls_;
};

}  // namespace veltrim::joystick
