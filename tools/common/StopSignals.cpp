/*
 * Gives a tool two ways to end on SIGTERM or SIGINT: CatchStopSignals installs a handler, while
 * HoldStopSignals blocks both so EndAsked can poll for them. Both ignore SIGPIPE, and FollowParent
 * has the kernel send SIGTERM when the parent dies.
 */
#include "StopSignals.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>

namespace veltrim::tools {
namespace {

sigset_t stopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  return signals;
}

// A process whose parent ends is handed to another one.
bool parentGone(std::optional<long> parentPid) { return parentPid && getppid() != static_cast<pid_t>(*parentPid); }

}  // namespace

void CatchStopSignals(void (*onStop)(int)) {
  struct sigaction action {};
  // sa_flags stays 0, so there is no SA_RESTART: a slow system call in progress returns EINTR once
  // the handler has run.
  action.sa_handler = onStop;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

void HoldStopSignals() {
  const sigset_t signals = stopSignals();
  sigprocmask(SIG_BLOCK, &signals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

bool EndAsked(std::optional<long> parentPid) {
  const sigset_t signals = stopSignals();
  // A zero timeout makes sigtimedwait take a pending signal or return at once.
  const timespec now{0, 0};
  if (sigtimedwait(&signals, nullptr, &now) > 0) return true;
  return parentGone(parentPid);
}

bool FollowParent(std::optional<long> parentPid) {
  if (!parentPid) return true;
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  // Checked after prctl, because a parent that died before that call sent no signal; getppid then
  // no longer matches.
  return !parentGone(parentPid);
}

}  // namespace veltrim::tools
