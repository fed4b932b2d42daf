#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/NumericRules.h"
#include "joystick/Stick.h"
#include "support/doubles/ScriptedGameControllers.h"
#include "support/doubles/ServiceDoubles.h"
#include "support/doubles/StickDoubles.h"

namespace veltrim::joystick {
namespace {

constexpr std::int32_t kNeverSent = 40000;  // a null zone no change exceeds

// One stick on one scripted controller. Every axis starts quiet (a null zone no
// change exceeds), not inverted, function 15 (the curve output - 16383), every
// button a push button of function 40 + its number.
class StickPollTest : public testing::Test {
 protected:
  StickPollTest() {
    controllers.attach(1);
    std::string error;
    handle = controllers.open(0, error);
    for (int a = 0; a < kAxisCount; ++a) {
      auto& axis = assignment.Axes[static_cast<std::size_t>(a)];
      axis.Function = 15;
      axis.NullZone = kNeverSent;
      axis.Inverted = false;
    }
    for (int j = 0; j < kButtonCount; ++j) assignment.Buttons[static_cast<std::size_t>(j)].Function = 41 + j;
    for (int k = 0; k < kCodedButtonCount; ++k) assignment.CodedButtons[static_cast<std::size_t>(k)] = 105 + k;
    assignment.ButtonMode = kSwitchesAndButtons;
  }

  Stick& stick() {
    if (!stick_)
      stick_ =
          std::make_unique<Stick>(StickServices{controllers, clock, events, pollPeriod, separator}, handle, assignment);
    return *stick_;
  }
  // One poll with the controller as it stands; the text it handed on.
  std::string poll() {
    stick().PollStick();
    return events.last();
  }
  platform::JoystickState& state() { return controllers.states[0]; }
  // Axis a at raw value v (0 to 32767).
  void setAxis(int a, std::int32_t v) {
    std::int32_t* readings[] = {&state().X, &state().Y, &state().Sliders[0], &state().Rz};
    *readings[a] = v * 2;
  }
  void press(int button, bool down = true) { controllers.press(0, button, down); }

  test::ScriptedGameControllers controllers;
  test::ManualClock clock;
  test::StickEventRecorder events;
  float pollPeriod = 0.0f;
  std::string separator = ".";  // the regional decimal separator of the event text
  platform::ControllerHandle handle = 0;
  StickAssignment assignment;

