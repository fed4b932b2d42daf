#pragma once
// One set-up stick: its controller, its assignment (which the setup dialog edits
// in place) and its poll memory. Its polling timer calls PollStick.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "joystick/StickAssignment.h"
#include "joystick/StickPollState.h"
#include "platform/Clock.h"
#include "platform/GameControllers.h"

namespace veltrim::joystick {

// Where a poll's stick event text goes (StickEvents.h carries it out through the
// control functions).
class StickEventSink {
 public:
  virtual ~StickEventSink() = default;
  virtual void ProcessLocalStick(const std::string& text) = 0;
};

// What every stick's poll uses; it outlives the sticks.
struct StickServices {
  platform::GameControllers& controllers;
  platform::Clock& clock;
  StickEventSink& events;
  const float& PollPeriod;  // the measured poll period in ms, 0 until measured
  // The regional decimal separator of the event text's numbers (the start
  // values' DecimalSeparator, which the event dispatcher reads them with).
  const std::string& decimalSeparator;
};

class Stick {
 public:
  Stick(StickServices services, platform::ControllerHandle controller, StickAssignment assignment);

  StickAssignment& Assignment() { return assignment_; }
  const StickAssignment& Assignment() const { return assignment_; }
  const StickPollState& PollState() const { return poll_; }
  std::int16_t MyID() const { return assignment_.MyID; }
  // The regional decimal separator the stick's numbers are written with.
  const std::string& DecimalSeparator() const { return services_.decimalSeparator; }

  // One poll: reads the controller, shapes the axes with the assignment, builds
  // the stick event text and hands it to the event sink. A controller that
  // cannot be read makes the poll do nothing (no event, no memory change).
  void PollStick();
  // Reversal confirmation of the encoders (see StickPollState::push).
  std::int16_t push(std::int16_t value) { return poll_.push(value); }

  // Called after every poll that read the controller, for a shown setup dialog
  // to refresh what it shows; empty when none listens.
  void SetPollListener(std::function<void()> listener) { pollListener_ = std::move(listener); }

 private:
  void AxisEvents(const std::array<std::int16_t, kAxisCount>& shaped, std::string& text);
  void AxisEncoders(const std::array<std::int16_t, kAxisCount>& shaped, std::string& text);
  void CodedBoxEvents(const std::array<std::int16_t, 32>& btn, std::string& text);
  void SwitchAndButtonEvents(const std::array<std::int16_t, 32>& btn, std::string& text);
  void ButtonEncoders(const std::array<std::int16_t, 32>& btn, std::string& text);
  // Flips the toggle state of button 1 to 15 and returns the new state.
  std::int16_t TogglePushButton(std::size_t buttonNumber);

  StickServices services_;
  platform::ControllerHandle controller_;
  StickAssignment assignment_;
  StickPollState poll_;
  std::function<void()> pollListener_;
};

}  // namespace veltrim::joystick
