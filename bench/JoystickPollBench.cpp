// What joystick input costs. One poll of a stick whose four axes and four buttons
// all changed, carried out through the function tables into the stand-in, beside
// the same number of bare exchanges (the poll's own cost is the difference). And
// the processor time of eight sticks polled every 10 ms while nothing moves,
// through the real timers and SDL's virtual joysticks, over 10 s.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "TestPaths.h"
#include "joystick/JoystickInput.h"
#include "joystick/StickEvents.h"
#include "joystick/StickFile.h"
#include "support/ConnectedStandIn.h"
#include "support/QtApp.h"
#include "support/ScriptedGameControllers.h"
#include "support/ServiceDoubles.h"
#include "support/TempFolder.h"
#include "system/SdlGameControllers.h"
#include "windows/StickPollTimers.h"

namespace {

using namespace veltrim;

// Aileron, elevator, throttle and rudder, no null zone; four push buttons that
// each write one value (gear down, gear up, flaps full, flaps up).
joystick::StickAssignment flyingStick() {
  joystick::StickAssignment stick;
  const std::int16_t axes[] = {13, 14, 49, 16};
  for (std::size_t a = 0; a < stick.Axes.size(); ++a) {
    stick.Axes[a].Function = axes[a];
    stick.Axes[a].NullZone = 0;
  }
  const std::int16_t buttons[] = {63, 65, 53, 55};
  for (std::size_t j = 0; j < stick.Buttons.size(); ++j) stick.Buttons[j].Function = buttons[j];
  stick.ButtonMode = joystick::kSwitchesAndButtons;  // all four held: four events, not a coded button
  return stick;
}

// Every axis to the other end of its travel, every button held.
void moveEverything(platform::JoystickState& state, bool high) {
  const std::int32_t value = high ? 60000 : 5000;
  state.X = state.Y = state.Rz = value;
  state.Sliders[0] = value;
  for (std::size_t b = 0; b < 4; ++b) state.Buttons[b] = platform::kButtonPressed;
}

void BM_PollStickThroughTheTables(benchmark::State& state) {
  test::ConnectedStandIn sim;
  sim.objects.aircraft.EngineCount = 1;
  test::ScriptedGameControllers controllers;
  controllers.attach(1);
  std::string error;
  const platform::ControllerHandle handle = controllers.open(0, error);
  const std::string& separator = sim.objects.start.DecimalSeparator;
  joystick::StickEventDispatcher events(sim.objects.controlFunctions, separator);
  test::ManualClock clock;
  const float pollPeriod = 20.0f;
  joystick::Stick stick({controllers, clock, events, pollPeriod, separator}, handle, flyingStick());
  bool high = false;
  for (auto _ : state) {
    moveEverything(controllers.states[0], high = !high);
    stick.PollStick();
  }
  state.counters["exchanges_per_poll"] = static_cast<double>(sim.exchanges()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PollStickThroughTheTables)->Unit(benchmark::kMicrosecond);

// The floor under it: as many single writes with their exchanges as one poll makes.
void BM_BareExchanges(benchmark::State& state) {
  test::ConnectedStandIn sim;
  const int exchanges = static_cast<int>(state.range(0));
  std::int16_t value = 0;
  for (auto _ : state) {
    for (int i = 0; i < exchanges; ++i) static_cast<void>(sim.objects.link.WriteOffsetInteger(0x0BB2, 2, ++value));
  }
}
BENCHMARK(BM_BareExchanges)->Arg(8)->Unit(benchmark::kMicrosecond);

class NoEvents final : public joystick::StickEventSink {
 public:
  void ProcessLocalStick(const std::string&) override {}
};

double processorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_EightIdleSticksEvery10ms(benchmark::State& state) {
  test::EnsureQtApplication();
  test::TempFolder folder;
  const std::string cockpit = folder.path() + "/";
  std::filesystem::create_directories(cockpit + "stick");
  std::string script;
  for (int n = 0; n < joystick::kMaxSticks; ++n) {
    joystick::StickAssignment idle;
    for (auto& axis : idle.Axes) axis.NullZone = 64;
    joystick::WriteStickFile(joystick::StickFilePath(cockpit, n), idle);
    script += "attach 6 12 1\n";
  }
  test::TempFolder::write(folder.file("sticks.txt"), script);
  const double seconds = static_cast<double>(state.range(0));
  for (auto _ : state) {
    system::SdlGameControllers controllers(folder.file("sticks.txt"));
    test::MessageRecorder boxes;
    test::StatusRecorder status;
    NoEvents events;
    windows::StickPollTimers timers;
    test::ManualClock clock;
    const auto missingFile = [](const platform::FatalFailure& failure) {
      std::fprintf(stderr, "%s\n", failure.message ? failure.message->text.c_str() : failure.statusText.c_str());
      std::abort();
    };
    const std::string separator = ".";
    joystick::JoystickInput input({controllers, clock, boxes, status, events, timers, separator, missingFile}, cockpit,
                                  test::kShippedFilesDir);
    std::int16_t count = joystick::kMaxSticks;
    if (!input.InitJoystick(count) || count != joystick::kMaxSticks || !input.StartAllSticks(count, 10)) {
      state.SkipWithError("the eight virtual sticks could not be set up");
      break;
    }
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    const double cpuBefore = processorSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    loop.exec();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    state.counters["cpu_percent_of_one_core"] = (processorSeconds() - cpuBefore) / wall * 100.0;
    input.KillAllSticks();
  }
  unsetenv("VELTRIM_TEST_JOYSTICK_SCRIPT");
}
BENCHMARK(BM_EightIdleSticksEvery10ms)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
