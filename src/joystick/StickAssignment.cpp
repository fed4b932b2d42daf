#include "joystick/StickAssignment.h"

#include <algorithm>

#include "base/NumericRules.h"
#include "controls/KeyCodes.h"

namespace veltrim::joystick {

void StickAssignment::ChannelID(std::int16_t axis) {
  if (axis < 0 || axis >= kAxisCount) num::raise(num::ErrorCode::SubscriptOutOfRange);
  channel_ = axis;
}

void StickAssignment::DeriveAxisEncoderMode() { AxisEncoderMode = Axes[3].Mode == kAxisEncoder; }

void StickAssignment::DeriveButtonMode() {
  if (Buttons[3].Type == kEncoderButton) {
    ButtonMode = kButtonEncoders;
    return;
  }
  const bool anySwitch =
      std::any_of(Buttons.begin(), Buttons.end(), [](const ButtonAssignment& b) { return b.Type == kOnOffSwitch; });
  ButtonMode = anySwitch ? kSwitchesAndButtons : kCodedButtonBox;
}

void StickAssignment::SettleAfterLoad() {
  channel_ = 0;
  DeriveAxisEncoderMode();
  DeriveButtonMode();
  if (ButtonMode == kButtonEncoders) {
    for (const int encoderButton : {0, 2}) {
      auto& function = Buttons[static_cast<std::size_t>(encoderButton)].Function;
      if (controls::IsKeyCode(function)) function = kUnusedButtonFunction;
    }
    // The encoder layout clears every On/Off box; a cleared box makes its
    // switch an encoder.
    for (auto& button : Buttons) {
      if (button.Type == kOnOffSwitch) button.Type = kEncoderButton;
    }
  }
  // Button 1 is selected first, which gives it the type its On/Off box shows.
  auto& first = Buttons[0];
  if (first.Type != kOnOffSwitch) first.Type = ButtonMode == kButtonEncoders ? kEncoderButton : kPushButton;
}

}  // namespace veltrim::joystick
