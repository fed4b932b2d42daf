/*
 * Turns exit signals into a Qt signal: the handler writes one byte to a non-blocking pipe, and a
 * notifier on its read end drains it in the event loop and emits requested(). The pipe is shared
 * by all instances and created once; handlers are installed, and later restored, only when the
 * notifier exists.
 */
#include "app/ExitRequest.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <csignal>

namespace veltrim::app {
namespace {

int pipeEnds[2] = {-1, -1};

extern "C" void onExitSignal(int) {
  const char byte = 1;
  // Only write runs in the handler; with O_NONBLOCK a full pipe drops the byte instead of
  // blocking.
  [[maybe_unused]] const auto written = write(pipeEnds[1], &byte, 1);
}

// The signals that ask for Exit, and the one that must not end the program.
constexpr std::array<int, 3> kExitSignals = {SIGTERM, SIGINT, SIGHUP};
constexpr int kIgnoredSignal = SIGPIPE;

void installHandler(int signal, struct sigaction& previous) {
  struct sigaction action {};
  action.sa_handler = onExitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, &previous);
}

}  // namespace

ExitRequest::ExitRequest(QObject* parent) : QObject(parent) {
  if (pipeEnds[0] < 0) {
    // On failure notifier_ stays null, so no handler is installed and Stop and the destructor do
    // nothing.
    if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  }
  notifier_ = std::make_unique<QSocketNotifier>(pipeEnds[0], QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &ExitRequest::readRequest);
  for (std::size_t i = 0; i < kExitSignals.size(); ++i) installHandler(kExitSignals[i], previous_[i]);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  // previous_ holds the three exit signals' actions, then SIGPIPE's in its fourth slot.
  sigaction(kIgnoredSignal, &ignore, &previous_.back());
}

ExitRequest::~ExitRequest() {
  if (!notifier_) return;
  for (std::size_t i = 0; i < kExitSignals.size(); ++i) sigaction(kExitSignals[i], &previous_[i], nullptr);
  sigaction(kIgnoredSignal, &previous_.back(), nullptr);
}

void ExitRequest::Stop() {
  if (notifier_) notifier_->setEnabled(false);
}

void ExitRequest::readRequest() {
  char bytes[16];
  // Reads until the pipe is empty, so several pending signals emit requested() once.
  while (read(pipeEnds[0], bytes, sizeof bytes) > 0) {
  }
  emit requested();
}

}  // namespace veltrim::app