 private:
  std::unique_ptr<Stick> stick_;
};

TEST_F(StickPollTest, DampingMovesAQuarterOfTheWayEachPoll) {
  assignment.Axes[0].Damping = true;
  setAxis(0, 32767);
  std::vector<std::int16_t> seen;
  for (int i = 0; i < 3; ++i) {
    poll();
    seen.push_back(stick().PollState().AxisValues[0]);
  }
  EXPECT_EQ(seen, (std::vector<std::int16_t>{8192, 14336, 18944}));
}

TEST_F(StickPollTest, InversionComesAfterDamping) {
  assignment.Axes[0].Damping = true;
  assignment.Axes[0].Inverted = true;
  setAxis(0, 4000);
  poll();
  EXPECT_EQ(stick().PollState().DampedAxes[0], 1000);
  EXPECT_EQ(stick().PollState().AxisValues[0], 31767);
}

TEST_F(StickPollTest, InitialAndSecondDegreeIdentityCurvesLeaveTheValue) {
  AxisCurve parabola;
  parabola.X3 = 0.0f;
  parabola.m1 = 0.0f;
  parabola.m2 = 1.0f;
  parabola.m3 = 0.0f;
  for (const AxisCurve& curve : {AxisCurve{}, parabola}) {
    assignment.Axes[0].Curve = curve;
    assignment.Axes[0].NullZone = 0;
    Stick fresh(StickServices{controllers, clock, events, pollPeriod, separator}, handle, assignment);
    for (const std::int16_t v : {1, 10812, 10813, 10814, 21626, 21627, 32766, 32767, 0}) {
      SCOPED_TRACE(v);
      setAxis(0, v);
      fresh.PollStick();
      EXPECT_EQ(fresh.PollState().LastSent[0], v);
    }
  }
}

TEST_F(StickPollTest, CurveOutputIsLimitedToTheAxisRange) {
  auto& axis = assignment.Axes[0];
  axis.NullZone = 0;
  setAxis(0, 20000);
  poll();
  axis.Curve.y1 = -50.0f;
  stick().Assignment().Axes[0].Curve.y1 = -50.0f;
  setAxis(0, 100);
  EXPECT_EQ(poll(), "A 15 -16383 ");  // below 0: sent as 0
  axis.Curve = {};
  axis.Curve.m1 = 3.0f;
  Stick steep(StickServices{controllers, clock, events, pollPeriod, separator}, handle, assignment);
  setAxis(0, 30000);
  steep.PollStick();
  EXPECT_EQ(steep.PollState().LastSent[0], 32767);
}

TEST_F(StickPollTest, NullZoneHoldsBackSmallChanges) {
  assignment.Axes[1].NullZone = 100;
  setAxis(1, 5000);
  EXPECT_EQ(poll(), "A 15 -11383 ");
  setAxis(1, 5100);
  EXPECT_EQ(poll(), "");
  setAxis(1, 5101);
  EXPECT_EQ(poll(), "A 15 -11282 ");
  // An unchanged value is never sent, even with a null zone of 0.
  stick().Assignment().Axes[1].NullZone = 0;
  EXPECT_EQ(poll(), "");
}

TEST_F(StickPollTest, EventsUseTheRegionalDecimalSeparator) {
  separator = ",";
  assignment.Axes[0].Function = 8;  // autopilot heading: a real
  assignment.Axes[0].NullZone = 0;
  setAxis(0, 16383);
  const std::string text = poll();
  EXPECT_EQ(text, "A 8 179,994506668294 ");
}

TEST_F(StickPollTest, AnAxisWithoutConversionLeavesTheOtherEventsAlone) {
  assignment.Axes[0].Function = 22;  // flaps take no axis value
  assignment.Axes[0].NullZone = 0;
  assignment.Axes[2].NullZone = 0;
  setAxis(0, 20000);
  setAxis(2, 16383);
  press(0);
  EXPECT_EQ(poll(), "A 15 0 P 41 1 ");
  // The axis is not sent again until it moves beyond its null zone.
  EXPECT_EQ(stick().PollState().LastSent[0], 20000);
}

TEST_F(StickPollTest, PushButtonAlternatesWhileHeldAndSwitchSendsChanges) {
  assignment.Buttons[1].Type = kOnOffSwitch;
  press(0);
  press(1);
  std::vector<std::string> texts;
  for (int i = 0; i < 5; ++i) texts.push_back(poll());
  EXPECT_EQ(texts, (std::vector<std::string>{"P 41 1 T 42 1 ", "P 41 0 ", "P 41 1 ", "P 41 0 ", "P 41 1 "}));
  EXPECT_TRUE(stick().PollState().ButtonLit[0]);
  press(0, false);
  press(1, false);
  EXPECT_EQ(poll(), "T 42 0 ");
  EXPECT_EQ(poll(), "");
  EXPECT_TRUE(stick().PollState().ButtonLit[0]);  // the toggle stays on
  EXPECT_FALSE(stick().PollState().ButtonLit[1]);
  // A button of an unknown type sends nothing.
  stick().Assignment().Buttons[2].Type = 7;
  press(2);
  EXPECT_EQ(poll(), "");
}

TEST_F(StickPollTest, CodedBoxTurnsLineCombinationsIntoButtons5To15) {
  assignment.ButtonMode = kCodedButtonBox;
  struct CodeCase {
    std::vector<int> lines;
    std::string text;
  };
  const std::vector<CodeCase> cases = {
      {{0, 1}, "P 105 1 "},        // code 3: button 5
      {{0, 1, 2, 3}, "P 108 1 "},  // code 15: button 8
      {{2}, "P 43 1 "},            // line 3 alone: button 3 itself
      {{1, 3}, "P 110 1 "},        // code 10: button 10
      {{}, ""},
      {{0, 20}, "P 41 1 "},  // the controller's own buttons above 4 mean nothing
      {{2, 3}, "P 115 1 "},  // code 12: button 15
  };
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(c.text);
    for (int b = 0; b < 32; ++b) press(b, false);
    for (const int line : c.lines) press(line);
    Stick fresh(StickServices{controllers, clock, events, pollPeriod, separator}, handle, assignment);
    fresh.PollStick();
    EXPECT_EQ(events.last(), c.text);
  }
}

TEST_F(StickPollTest, AnUnreadableControllerSendsNothing) {
  assignment.Axes[0].NullZone = 0;
  setAxis(0, 30000);
  controllers.unplugged[0] = true;
  poll();
  EXPECT_TRUE(events.texts.empty());
  controllers.unplugged.clear();
  EXPECT_EQ(poll(), "A 15 13617 ");
}

// ---- Encoders ------------------------------------------------------------

class EncoderTest : public StickPollTest {
 protected:
  // Button encoders: buttons 1 and 2 are encoder 1 (function 12), 3 and 4
  // encoder 2 (function 13).
  void buttonEncoders(std::int32_t acceleration = 1) {
    assignment.ButtonMode = kButtonEncoders;
    assignment.Buttons[0] = {12, kEncoderButton, acceleration};
    assignment.Buttons[2] = {13, kEncoderButton, acceleration};
  }
  // One transition of encoder 1 to contact bits (a, b), ms after the last one.
  std::string turn(std::int16_t a, std::int16_t b, std::uint32_t ms) {
    clock.now += ms;
    press(0, a == 1);
    press(1, b == 1);
    return poll();
  }
  // Steps of the quadrature cycle (0,0) (0,1) (1,1) (1,0) forwards from (0, 0).
  std::vector<std::string> forward(int transitions, std::uint32_t ms) {
    static const std::int16_t cycle[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    std::vector<std::string> texts;
    for (int i = 0; i < transitions; ++i) texts.push_back(turn(cycle[i % 4][0], cycle[i % 4][1], ms));
    return texts;
  }
};

TEST_F(EncoderTest, EveryTransitionOfASteadyTurnSteps) {
  buttonEncoders();
  EXPECT_EQ(forward(8, 1000), std::vector<std::string>(8, "E 12 1 "));
  // Backwards from (0, 0): (1, 0) gives -1, a reversal that needs confirming.
  EXPECT_EQ(turn(1, 0, 1000), "");
  EXPECT_EQ(turn(1, 1, 1000), "E 12 -1 ");
  EXPECT_EQ(turn(0, 1, 1000), "E 12 -1 ");
}

TEST_F(EncoderTest, AccelerationFollowsTheTimeBetweenTransitions) {
  pollPeriod = 20.0f;
  for (const bool buttons : {false, true}) {
    SCOPED_TRACE(buttons ? "button encoders" : "axis encoders");
    struct StepCase {
      std::uint32_t ms;
      int step;
    };
    const std::vector<StepCase> cases =
        buttons ? std::vector<StepCase>{{20, 11}, {50, 5}, {100, 3}, {200, 2}, {201, 1}, {1000, 1}}
                : std::vector<StepCase>{{20, 10}, {50, 4}, {100, 2}, {200, 1}, {201, 1}, {1000, 1}};
    for (const StepCase& c : cases) {
      SCOPED_TRACE(c.ms);
      StickAssignment encoders = assignment;
      if (buttons) {
        encoders.ButtonMode = kButtonEncoders;
        encoders.Buttons[0] = {12, kEncoderButton, 1};
      } else {
        encoders.AxisEncoderMode = true;
        encoders.Axes[0].Function = 12;
        encoders.Axes[0].Acceleration = 1;
        setAxis(0, 32767);
        setAxis(1, 32767);
        setAxis(2, 32767);
        setAxis(3, 32767);
      }
      for (int b = 0; b < 4; ++b) press(b, false);
      Stick fresh(StickServices{controllers, clock, events, pollPeriod, separator}, handle, encoders);
      clock.now = 100000;
      fresh.PollStick();  // at rest: nothing
      // Contact B closes first: +1.
      clock.now += 5000;
      if (buttons)
        press(1);
      else
        setAxis(1, 100);
      fresh.PollStick();
      EXPECT_EQ(events.last(), "E 12 1 ");
      clock.now += c.ms;
      if (buttons)
        press(0);
      else
        setAxis(0, 100);
      fresh.PollStick();
      EXPECT_EQ(events.last(), "E 12 " + std::to_string(c.step) + " ");
    }
  }
}

TEST_F(EncoderTest, QuickReversalsAreDroppedAndSlowOnesNeedTwoMoves) {
  pollPeriod = 20.0f;
  buttonEncoders(1);
  forward(4, 1000);  // accepted direction +1
  // Back quickly: every transition within 10 poll periods: nothing at all.
  EXPECT_EQ(turn(1, 0, 50), "");
  EXPECT_EQ(turn(1, 1, 50), "");
  EXPECT_EQ(turn(0, 1, 50), "");
  // Slow: the first slow reversal only records its direction...
  EXPECT_EQ(turn(0, 0, 500), "");
  // ...the second in the same direction is sent and becomes the accepted one.
  EXPECT_EQ(turn(1, 0, 500), "E 12 -1 ");
  EXPECT_EQ(turn(1, 1, 50), "E 12 -5 ");  // button encoders step one more in the quick window
}

TEST_F(EncoderTest, BeforeThePollPeriodIsMeasuredEveryStepIsOneAndEveryReversalSlow) {
  pollPeriod = 0.0f;
  buttonEncoders(5);
  EXPECT_EQ(forward(3, 1), std::vector<std::string>(3, "E 12 1 "));
  EXPECT_EQ(turn(1, 1, 1), "");  // reversal: recorded
  EXPECT_EQ(turn(0, 1, 1), "E 12 -1 ");
}

TEST_F(EncoderTest, BothEncodersOfAKindShareOneDirection) {
  buttonEncoders();
  forward(2, 1000);
  // Encoder 2 turning in the - direction is a reversal of the shared direction.
  clock.now += 1000;
  press(2);  // a = 1, last b = 0: -1
  EXPECT_EQ(poll(), "");
  EXPECT_EQ(stick().PollState().ReversalHistory[0], -1);
}

TEST_F(EncoderTest, AxisContactClosesAt8192AndARestingClosedContactStepsAtOnce) {
  stick().Assignment().AxisEncoderMode = true;
  stick().Assignment().Axes[0].Function = 30;
  stick().Assignment().Axes[2].Function = 31;
  setAxis(0, 8193);
  setAxis(1, 8192);  // closed at rest: one step on the first poll
  setAxis(2, 32767);
  setAxis(3, 32767);
  clock.now = 1000;
  EXPECT_EQ(poll(), "E 30 1 ");
  EXPECT_TRUE(stick().PollState().AxisEncoderLit[0]);
  clock.now += 1000;
  setAxis(0, 8192);
  EXPECT_EQ(poll(), "E 30 1 ");
  // Encoder 2's contacts are the slider and R.
  clock.now += 1000;
  setAxis(3, 0);
  EXPECT_EQ(poll(), "E 31 1 ");
}

}  // namespace
}  // namespace veltrim::joystick
