// ParseStickFile over arbitrary bytes: it reads a stick file or refuses it with
// StickFileError, nothing else. What it reads writes back as a file that reads
// again to the same assignment.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "joystick/StickFile.h"

namespace {

using namespace veltrim::joystick;

bool sameReal(float a, float b) { return a == b || std::fabs(a - b) <= 1e-6f * std::fmax(std::fabs(a), std::fabs(b)); }

bool sameAssignment(const StickAssignment& a, const StickAssignment& b) {
  for (std::size_t i = 0; i < a.Axes.size(); ++i) {
    const AxisAssignment& x = a.Axes[i];
    const AxisAssignment& y = b.Axes[i];
    if (x.Function != y.Function || x.NullZone != y.NullZone || x.Damping != y.Damping || x.Mode != y.Mode ||
        x.Acceleration != y.Acceleration || x.Inverted != y.Inverted) {
      return false;
    }
    const AxisCurve& c = x.Curve;
    const AxisCurve& d = y.Curve;
    if (!sameReal(c.y1, d.y1) || !sameReal(c.x2, d.x2) || !sameReal(c.X3, d.X3) || !sameReal(c.m1, d.m1) ||
        !sameReal(c.m2, d.m2) || !sameReal(c.m3, d.m3)) {
      return false;
    }
  }
  for (std::size_t j = 0; j < a.Buttons.size(); ++j) {
    if (a.Buttons[j].Function != b.Buttons[j].Function || a.Buttons[j].Type != b.Buttons[j].Type ||
        a.Buttons[j].Acceleration != b.Buttons[j].Acceleration) {
      return false;
    }
  }
  return a.CodedButtons == b.CodedButtons && a.ButtonMode == b.ButtonMode && a.AxisEncoderMode == b.AxisEncoderMode;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  StickAssignment read;
  try {
    read = ParseStickFile(text);
  } catch (const StickFileError&) {
    return 0;
  }
  const std::string written = FormatStickFile(read);
  try {
    if (!sameAssignment(ParseStickFile(written), read)) std::abort();  // the written file reads otherwise
  } catch (const StickFileError&) {
    std::abort();  // the writer wrote what the reader refuses
  }
  return 0;
}
