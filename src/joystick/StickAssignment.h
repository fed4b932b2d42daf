#pragma once
// One stick's whole assignment while the program runs: what its stick file holds
// and what its setup dialog edits. The poll reads it on every poll, so an edit in
// the dialog acts from the next poll; only the dialog's OK writes it back to the
// stick file (StickFile.h).
//
// Axes 0 to 3 are X, Y, Z (the controller's first slider) and R (its Rz axis);
// buttons 0 to 3 are buttons 1 to 4; the coded buttons 0 to 10 are buttons 5 to
// 15 of a coded button box.
#include <array>
#include <cstdint>

namespace veltrim::joystick {

inline constexpr int kAxisCount = 4;
inline constexpr int kButtonCount = 4;
inline constexpr int kCodedButtonCount = 11;
inline constexpr int kCodedButtonLines = kButtonCount;  // the box's lines are buttons 1 to 4
inline constexpr int kMaxSticks = 8;

// Axis modes (`chkDamp` Tag): what the axis is.
inline constexpr std::int16_t kAxisNormal = 0;
inline constexpr std::int16_t kAxisEncoder = 1;

// Button types (`OnOff` Tag). Any other number is a button that sends nothing.
inline constexpr std::int16_t kPushButton = 0;
inline constexpr std::int16_t kOnOffSwitch = 1;
inline constexpr std::int16_t kEncoderButton = 2;

// `ButtonMode`: how the poll reads buttons 1 to 4.
inline constexpr std::int16_t kSwitchesAndButtons = 0;  // at least one on/off switch
inline constexpr std::int16_t kCodedButtonBox = 1;      // no switch: line combinations are buttons 5 to 15
inline constexpr std::int16_t kButtonEncoders = 2;      // button 4 is an encoder: buttons 1+2, 3+4

// The function code that a key code on an encoder button becomes: no push-button
// or encoder function uses it.
inline constexpr std::int16_t kUnusedButtonFunction = 126;

// The response curve of one axis, on the percent scale. X3 != 0: three straight
// segments through (0, y1), break points x2 and X3, slopes m1, m2, m3. X3 == 0:
// the parabola m1*x^2 + m2*x + m3 (y1 and x2 then keep the editor's first and
// middle point). The initial curve is the identity.
struct AxisCurve {
  float y1 = 0.0f;
  float x2 = 33.0f;
  float X3 = 66.0f;
  float m1 = 1.0f;
  float m2 = 1.0f;
  float m3 = 1.0f;
};

struct AxisAssignment {
  std::int16_t Function = 0;        // analog function code (encoder function in axis-encoder mode)
  std::int32_t NullZone = 0;        // a change of the curve output must exceed it to be sent
  bool Damping = false;             // each poll moves a quarter of the way to the raw value
  std::int16_t Mode = kAxisNormal;  // only axis 3's mode decides AxisEncoderMode
  std::int32_t Acceleration = 1;    // axis encoders 1 (axis 0) and 2 (axis 2)
  bool Inverted = true;             // 32767 - value, after damping
  AxisCurve Curve;
};

struct ButtonAssignment {
  std::int16_t Function = 0;  // button, switch or encoder function code, or a key code (above 1000)
  std::int16_t Type = kPushButton;
  std::int32_t Acceleration = 1;  // button encoders 1 (button 1) and 2 (button 3)
};

class StickAssignment {
 public:
  std::array<AxisAssignment, kAxisCount> Axes{};
  std::array<ButtonAssignment, kButtonCount> Buttons{};
  std::array<std::int16_t, kCodedButtonCount> CodedButtons{};  // functions of buttons 5 to 15

  // Read by the poll; set only by DeriveAxisEncoderMode and DeriveButtonMode (the
  // dialog's SetAxisCoderState / SetBtnCoderState call them), so a change of a
  // button type alone leaves ButtonMode as it was.
  bool AxisEncoderMode = false;
  std::int16_t ButtonMode = kCodedButtonBox;

  std::int16_t MyID = 0;  // the stick number, 0 for the first stick

  // The axis the curve properties below address, 0 to 3; Subscript out of range
  // for any other.
  std::int16_t ChannelID() const { return channel_; }
  void ChannelID(std::int16_t axis);

  // The curve values of axis ChannelID (the response-curve editor writes a curve
  // through them).
  float y1() const { return channelCurve().y1; }
  float x2() const { return channelCurve().x2; }
  float X3() const { return channelCurve().X3; }
  float m1() const { return channelCurve().m1; }
  float m2() const { return channelCurve().m2; }
  float m3() const { return channelCurve().m3; }
  void y1(float value) { channelCurve().y1 = value; }
  void x2(float value) { channelCurve().x2 = value; }
  void X3(float value) { channelCurve().X3 = value; }
  void m1(float value) { channelCurve().m1 = value; }
  void m2(float value) { channelCurve().m2 = value; }
  void m3(float value) { channelCurve().m3 = value; }

  // AxisEncoderMode := axis 3 is in encoder mode.
  void DeriveAxisEncoderMode();
  // ButtonMode := kButtonEncoders when button 4 is an encoder, else
  // kCodedButtonBox when none of buttons 1 to 4 is an on/off switch, else
  // kSwitchesAndButtons.
  void DeriveButtonMode();

  // What the set-up does once the stick file is loaded, so the poll finds the
  // stick as its dialog would leave it: ChannelID 0, both modes derived, and in
  // button-encoder mode every on/off switch turned into an encoder and a key
  // code on button 1 or 3 into kUnusedButtonFunction; button 1, which the dialog
  // selects first, takes the type its On/Off box says.
  void SettleAfterLoad();

 private:
  AxisCurve& channelCurve() { return Axes[static_cast<std::size_t>(channel_)].Curve; }
  const AxisCurve& channelCurve() const { return Axes[static_cast<std::size_t>(channel_)].Curve; }

  std::int16_t channel_ = 0;
};

}  // namespace veltrim::joystick
