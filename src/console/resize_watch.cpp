#include "console/resize_watch.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace druv {
namespace {

// A signal handler reaches no object: these are its only state.
volatile std::sig_atomic_t g_resized = 0;
volatile std::sig_atomic_t g_wake_fd = -1;
struct sigaction g_previous;

void OnResize(int) {
  int saved_errno = errno;
  g_resized = 1;
  if (g_wake_fd >= 0) {
    char byte = 0;
    if (write(g_wake_fd, &byte, 1) < 0) {  // a full pipe already wakes the poll
    }
  }
  errno = saved_errno;
}

bool MakeNonBlocking(int fd) {
  int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0 &&
         fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

}  // namespace

ResizeWatch::ResizeWatch() {
  int fds[2];
  if (pipe(fds) == 0) {
    if (MakeNonBlocking(fds[0]) && MakeNonBlocking(fds[1])) {
      read_fd_ = fds[0];
      write_fd_ = fds[1];
    } else {
      close(fds[0]);
      close(fds[1]);
    }
  }
  g_resized = 0;
  g_wake_fd = write_fd_;
  struct sigaction action {};
  action.sa_handler = OnResize;
  sigemptyset(&action.sa_mask);
  // Resizes must not break file reads elsewhere; poll and nanosleep still return EINTR.
  action.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &action, &g_previous);
}

ResizeWatch::~ResizeWatch() {
  sigaction(SIGWINCH, &g_previous, nullptr);
  g_wake_fd = -1;
  if (read_fd_ >= 0) close(read_fd_);
  if (write_fd_ >= 0) close(write_fd_);
}

bool ResizeWatch::Pending() const {
  return g_resized != 0;
}

bool ResizeWatch::Take() {
  if (g_resized == 0) return false;
  g_resized = 0;  // cleared before draining: a resize meanwhile sets it again
  Drain();
  return true;
}

void ResizeWatch::Drain() {
  char sink[64];
  if (read_fd_ < 0) return;
  while (read(read_fd_, sink, sizeof sink) > 0) {
  }
}

}  // namespace druv
