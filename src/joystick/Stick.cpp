#include "joystick/Stick.h"

#include <algorithm>
#include <cmath>

#include "base/NumericRules.h"
#include "joystick/AxisConversion.h"
#include "joystick/CodedButtons.h"
#include "joystick/StickEvents.h"

namespace veltrim::joystick {
namespace {

constexpr float kCurveUnit = 327.67f;  // one percent of full scale
constexpr std::int32_t kLargestReading = 65535;
constexpr std::int16_t kEncoderContactLimit = 8192;  // an axis at or below it closes its contact
constexpr double kQuickWindowPolls = 10.0;
constexpr std::size_t kFirstButtonSlot = 4;  // LastSent and LastBits keep buttons from element 4

std::int16_t halfAxis(std::int32_t reading) {
  return static_cast<std::int16_t>(std::clamp(reading, 0, kLargestReading) / 2);
}

// The response curve of one axis applied to its shaped value, limited to the
// axis range and rounded half to even.
std::int16_t curveOutput(const AxisCurve& c, std::int16_t value) {
  const float v = value;
  float out = 0.0f;
  if (c.X3 != 0.0f) {
    const float secondBreak = c.x2 * kCurveUnit;
    const float thirdBreak = c.X3 * kCurveUnit;
    const double start = static_cast<double>(c.y1) * kCurveUnit;
    const double atSecond = start + static_cast<double>(c.x2) * c.m1 * kCurveUnit;
    if (v < secondBreak) {
      out = static_cast<float>(start + static_cast<double>(v) * c.m1);
    } else if (v < thirdBreak) {
      out = static_cast<float>(atSecond + (static_cast<double>(v) - secondBreak) * c.m2);
    } else {
      const double atThird = atSecond + (static_cast<double>(c.X3) - c.x2) * kCurveUnit * c.m2;
      out = static_cast<float>(atThird + (static_cast<double>(v) - thirdBreak) * c.m3);
    }
  } else {
    const double xn = static_cast<double>(v) / kCurveUnit;
    out = static_cast<float>((c.m1 * xn * xn + c.m2 * xn + c.m3) * kCurveUnit);
  }
  if (std::isnan(out)) return 0;  // a curve of infinities: nothing sensible to send
  return num::toInteger(std::clamp(out, 0.0f, static_cast<float>(kAxisFullScale)));
}

// One rotary encoder: two contacts, where their bits live, its function and
// acceleration, and the indicator it lights.
struct EncoderWiring {
  std::size_t contactA;
  std::size_t contactB;
  std::int16_t function;
  std::int32_t acceleration;
  bool* indicator;
};

struct EncoderKind {
  std::uint32_t& tick;
  std::int16_t& direction;
  bool extraStep;  // button encoders step one more in the quick window
};

// How far one transition steps: accelerated when it comes within ten poll
// periods of the previous transition of its kind.
double stepSize(const EncoderWiring& encoder, const EncoderKind& kind, std::uint32_t elapsed, float pollPeriod) {
  const double quickWindow = kQuickWindowPolls * pollPeriod;
  if (elapsed == 0 || elapsed > quickWindow) return 1.0;
  const double accelerated = num::intPart(encoder.acceleration * quickWindow / elapsed);
  return kind.extraStep ? accelerated + 1.0 : accelerated;
}

// One quadrature transition of one encoder (new contact bits a and b) into at
// most one "E" event. A turn against the kind's accepted direction counts only
// when it comes slowly and the previous slow reversal went the same way.
void encoderStep(const EncoderWiring& encoder, std::int16_t a, std::int16_t b, const EncoderKind& kind,
                 StickPollState& poll, std::uint32_t now, float pollPeriod, std::string_view decimalSeparator,
                 std::string& text) {
  std::int16_t& lastA = poll.LastBits[encoder.contactA];
  std::int16_t& lastB = poll.LastBits[encoder.contactB];
  if (a == lastA && b == lastB) return;
  const std::int16_t d = a == lastB ? 1 : -1;
  const std::uint32_t elapsed = now - kind.tick;  // unsigned: the tick count's wrap-around does no harm
  kind.tick = now;
  const double step = stepSize(encoder, kind, elapsed, pollPeriod);
  if (kind.direction + d != 0) {
    AppendStickEvent(text, 'E', encoder.function, step * d, decimalSeparator);
    if (kind.direction == 0) kind.direction = d;
  } else if (elapsed > kQuickWindowPolls * pollPeriod && poll.push(d) != 0) {
    AppendStickEvent(text, 'E', encoder.function, step * d, decimalSeparator);
    kind.direction = d;
  }
  lastA = a;
  lastB = b;
  *encoder.indicator = d == 1;
}

}  // namespace

Stick::Stick(StickServices services, platform::ControllerHandle controller, StickAssignment assignment)
    : services_(services), controller_(controller), assignment_(std::move(assignment)) {}

void Stick::PollStick() {
  platform::JoystickState state;
  if (!services_.controllers.read(controller_, state)) return;  // unplugged: try again next time

  std::array<std::int16_t, 32> btn{};
  for (std::size_t b = 0; b < btn.size(); ++b) btn[b] = (state.Buttons[b] & platform::kButtonPressed) != 0 ? 1 : 0;
  if (assignment_.ButtonMode == kCodedButtonBox) DecodeCodedButtons(btn);

  poll_.RawAxes[0] = halfAxis(state.X);
  poll_.RawAxes[1] = halfAxis(state.Y);
  poll_.RawAxes[2] = halfAxis(state.Sliders[0]);
  poll_.RawAxes[3] = halfAxis(state.Rz);
  std::array<std::int16_t, kAxisCount> shaped{};
  for (std::size_t a = 0; a < shaped.size(); ++a) {
    const AxisAssignment& axis = assignment_.Axes[a];
    std::int16_t v = poll_.RawAxes[a];
    if (axis.Damping) {
      const double damped = poll_.DampedAxes[a] + (poll_.RawAxes[a] - poll_.DampedAxes[a]) * 0.25;
      v = num::toInteger(damped);
      poll_.DampedAxes[a] = v;
    }
    if (axis.Inverted) v = static_cast<std::int16_t>(kAxisFullScale - v);
    shaped[a] = v;
    poll_.AxisValues[a] = v;
  }

  std::string text;
  if (assignment_.AxisEncoderMode) {
    AxisEncoders(shaped, text);
  } else {
    AxisEvents(shaped, text);
  }
  switch (assignment_.ButtonMode) {
    case kCodedButtonBox:
      CodedBoxEvents(btn, text);
      break;
    case kSwitchesAndButtons:
      SwitchAndButtonEvents(btn, text);
      break;
    case kButtonEncoders:
      ButtonEncoders(btn, text);
      break;
    default:
      break;
  }
  services_.events.ProcessLocalStick(text);
  if (pollListener_) pollListener_();
}

void Stick::AxisEvents(const std::array<std::int16_t, kAxisCount>& shaped, std::string& text) {
  for (std::size_t a = 0; a < shaped.size(); ++a) {
    const AxisAssignment& axis = assignment_.Axes[a];
    const std::int16_t val = curveOutput(axis.Curve, shaped[a]);
    if (std::abs(poll_.LastSent[a] - val) <= axis.NullZone) continue;
    poll_.LastSent[a] = val;
    // A function that takes no axis value (flaps, for one) sends nothing, and
    // leaves the rest of the poll's events alone.
    if (const std::optional<double> value = AxisToValue(axis.Function, val)) {
      AppendStickEvent(text, 'A', axis.Function, value, services_.decimalSeparator);
    }
  }
}

void Stick::CodedBoxEvents(const std::array<std::int16_t, 32>& btn, std::string& text) {
  for (std::size_t n = 1; n <= kCodedButtonTotal; ++n) {
    if (btn[n - 1] != 1) continue;
    const std::int16_t function =
        n <= kButtonCount ? assignment_.Buttons[n - 1].Function : assignment_.CodedButtons[n - 1 - kButtonCount];
    const std::int16_t toggled = TogglePushButton(n);
    AppendStickEvent(text, 'P', function, ButtonEventValue(toggled), services_.decimalSeparator);
    poll_.ButtonLit[n - 1] = toggled == 1;
  }
}

void Stick::SwitchAndButtonEvents(const std::array<std::int16_t, 32>& btn, std::string& text) {
  for (std::size_t n = 1; n <= kButtonCount; ++n) {
    const ButtonAssignment& button = assignment_.Buttons[n - 1];
    std::int16_t& last = poll_.LastSent[n + kFirstButtonSlot - 1];
    const std::int16_t pressed = btn[n - 1];
    if (button.Type == kOnOffSwitch) {
      if (pressed != last) {
        AppendStickEvent(text, 'T', button.Function, pressed, services_.decimalSeparator);
        last = pressed;
      }
    } else if (button.Type == kPushButton && pressed == 1) {
      const std::int16_t toggled = TogglePushButton(n);
      AppendStickEvent(text, 'P', button.Function, ButtonEventValue(toggled), services_.decimalSeparator);
    }
    poll_.ButtonLit[n - 1] = last >= 1;
  }
}

std::int16_t Stick::TogglePushButton(std::size_t buttonNumber) {
  std::int16_t& state = poll_.LastSent[buttonNumber + kFirstButtonSlot - 1];
  state = state == 0 ? 1 : 0;
  return state;
}

void Stick::AxisEncoders(const std::array<std::int16_t, kAxisCount>& shaped, std::string& text) {
  std::array<std::int16_t, kAxisCount> bits{};
  for (std::size_t a = 0; a < bits.size(); ++a) bits[a] = shaped[a] <= kEncoderContactLimit ? 1 : 0;
  const EncoderKind kind{poll_.AxisEncoderTick, poll_.AxisEncoderDirection, false};
  const auto& axes = assignment_.Axes;
  const std::uint32_t now = services_.clock.tickCount();
  const float period = services_.PollPeriod;
  encoderStep({0, 1, axes[0].Function, axes[0].Acceleration, &poll_.AxisEncoderLit[0]}, bits[0], bits[1], kind, poll_,
              now, period, services_.decimalSeparator, text);
  encoderStep({2, 3, axes[2].Function, axes[2].Acceleration, &poll_.AxisEncoderLit[2]}, bits[2], bits[3], kind, poll_,
              now, period, services_.decimalSeparator, text);
}

void Stick::ButtonEncoders(const std::array<std::int16_t, 32>& btn, std::string& text) {
  const EncoderKind kind{poll_.ButtonEncoderTick, poll_.ButtonEncoderDirection, true};
  const auto& buttons = assignment_.Buttons;
  constexpr std::size_t b = kFirstButtonSlot;
  const std::uint32_t now = services_.clock.tickCount();
  const float period = services_.PollPeriod;
  encoderStep({b, b + 1, buttons[0].Function, buttons[0].Acceleration, &poll_.ButtonLit[0]}, btn[0], btn[1], kind,
              poll_, now, period, services_.decimalSeparator, text);
  encoderStep({b + 2, b + 3, buttons[2].Function, buttons[2].Acceleration, &poll_.ButtonLit[2]}, btn[2], btn[3], kind,
              poll_, now, period, services_.decimalSeparator, text);
}

}  // namespace veltrim::joystick
