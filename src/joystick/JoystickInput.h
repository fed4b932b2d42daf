#pragma once
// Joystick input as the main window switches it: finding the controllers
// (`DInput_Init`), setting up every detected stick from its stick file
// (`InitJoystick`), one polling timer per stick (`StartAllSticks`,
// `KillAllSticks`, `StickTimerProc`) and the one measurement of the poll period
// that encoder acceleration uses (`tmrTicks_Timer`). The window keeps its boxes
// and hands their values in.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "joystick/AssignmentList.h"
#include "joystick/PollTimers.h"
#include "joystick/Stick.h"
#include "platform/FatalFailure.h"
#include "platform/GameControllers.h"
#include "platform/MessageBoxService.h"

namespace veltrim::base {
class StatusSink;
}

namespace veltrim::joystick {

// The period of the tick timer (tmrTicks) that measures the poll period. The
// measurement is a ratio to this period (see tmrTicks_Timer), so the timer must
// be started with this very value: any other gives a wrong poll period.
inline constexpr int kTickIntervalMs = 400;

// The game controllers found by the last set-up.
class ControllerSetup {
 public:
  ControllerSetup(platform::GameControllers& controllers, platform::MessageBoxService& messages,
                  base::StatusSink& status);

  // Counts the attached controllers (Cnt: at most 8, the first 8 in the
  // platform's order) and opens each, replacing the devices of the previous
  // set-up. False when none is attached ("No input devices available" on status
  // panel 1) or a step fails (a message box with its description).
  bool DInput_Init(std::int16_t& Cnt);

  // The device of stick n (0 to Cnt - 1) of the last set-up; 0 for none.
  platform::ControllerHandle StickDevice(int stickNumber) const;

 private:
  platform::GameControllers& controllers_;
  platform::MessageBoxService& messages_;
  base::StatusSink& status_;
  std::vector<platform::ControllerHandle> StickDevices;
};

class JoystickInput {
 public:
  struct Services {
    platform::GameControllers& controllers;
    platform::Clock& clock;
    platform::MessageBoxService& messages;
    base::StatusSink& status;
    StickEventSink& events;
    PollTimers& timers;
    // The regional decimal separator of the sticks' event text; it must outlive
    // the joystick input.
    const std::string& decimalSeparator;
    // Where a missing stick file or assignment list ends the program.
    platform::FatalHandler fatal;
  };
  // cockpitFolder ends in "/" (the stick files lie in its "stick" folder); it is
  // read at every set-up and must outlive the joystick input. programFolder holds
  // the "text" folder with the assignment lists.
  JoystickInput(Services services, const std::string& cockpitFolder, std::string programFolder);
  ~JoystickInput();
  JoystickInput(const JoystickInput&) = delete;
  JoystickInput& operator=(const JoystickInput&) = delete;

  // Sets up every detected stick from its stick file (dropping the sticks of an
  // earlier set-up first). stickCount is the count box's number: when more are
  // asked for than are attached, a message says so and stickCount becomes the
  // detected count. The set-up of the first stick reads the assignment lists that
  // its setup dialog offers (Lists). A missing stick file or assignment list ends
  // the program (services' fatal); a stick file that cannot be read stops the
  // set-up there after a message (the sticks before it stay set up). False when
  // no stick could be set up at all: joystick input then goes off.
  bool InitJoystick(std::int16_t& stickCount);

  // Starts the timers of sticks 0 to count - 1, every pollingMs milliseconds (at
  // least every 10 ms: 0 polls as often as that). A stick below the count that
  // is not set up stops it there with a message box; timers already started
  // keep running. False then.
  bool StartAllSticks(std::int16_t count, std::uint32_t pollingMs);
  // Stops every stick timer and drops every stick (their setup dialogs are told
  // first, through the drop listener).
  void KillAllSticks();
  // The timer event of stick n: polls it when it is below the count started and
  // set up.
  void StickTimerProc(int stickNumber);

  // Stick n (0 to 7) while it is set up, else nullptr.
  Stick* StickForms(int stickNumber);
  // The assignment lists of the sticks' setup dialogs, read by the set-up of the
  // first stick; nullptr while no stick is set up.
  const AssignmentLists* Lists() const { return lists_ ? &*lists_ : nullptr; }
  // Number of sticks set up by the last InitJoystick (0 after KillAllSticks).
  int SetUpCount() const;
  const std::string& CockpitFolder() const { return cockpitFolder_; }

  // Called before the sticks are dropped, so that a shown setup dialog lets go
  // of its stick; also when the joystick input itself ends, so what the listener
  // uses must outlive the joystick input.
  void SetDropListener(std::function<void()> listener) { dropListener_ = std::move(listener); }

  // The tick of kTickIntervalMs: the first tick only records its time, the
  // second and the third set PollPeriod to pollingMs x (now - previous tick) /
  // kTickIntervalMs; after the third nothing changes for the rest of the run.
  void tmrTicks_Timer(std::uint32_t nowMs, std::uint32_t pollingMs);
  float PollPeriod = 0.0f;
  std::int16_t PollTickCount = 0;

 private:
  Services services_;
  const std::string& cockpitFolder_;
  std::string programFolder_;
  std::optional<AssignmentLists> lists_;
  ControllerSetup JoystickSetup;
  std::array<std::unique_ptr<Stick>, kMaxSticks> sticks_{};
  int pollCount_ = 0;  // sticks 0 to pollCount_ - 1 have running timers
  int pollDepth_ = 0;  // a poll is running
  std::vector<std::unique_ptr<Stick>> retired_;
  std::uint32_t previousTickMs_ = 0;
  std::function<void()> dropListener_;
};

}  // namespace veltrim::joystick
