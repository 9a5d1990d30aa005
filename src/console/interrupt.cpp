#include "console/interrupt.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace druv {
namespace {

// A signal handler reaches no object: these are its only state.
volatile std::sig_atomic_t g_wake_fd = -1;  // the self-pipe's write end
int g_stop_fd = -1;                         // its read end, never drained

void OnStop(int signal) {
  int saved_errno = errno;
  RaiseStopFlag(signal);  // set before the byte: whoever sees the byte sees the flag
  if (g_wake_fd >= 0) {
    char byte = 0;
    if (write(g_wake_fd, &byte, 1) < 0) {  // a full pipe is readable already
    }
  }
  errno = saved_errno;
}

bool MakeNonBlocking(int fd) {
  int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0 &&
         fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

// The pipe lives as long as the process: handlers may write to it at any time.
void OpenSelfPipe() {
  if (g_stop_fd >= 0) return;
  int fds[2];
  if (pipe(fds) != 0) return;
  if (!MakeNonBlocking(fds[0]) || !MakeNonBlocking(fds[1])) {
    close(fds[0]);
    close(fds[1]);
    return;
  }
  g_stop_fd = fds[0];
  g_wake_fd = fds[1];
}

}  // namespace

void InstallStopHandlers() {
  OpenSelfPipe();
  struct sigaction action {};
  action.sa_handler = OnStop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked poll or read returns so the flag is seen
  for (int signal : kStopSignals) {
    // Ignored when the program started (nohup, `&` in a script): the caller's wish, kept.
    struct sigaction previous {};
    if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
}

int StopSignalFd() {
  return g_stop_fd;
}

DefaultStopActions::DefaultStopActions() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < std::size(kStopSignals); ++i) {
    sigaction(kStopSignals[i], nullptr, &previous_[i]);
    if (previous_[i].sa_handler != SIG_IGN) sigaction(kStopSignals[i], &action, nullptr);
  }
}

DefaultStopActions::~DefaultStopActions() {
  for (size_t i = 0; i < std::size(kStopSignals); ++i) {
    sigaction(kStopSignals[i], &previous_[i], nullptr);
  }
}

}  // namespace druv
