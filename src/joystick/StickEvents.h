#pragma once
// The stick event text: what one poll of one stick hands on. Each event is a kind
// letter, a blank, the function code, a blank, the value, a blank:
//   "A" axis value, "T" on/off switch changed, "P" push button, "E" encoder step.
// Numbers are written in the regional format ("A 13 -0,5 " under ","), with the
// decimal separator that the writer and the reader are handed alike.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "joystick/Stick.h"

namespace veltrim::controls {
class ControlFunctions;
}

namespace veltrim::joystick {

// Appends one event; an empty value (an axis function without a conversion) is
// written as empty text, which ends the reading of the text there.
void AppendStickEvent(std::string& text, char kind, std::int16_t function, std::optional<double> value,
                      std::string_view decimalSeparator);

// One event as read back from a text. kind is the letter, '\0' for a kind of more
// than one character (carried out as an axis value like any other kind).
struct StickEvent {
  char kind = '\0';
  std::int16_t function = 0;
  float value = 0.0f;
};

// Reads the events of text in order, handing each to carryOut, and stops at the
// first event whose function code (a whole number, halves to even) or value (a
// single-precision real) is not a number, or that lacks its closing blank. True
// when the whole text was read.
bool ReadStickEvents(std::string_view text, std::string_view decimalSeparator,
                     const std::function<void(const StickEvent&)>& carryOut);

// Carries out the events of text in order: "E" to SetEncoderValues, "T" to
// SetToggleValues, "P" to SetButtonValues, any other kind to SetAnalogValues.
// The reading stops silently at the first event whose function code or value is
// not a number (or that lacks its closing blank); the events before it have been
// carried out.
void ProcessLocalStick(std::string_view text, std::string_view decimalSeparator, controls::ControlFunctions& functions);

// The polls' event texts carried out through the control functions.
class StickEventDispatcher final : public StickEventSink {
 public:
  // decimalSeparator must outlive the dispatcher (the start values' one).
  StickEventDispatcher(controls::ControlFunctions& functions, const std::string& decimalSeparator);
  void ProcessLocalStick(const std::string& text) override;

 private:
  controls::ControlFunctions& functions_;
  const std::string& decimalSeparator_;
};

// The value of a "P" event: the button's new toggle state, 0 or 1, whatever the
// function.
float ButtonEventValue(std::int16_t state);

}  // namespace veltrim::joystick
