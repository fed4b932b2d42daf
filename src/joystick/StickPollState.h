#pragma once
// What one stick's poll remembers from one poll to the next, all zero when the
// stick is set up (every switch-on of joystick input), and what the poll leaves
// for the setup dialog to show.
#include <array>
#include <cstdint>

#include "joystick/StickAssignment.h"

namespace veltrim::joystick {

inline constexpr int kCodedButtonTotal = kButtonCount + kCodedButtonCount;  // buttons 1 to 15

struct StickPollState {
  // System milliseconds of the last encoder transition, one per kind (both axis
  // encoders share one, both button encoders the other).
  std::uint32_t AxisEncoderTick = 0;
  std::uint32_t ButtonEncoderTick = 0;

  std::array<std::int16_t, 9> RawAxes{};     // this poll's raw axes, 0 to 32767 (0 to 3 used)
  std::array<std::int16_t, 9> DampedAxes{};  // updated only while an axis is damped
  // 0 to 3: the last curve output sent per axis; 4 to 18: the state of buttons 1
  // to 15 (switch position or push-button toggle).
  std::array<std::int16_t, 21> LastSent{};
  // 0 to 3: last contact bits of axes 0 to 3; 4 to 7: of buttons 1 to 4.
  std::array<std::int16_t, 21> LastBits{};
  // The last accepted direction per encoder kind: -1, 0 (none yet) or +1.
  std::int16_t AxisEncoderDirection = 0;
  std::int16_t ButtonEncoderDirection = 0;
  // The directions handed to push by its last two calls (0 and 1 used), shared by
  // all four encoders.
  std::array<std::int16_t, 5> ReversalHistory{};

  // For the setup dialog: each axis's value before the curve (its "Value" box),
  // whether each of buttons 1 to 15 shows red (on), and whether axis encoder 1
  // (element 0) and 2 (element 2) last turned in the + direction.
  std::array<std::int16_t, kAxisCount> AxisValues{};
  std::array<bool, kCodedButtonTotal> ButtonLit{};
  std::array<bool, kAxisCount> AxisEncoderLit{};

  // Records a reversal candidate's direction; returns it when the previous call
  // had the same direction (the reversal is confirmed), else 0.
  std::int16_t push(std::int16_t value) {
    ReversalHistory[1] = ReversalHistory[0];
    ReversalHistory[0] = value;
    return ReversalHistory[0] == ReversalHistory[1] ? value : std::int16_t{0};
  }
};

}  // namespace veltrim::joystick
