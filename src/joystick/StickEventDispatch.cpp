#include "controls/ControlFunctions.h"
#include "joystick/StickEvents.h"

namespace veltrim::joystick {

void ProcessLocalStick(std::string_view text, controls::ControlFunctions& functions) {
  ReadStickEvents(text, [&functions](const StickEvent& event) {
    switch (event.kind) {
      case 'E':
        functions.SetEncoderValues(event.function, event.value);
        break;
      case 'T':
        functions.SetToggleValues(event.function, event.value);
        break;
      case 'P':
        functions.SetButtonValues(event.function, event.value);
        break;
      default:
        functions.SetAnalogValues(event.function, event.value);
        break;
    }
  });
}

StickEventDispatcher::StickEventDispatcher(controls::ControlFunctions& functions) : functions_(functions) {}

void StickEventDispatcher::ProcessLocalStick(const std::string& text) { joystick::ProcessLocalStick(text, functions_); }

}  // namespace veltrim::joystick
