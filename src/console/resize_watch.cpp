#include "console/resize_watch.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace druv {
namespace {

// A signal handler reaches no object: these are its only state.
volatile std::sig_atomic_t g_resized = 0;
volatile std::sig_atomic_t g_resize_wake_fd = -1;
struct sigaction g_previous_winch;

volatile std::sig_atomic_t g_stop_asked = 0;
volatile std::sig_atomic_t g_continued = 0;
volatile std::sig_atomic_t g_suspend_wake_fd = -1;
struct sigaction g_previous_tstp;
struct sigaction g_previous_cont;

void Wake(int fd) {
  if (fd >= 0) {
    char byte = 0;
    if (write(fd, &byte, 1) < 0) {  // a full pipe already wakes the poll
    }
  }
}

void OnResize(int) {
  int saved_errno = errno;
  g_resized = 1;
  Wake(g_resize_wake_fd);
  errno = saved_errno;
}

void OnJobControl(int signal) {
  int saved_errno = errno;
  if (signal == SIGTSTP) {
    g_stop_asked = 1;
  } else {
    g_continued = 1;
  }
  Wake(g_suspend_wake_fd);
  errno = saved_errno;
}

bool MakeNonBlocking(int fd) {
  int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0 &&
         fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

// A non-blocking pipe for a handler to wake a poll with; both ends stay -1 on failure.
void OpenWakePipe(int& read_fd, int& write_fd) {
  int fds[2];
  if (pipe(fds) != 0) return;
  if (MakeNonBlocking(fds[0]) && MakeNonBlocking(fds[1])) {
    read_fd = fds[0];
    write_fd = fds[1];
  } else {
    close(fds[0]);
    close(fds[1]);
  }
}

void CloseWakePipe(int read_fd, int write_fd) {
  if (read_fd >= 0) close(read_fd);
  if (write_fd >= 0) close(write_fd);
}

void DrainWakePipe(int read_fd) {
  char sink[64];
  if (read_fd < 0) return;
  while (read(read_fd, sink, sizeof sink) > 0) {
  }
}

// Signals that concern the terminal must not break file reads elsewhere; poll and
// nanosleep still return EINTR.
struct sigaction RestartingHandler(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  return action;
}

}  // namespace

ResizeWatch::ResizeWatch() {
  OpenWakePipe(read_fd_, write_fd_);
  g_resized = 0;
  g_resize_wake_fd = write_fd_;
  struct sigaction action = RestartingHandler(OnResize);
  sigaction(SIGWINCH, &action, &g_previous_winch);
}

ResizeWatch::~ResizeWatch() {
  sigaction(SIGWINCH, &g_previous_winch, nullptr);
  g_resize_wake_fd = -1;
  CloseWakePipe(read_fd_, write_fd_);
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
  DrainWakePipe(read_fd_);
}

SuspendWatch::SuspendWatch() {
  OpenWakePipe(read_fd_, write_fd_);
  g_stop_asked = 0;
  g_continued = 0;
  g_suspend_wake_fd = write_fd_;
  struct sigaction action = RestartingHandler(OnJobControl);
  sigaction(SIGTSTP, &action, &g_previous_tstp);
  // Started with Ctrl-Z ignored (by a shell without job control): nobody could continue
  // the program, so it keeps ignoring it.
  if (g_previous_tstp.sa_handler == SIG_IGN) sigaction(SIGTSTP, &g_previous_tstp, nullptr);
  sigaction(SIGCONT, &action, &g_previous_cont);
}

SuspendWatch::~SuspendWatch() {
  sigaction(SIGTSTP, &g_previous_tstp, nullptr);
  sigaction(SIGCONT, &g_previous_cont, nullptr);
  g_suspend_wake_fd = -1;
  CloseWakePipe(read_fd_, write_fd_);
}

bool SuspendWatch::Pending() const {
  return (g_stop_asked | g_continued) != 0;
}

bool SuspendWatch::TakeStop() {
  if (g_stop_asked == 0) return false;
  g_stop_asked = 0;
  return true;
}

bool SuspendWatch::TakeContinue() {
  if (g_continued == 0) return false;
  g_continued = 0;
  return true;
}

void SuspendWatch::Drain() {
  DrainWakePipe(read_fd_);
}

void SuspendWatch::StopProcess() {
  // The default action of SIGTSTP stops the process unless its process group is orphaned,
  // where a stop could last for ever. It is delivered before raise() returns.
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction ours {};
  sigaction(SIGTSTP, &stop, &ours);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);
}

}  // namespace druv
