#include "app/ExitRequest.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

namespace veltrim::app {
namespace {

int pipeEnds[2] = {-1, -1};

extern "C" void onExitSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const auto written = write(pipeEnds[1], &byte, 1);
}

void installHandler(int signal) {
  struct sigaction action {};
  action.sa_handler = onExitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

}  // namespace

ExitRequest::ExitRequest(QObject* parent) : QObject(parent) {
  if (pipeEnds[0] < 0) {
    if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  }
  notifier_ = std::make_unique<QSocketNotifier>(pipeEnds[0], QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &ExitRequest::readRequest);
  installHandler(SIGTERM);
  installHandler(SIGINT);
}

ExitRequest::~ExitRequest() {
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
}

void ExitRequest::readRequest() {
  char bytes[16];
  while (read(pipeEnds[0], bytes, sizeof bytes) > 0) {
  }
  emit requested();
}

}  // namespace veltrim::app
