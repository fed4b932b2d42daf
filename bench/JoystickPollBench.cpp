// What joystick input costs. One poll of a stick whose four axes and four buttons
// all changed, carried out through the function tables into the stand-in, beside
// the same number of bare exchanges (the poll's own cost is the difference): the
// program fails when, measured side by side, the median of five rounds of a poll
// takes more than 1.2 times its exchanges. And the processor time of eight sticks
// polled every 10 ms while nothing moves, through the real timers and SDL's
// virtual joysticks, over 10 s (printed). Without a display of its own it runs
// on Qt's offscreen platform.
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

#include "SideBySide.h"
#include "TestPaths.h"
#include "joystick/JoystickInput.h"
#include "joystick/StickEvents.h"
#include "joystick/StickFile.h"
#include "support/doubles/ScriptedGameControllers.h"
#include "support/doubles/ServiceDoubles.h"
#include "support/fixtures/ConnectedStandIn.h"
#include "support/fixtures/QtApp.h"
#include "support/fixtures/TempFolder.h"
#include "system/SdlGameControllers.h"
#include "windows/StickPollTimers.h"

namespace {

using namespace veltrim;

constexpr double kPollBound = 1.2;
constexpr int kExchangesPerPoll = 8;  // four axes and four buttons, one write each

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

// One stick over the scripted controllers, polled into the stand-in through the
// function tables.
class PolledStick {
 public:
  explicit PolledStick(test::ConnectedStandIn& sim)
      : events_(sim.objects.controlFunctions, sim.objects.start.DecimalSeparator),
        stick_({controllers_, clock_, events_, pollPeriod_, sim.objects.start.DecimalSeparator}, openFirst(),
               flyingStick()) {}
  // Moves everything to the other end and polls.
  void poll() {
    moveEverything(controllers_.states[0], high_ = !high_);
    stick_.PollStick();
  }

 private:
  platform::ControllerHandle openFirst() {
    controllers_.attach(1);
    std::string error;
    return controllers_.open(0, error);
  }
  test::ScriptedGameControllers controllers_;
  test::ManualClock clock_;
  const float pollPeriod_ = 20.0f;
  joystick::StickEventDispatcher events_;
  joystick::Stick stick_;
  bool high_ = false;
};

// As many single writes with their exchanges as one poll makes.
bool bareExchanges(test::ConnectedStandIn& sim, std::int16_t& value) {
  bool ok = true;
  for (int i = 0; i < kExchangesPerPoll; ++i) ok = sim.objects.link.WriteOffsetInteger(0x0BB2, 2, ++value).ok() && ok;
  return ok;
}

void BM_PollStickThroughTheTables(benchmark::State& state) {
  test::ConnectedStandIn sim;
  sim.objects.aircraft.EngineCount = 1;
  PolledStick stick(sim);
  for (auto _ : state) stick.poll();
  state.counters["exchanges_per_poll"] = static_cast<double>(sim.exchanges()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PollStickThroughTheTables)->Unit(benchmark::kMicrosecond);

// The floor under it.
void BM_BareExchanges(benchmark::State& state) {
  test::ConnectedStandIn sim;
  std::int16_t value = 0;
  for (auto _ : state) static_cast<void>(bareExchanges(sim, value));
}
BENCHMARK(BM_BareExchanges)->Unit(benchmark::kMicrosecond);

// The verdict's measure. A poll that makes other than its eight exchanges is
// an error: the floor would no longer be the poll's.
void BM_PollBesideItsExchanges(benchmark::State& state) {
  test::ConnectedStandIn sim;
  sim.objects.aircraft.EngineCount = 1;
  PolledStick stick(sim);
  std::int16_t value = 0;
  bench::MeasureSideBySide(
      state,
      [&] {
        const int before = sim.exchanges();
        stick.poll();
        return sim.exchanges() - before == kExchangesPerPoll;
      },
      [&] { return bareExchanges(sim, value); });
}
BENCHMARK(BM_PollBesideItsExchanges)->MinTime(1.0)->Repetitions(5)->Unit(benchmark::kMicrosecond);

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

int main(int argc, char** argv) {
  // The idle sticks' timers run in a QApplication, which needs a platform.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  benchmark::Initialize(&argc, argv);
  bench::RoundKeeper rounds;
  benchmark::RunSpecifiedBenchmarks(&rounds);
  benchmark::Shutdown();
  return rounds.Judge("BM_PollBesideItsExchanges", "a poll over its eight bare exchanges", kPollBound) ? 0 : 1;
}
