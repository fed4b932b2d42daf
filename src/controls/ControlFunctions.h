#pragma once
// The four control-function tables: where every stick event and every server
// command ends. Each takes a function code of its table and a value and turns
// them into writer assignments, single byte writes, kept values or key strokes.
// A code without a row does nothing and reports nothing; a failure inside a row
// ends that row with a report on status panel 2 ("SetAnalogValues " and the
// error's description) and the call returns normally, so the caller goes on with
// its next event or command.
//
// Each table lives in its own file: AnalogFunctions.cpp, SwitchFunctions.cpp,
// ButtonFunctions.cpp and EncoderFunctions.cpp; the row kinds they share are in
// FunctionRows.h.
#include <cstdint>

#include "controls/ControlContext.h"

namespace veltrim::controls {

class ControlFunctions {
 public:
  explicit ControlFunctions(ControlContext context);

  // Axis values and the server's analog commands (event letter "A").
  void SetAnalogValues(std::int16_t code, float value);
  // On/off switches and the server's switch commands ("T").
  void SetToggleValues(std::int16_t code, float value);
  // Push buttons and key codes ("P").
  void SetButtonValues(std::int16_t code, float value);
  // Encoder steps ("E").
  void SetEncoderValues(std::int16_t code, float value);

 private:
  ControlContext context_;
};

}  // namespace veltrim::controls
