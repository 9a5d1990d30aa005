#include "console/interrupt.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "console/headless_device.h"

namespace druv {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

bool Readable(int fd) {
  pollfd entry{fd, POLLIN, 0};
  return poll(&entry, 1, 0) == 1 && (entry.revents & POLLIN) != 0;
}

// Runs `body` in a child, as a raised stop flag stays raised for the whole process, and
// returns its exit code; -1 when it has not ended within two seconds (it is then killed).
template <typename Body, typename Parent>
int ExitCodeInChild(Body body, Parent parent) {
  pid_t child = fork();
  if (child == 0) _exit(body());
  if (child < 0) return -1;
  parent(child);
  for (Clock::time_point end = Clock::now() + milliseconds(2000); Clock::now() < end;) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child)
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    usleep(5 * 1000);
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return -1;
}

TEST(StopSignal, RaisesTheFlagAndWakesTheFd) {
  int code = ExitCodeInChild(
      [] {
        InstallStopHandlers();
        int fd = StopSignalFd();
        if (fd < 0 || Readable(fd) || PendingStopSignal() != 0) return 1;
        errno = EDOM;
        raise(SIGHUP);
        if (errno != EDOM) return 2;  // the handler leaves errno as it found it
        if (PendingStopSignal() != SIGHUP || !Readable(fd)) return 3;
        try {
          CheckForStop();
        } catch (const Interrupted& stop) {
          return stop.signal == SIGHUP ? 0 : 5;
        }
        return 6;
      },
      [](pid_t) {});
  EXPECT_EQ(0, code);
}

TEST(StopSignal, EndsAHeadlessKeyWaitOnAnOpenPipe) {
  int keyboard[2];
  ASSERT_EQ(0, pipe(keyboard));  // nobody writes, nobody closes: the read blocks
  int code = ExitCodeInChild(
      [&] {
        InstallStopHandlers();
        HeadlessDevice device(keyboard[0], STDERR_FILENO);
        try {
          device.PollKey();
        } catch (const Interrupted& stop) {
          return stop.signal == SIGTERM ? 0 : 1;
        }
        return 2;
      },
      [](pid_t child) {
        usleep(200 * 1000);
        kill(child, SIGTERM);
      });
  close(keyboard[0]);
  close(keyboard[1]);
  EXPECT_EQ(0, code);
}

}  // namespace
}  // namespace druv
