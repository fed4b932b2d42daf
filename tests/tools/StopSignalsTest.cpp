#include "StopSignals.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

namespace veltrim::tools {
namespace {

// The exit status of body run in a child process (-1 when a signal ended it).
int inChild(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) _exit(body());
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

volatile std::sig_atomic_t stopsSeen = 0;

void countStop(int) { stopsSeen = stopsSeen + 1; }

TEST(StopSignals, TermAndIntCallTheHandlerAndABrokenPipeEndsNothing) {
  EXPECT_EQ(inChild([] {
              CatchStopSignals(countStop);
              raise(SIGTERM);
              raise(SIGINT);
              raise(SIGPIPE);
              return stopsSeen == 2 ? 0 : 1;
            }),
            0);
}

TEST(StopSignals, HeldSignalsAreTakenOnceEachAndAParentThatIsNotOursAsksTheEnd) {
  EXPECT_EQ(inChild([] {
              HoldStopSignals();
              if (EndAsked(std::nullopt) || EndAsked(getppid())) return 1;
              for (const int signal : {SIGTERM, SIGINT}) {
                kill(getpid(), signal);
                if (!EndAsked(std::nullopt)) return 2;
                if (EndAsked(std::nullopt)) return 3;  // taken
              }
              raise(SIGPIPE);
              if (!EndAsked(getpid())) return 4;  // its parent has gone, as far as it knows
              return FollowParent(getpid()) ? 5 : 0;
            }),
            0);
}

TEST(StopSignals, TheEndOfTheParentEndsTheToolAsSigtermDoes) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  // The middle process starts the tool, waits until it follows it, and ends.
  const int middle = inChild([&ends] {
    const pid_t parent = getpid();
    if (fork() == 0) {
      close(ends[0]);
      if (!FollowParent(parent)) _exit(1);
      if (write(ends[1], "f", 1) != 1) _exit(1);
      alarm(10);  // a tool that its parent's end misses still ends
      pause();    // until SIGTERM ends it
      _exit(0);
    }
    char following = 0;
    return read(ends[0], &following, 1) == 1 ? 0 : 1;
  });
  close(ends[1]);
  EXPECT_EQ(middle, 0);
  // The tool's end closes the last writing end of the pipe.
  pollfd gone{ends[0], POLLIN, 0};
  ASSERT_EQ(poll(&gone, 1, 5000), 1);
  char byte = 0;
  EXPECT_EQ(read(ends[0], &byte, 1), 0);
  close(ends[0]);
}

}  // namespace
}  // namespace veltrim::tools
