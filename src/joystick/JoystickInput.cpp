/*
 * Finds and opens the game controllers through ControllerSetup, builds one Stick per detected
 * controller from its stick file, and drives each with its own repeating timer. InitJoystick must
 * run before StartAllSticks, which refuses any slot without a Stick, and KillAllSticks undoes
 * both. pollDepth_ and retired_ together keep a Stick alive while its PollStick is still on the
 * stack: a stick dropped during a poll moves to retired_ and is freed once the poll depth is back
 * at 0. tmrTicks_Timer measures PollPeriod, which InitJoystick passes into each stick's services.
 */
#include "joystick/JoystickInput.h"

#include <algorithm>

#include "base/StatusSink.h"
#include "joystick/StickFile.h"
#include "platform/FileChecks.h"

namespace veltrim::joystick {
namespace {

// StartAllSticks raises 0 or any shorter polling time to this.
constexpr std::uint32_t kShortestPollingMs = 10;  // as often as a system timer fires
// tmrTicks_Timer counts ticks up to this: one records a start time, the next two measure.
constexpr std::int16_t kMeasuringTicks = 3;

// A plain OK box with no title and no icon; every message box of this file goes through it.
void showBox(platform::MessageBoxService& messages, std::string text) {
  messages.show({std::move(text), "", platform::MessageIcon::None, platform::MessageButtons::Ok});
}

}  // namespace

ControllerSetup::ControllerSetup(platform::GameControllers& controllers, platform::MessageBoxService& messages,
                                 base::StatusSink& status)
    : controllers_(controllers), messages_(messages), status_(status) {}

// Closing everything first means no device of an earlier set-up survives a failed count or open.
// When an open fails, the devices opened so far are closed again, so StickDevices never holds a
// partial set. Cnt keeps the clamped count even when a failed open returns false.
bool ControllerSetup::DInput_Init(std::int16_t& Cnt) {
  Cnt = 0;
  controllers_.closeAll();
  StickDevices.clear();
  int attached = 0;
  std::string error;
  if (!controllers_.countAttached(attached, error)) {
    showBox(messages_, error);
    return false;
  }
  // Controllers beyond kMaxSticks are never opened; a negative count becomes 0.
  Cnt = static_cast<std::int16_t>(std::clamp(attached, 0, kMaxSticks));
  if (Cnt == 0) {
    status_.SetStatusText(1, "No input devices available");
    return false;
  }
  for (int k = 0; k < Cnt; ++k) {
    const platform::ControllerHandle device = controllers_.open(k, error);
    // Handle 0 marks a failed open, the same value StickDevice gives for no device.
    if (device == 0) {
      showBox(messages_, error);
      controllers_.closeAll();
      StickDevices.clear();
      return false;
    }
    StickDevices.push_back(device);
  }
  return true;
}

platform::ControllerHandle ControllerSetup::StickDevice(int stickNumber) const {
  if (stickNumber < 0 || stickNumber >= static_cast<int>(StickDevices.size())) return 0;
  return StickDevices[static_cast<std::size_t>(stickNumber)];
}

JoystickInput::JoystickInput(Services services, const std::string& cockpitFolder, std::string programFolder)
    : services_(services),
      cockpitFolder_(cockpitFolder),
      programFolder_(std::move(programFolder)),
      JoystickSetup(services.controllers, services.messages, services.status) {}

JoystickInput::~JoystickInput() {
  KillAllSticks();
  services_.controllers.closeAll();
}

// KillAllSticks runs first so no timer polls a stick being replaced. stickCount is only ever
// lowered: asking for 4 with 2 attached shows the message and leaves 2. Once DInput_Init succeeds
// the result is true, whatever the stick files hold.
bool JoystickInput::InitJoystick(std::int16_t& stickCount) {
  KillAllSticks();
  std::int16_t detected = 0;
  if (!JoystickSetup.DInput_Init(detected)) return false;
  if (stickCount > detected) {
    showBox(services_.messages,
            "Joystick " + std::to_string(stickCount) + " not detected in " + std::string(VELTRIM_PRODUCT_NAME));
    stickCount = detected;
  }
  // One StickServices is shared by every stick of this set-up.
  const StickServices stickServices{services_.controllers, services_.clock, services_.events, PollPeriod,
                                    services_.decimalSeparator};
  for (int n = 0; n < detected; ++n) {
    services_.status.SetStatusText(1, "InitJoystick " + std::to_string(n));
    const std::string path = StickFilePath(cockpitFolder_, n);
    platform::RequireFile(path, services_.fatal);
    // The first stick's dialog is the first to offer the lists: a missing one
    // stops the program here, before any stick is polled.
    if (n == 0) lists_ = ReadAssignmentLists(programFolder_, services_.fatal);
    StickAssignment assignment;
    try {
      assignment = ReadStickFile(path);
    } catch (const StickFileError& error) {
      showBox(services_.messages, error.what());
      break;  // the sticks before it stay set up; it and the later ones get none
    }
    // MyID is overwritten so it always matches the stick's slot index.
    assignment.MyID = static_cast<std::int16_t>(n);
    sticks_[static_cast<std::size_t>(n)] =
        std::make_unique<Stick>(stickServices, JoystickSetup.StickDevice(n), std::move(assignment));
  }
  return true;
}

bool JoystickInput::StartAllSticks(std::int16_t count, std::uint32_t pollingMs) {
  // For example 0 or 5 ms become 10 ms; 25 ms stays 25 ms.
  const std::uint32_t interval = std::max(pollingMs, kShortestPollingMs);
  // A count above kMaxSticks is capped, keeping the sticks_ index in range.
  for (int n = 0; n < std::min<int>(count, kMaxSticks); ++n) {
    if (!sticks_[static_cast<std::size_t>(n)]) {
      showBox(services_.messages,
              "Joystick " + std::to_string(n + 1) + " is not set up: its stick file could not be read");
      return false;
    }
    services_.timers.start(n, interval, [this, n] { StickTimerProc(n); });
    // Raised per started timer, so after an early return StickTimerProc serves exactly the timers
    // that did start.
    pollCount_ = n + 1;
  }
  return true;
}

void JoystickInput::KillAllSticks() {
  // The listener runs while the sticks still exist, so a dialog can let go of its stick before it
  // is freed.
  if (dropListener_) dropListener_();
  for (int n = 0; n < kMaxSticks; ++n) {
    // All eight timers are stopped regardless of pollCount_; stop does nothing for an idle one.
    services_.timers.stop(n);
    auto& slot = sticks_[static_cast<std::size_t>(n)];
    // A stick whose poll is still running (a message box of a control function
    // lets the user switch input off meanwhile) is freed when that poll ends.
    if (slot && pollDepth_ > 0) retired_.push_back(std::move(slot));
    // After a move into retired_ the slot is already empty; otherwise this frees the stick at
    // once.
    slot.reset();
  }
  // Lists() gives nullptr from here until the next InitJoystick.
  lists_.reset();
  pollCount_ = 0;
}

void JoystickInput::StickTimerProc(int stickNumber) {
  // pollDepth_ > 0 refuses re-entry: a timer that fires while a poll waits in a message box is
  // skipped, not nested.
  if (stickNumber < 0 || stickNumber >= pollCount_ || pollDepth_ > 0) return;
  Stick* stick = sticks_[static_cast<std::size_t>(stickNumber)].get();
  if (stick == nullptr) return;
  ++pollDepth_;
  try {
    stick->PollStick();
  } catch (...) {
    --pollDepth_;
    if (pollDepth_ == 0) retired_.clear();
    throw;
  }
  --pollDepth_;
  // Cleared only when the outermost poll has returned, so the stick whose PollStick just ended may
  // be freed here.
  if (pollDepth_ == 0) retired_.clear();
}

Stick* JoystickInput::StickForms(int stickNumber) {
  if (stickNumber < 0 || stickNumber >= kMaxSticks) return nullptr;
  return sticks_[static_cast<std::size_t>(stickNumber)].get();
}

int JoystickInput::SetUpCount() const {
  // Counts filled slots rather than pollCount_, so sticks set up but not yet started count too.
  return static_cast<int>(std::count_if(sticks_.begin(), sticks_.end(), [](const auto& s) { return s != nullptr; }));
}

void JoystickInput::tmrTicks_Timer(std::uint32_t nowMs, std::uint32_t pollingMs) {
  if (PollTickCount >= kMeasuringTicks) return;
  if (PollTickCount > 0) {
    // The ticks are meant to lie kTickIntervalMs apart: the time they really lie
    // apart, as a share of that, scales the polling time.
    PollPeriod =
        static_cast<float>(static_cast<double>(pollingMs) * (nowMs - previousTickMs_) / double{kTickIntervalMs});
  }
  previousTickMs_ = nowMs;
  ++PollTickCount;
}

}  // namespace veltrim::joystick
