// Exit ends the program at once: nothing of it runs after Exit, also not the
// timers that fell due while the thread was held.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <thread>

#include "joystick/StickFile.h"
#include "support/doubles/NetworkDoubles.h"
#include "support/fixtures/FrameFixture.h"
#include "support/processes/SimStandIn.h"

namespace veltrim::app {
namespace {

using test::TempFolder;

constexpr auto kStall = std::chrono::milliseconds(300);
constexpr int kShortTimerMs = 20;

// A tracking GET that keeps the thread, as a reply that stalls does; meanwhile
// Exit is asked for (once).
class StalledGet final : public platform::HttpClient {
 public:
  platform::HttpReply get(const platform::HttpGetRequest&) override {
    ++requests;
    if (whileStalled) std::exchange(whileStalled, nullptr)();
    std::this_thread::sleep_for(kStall);
    return {false, 0, "", "nothing received"};
  }
  std::function<void()> whileStalled;
  int requests = 0;
};

class ExitTest : public test::FrameFixture {
 protected:
  void ChooseServices(test::TestPlatform& platform) override {
    platform.httpClient = &http;
    platform.icmpProbe = &probe;
    platform.nameResolver = &names;
  }

  // The program started on the stand-in with two sticks polled, tracking on, and
  // both window timers running far faster than their own intervals.
  void startProgram() {
    std::filesystem::create_directories(cockpit("Default") + "/stick");
    for (const char* stick : {"stick0.cfg", "stick1.cfg"}) {
      ASSERT_TRUE(joystick::WriteStickFile(cockpit("Default") + "/stick/" + stick, {}));
    }
    program->Form_Load();
    ASSERT_EQ(form->PanelText(2), "FS Ready");
    const auto& controls = form->ControlsForTests();
    controls.trackingItem->setChecked(true);
    controls.tmrTicks->setInterval(kShortTimerMs);
    controls.tmrTrack->setInterval(kShortTimerMs);
    for (QTimer* timer : {controls.tmrTicks, controls.tmrTrack}) {
      QObject::connect(timer, &QTimer::timeout, [this] { timeoutsAfterExit += program->Ended() ? 1 : 0; });
    }
  }

  // Events run until Exit has run, and for a while after it.
  void runEvents() {
    try {
      const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!program->Ended() && std::chrono::steady_clock::now() < bound) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      }
      ASSERT_TRUE(program->Ended());
      readsAtExit = controllers.reads;
      requestsAtExit = http.requests;
      const auto after = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
      while (std::chrono::steady_clock::now() < after) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    } catch (const test::ProgramEnded&) {
      FAIL() << "the program ended fatally: " << form->PanelText(1);
    }
  }

  test::SimStandIn sim{test::SimStandInOptions{}.withSim(8).withScenario("demo.sim")};
  StalledGet http;
  test::IcmpProbeDouble probe;
  test::NameResolverDouble names;
  int timeoutsAfterExit = 0;
  int readsAtExit = 0;
  int requestsAtExit = 0;
};

// Exit asked for while a tracking reply holds the thread comes after it, in the
// same pass of the event loop as the tick, tracking and stick timers that fell
// due meanwhile: none of them may run after Exit, on what Exit released.
TEST_F(ExitTest, ExitWithTimersDueRunsNothingAfterIt) {
  struct Way {
    const char* what;
    std::function<void(windows::MainWindow&)> ask;
  };
  const std::vector<Way> ways = {
      {"the Exit button, pressed meanwhile",
       [](windows::MainWindow& window) {
         QMetaObject::invokeMethod(
             &window, [&window] { window.PressExit(); }, Qt::QueuedConnection);
       }},
      {"a termination signal", [](windows::MainWindow&) { std::raise(SIGTERM); }},
  };
  controllers.attach(2);
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    renew();
    timeoutsAfterExit = 0;
    http.requests = 0;
    ASSERT_NO_FATAL_FAILURE(startProgram());
    http.whileStalled = [this, &way] { way.ask(*form); };
    ASSERT_NO_FATAL_FAILURE(runEvents());

    EXPECT_GE(requestsAtExit, 1);
    EXPECT_EQ(http.requests, requestsAtExit);
    EXPECT_EQ(timeoutsAfterExit, 0);
    EXPECT_EQ(controllers.reads, readsAtExit);
    EXPECT_EQ(ends.ends, 0);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(TempFolder::read(folder.file("log.txt")).ends_with("Quit\r\n"));
    EXPECT_EQ(form->PanelText(1), "Veltrim close");

    // What the window would still ask for does nothing either.
    emit form->trackingTimerTicked();
    emit form->tickTimerTicked();
    emit form->joysticksSwitched();
    emit form->stickSetupChosen(0);
    emit form->exitPressed();
    EXPECT_EQ(http.requests, requestsAtExit);
    EXPECT_EQ(controllers.reads, readsAtExit);
    EXPECT_EQ(ends.ends, 0);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(TempFolder::read(folder.file("log.txt")).ends_with("ready start\r\nQuit\r\n"));
  }
}

}  // namespace
}  // namespace veltrim::app
