/*
 * Carries out a poll's stick event text: ReadStickEvents reads it back with the regional decimal
 * separator, and each event goes by its kind letter to one of the four value setters of the
 * control functions. StickEventDispatcher is the sink a stick hands its text to.
 */
#include "controls/ControlFunctions.h"
#include "joystick/StickEvents.h"

namespace veltrim::joystick {

void ProcessLocalStick(std::string_view text, std::string_view decimalSeparator,
                       controls::ControlFunctions& functions) {
  ReadStickEvents(text, decimalSeparator, [&functions](const StickEvent& event) {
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
      // Takes "A" and also '\0', which ReadStickEvents gives for an empty kind field or one longer
      // than one letter.
      default:
        functions.SetAnalogValues(event.function, event.value);
        break;
    }
  });
}

StickEventDispatcher::StickEventDispatcher(controls::ControlFunctions& functions, const std::string& decimalSeparator)
    : functions_(functions), decimalSeparator_(decimalSeparator) {}

void StickEventDispatcher::ProcessLocalStick(const std::string& text) {
  joystick::ProcessLocalStick(text, decimalSeparator_, functions_);
}

}  // namespace veltrim::joystick
