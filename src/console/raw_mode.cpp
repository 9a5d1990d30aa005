#include "console/raw_mode.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace druv {
namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGILL};
constexpr int kCrashSignalCount = sizeof kCrashSignals / sizeof kCrashSignals[0];

// Default colours, cursor shown in the terminal's own shape, and a fresh line below the
// screen (row 25, or the last row of a smaller window), so the shell is usable after a
// crash and does not write into the picture. Fixed bytes: the handler may not build strings.
constexpr char kCrashReset[] = "\x1b[0m\x1b[?25h\x1b[0 q\x1b[25;1H\r\n";

// What the crash handler needs. A signal handler can reach no object, so this is the one
// place the terminal's state is kept outside RawMode; RawMode sets and clears it.
struct CrashRestore {
  termios saved;
  int in_fd = -1;
  int out_fd = -1;
  struct sigaction previous[kCrashSignalCount];
};
CrashRestore g_crash;

void OnCrash(int signal, siginfo_t* info, void*) {
  int saved_errno = errno;
  if (write(g_crash.out_fd, kCrashReset, sizeof kCrashReset - 1) < 0) {
  }
  tcsetattr(g_crash.in_fd, TCSANOW, &g_crash.saved);
  for (int i = 0; i < kCrashSignalCount; ++i) {
    if (kCrashSignals[i] == signal) sigaction(signal, &g_crash.previous[i], nullptr);
  }
  errno = saved_errno;
  // A signal that was sent (abort, kill) is sent again, now to the handler found before.
  // A fault simply returns: the instruction runs again and faults into that handler, with
  // its own details intact (AddressSanitizer reports need them).
  if (info == nullptr || info->si_code <= 0) raise(signal);
}

}  // namespace

RawMode::RawMode(int in_fd, int out_fd) : in_fd_(in_fd) {
  if (tcgetattr(in_fd, &saved_) != 0) return;

  g_crash.saved = saved_;
  g_crash.in_fd = in_fd;
  g_crash.out_fd = out_fd;
  struct sigaction action {};
  action.sa_sigaction = OnCrash;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO;
  for (int i = 0; i < kCrashSignalCount; ++i) {
    sigaction(kCrashSignals[i], &action, &g_crash.previous[i]);
  }

  termios& raw = raw_;
  raw = saved_;
  raw.c_iflag &= ~(BRKINT);          // a break does not raise SIGINT
  raw.c_iflag &= ~(ICRNL);           // Enter arrives as CR, Ctrl-M and Ctrl-J stay apart
  raw.c_iflag &= ~(INPCK | ISTRIP);  // all eight bits arrive, for UTF-8 and CP437 input
  raw.c_iflag &= ~(IXON);            // Ctrl-S and Ctrl-Q are keys, not flow control
  raw.c_cflag |= CS8;                // eight-bit characters
  raw.c_lflag &= ~(ECHO);            // the program draws what is typed itself
  raw.c_lflag &= ~(ICANON);          // bytes arrive at once, not a line at a time
  raw.c_lflag &= ~(IEXTEN);          // Ctrl-V and Ctrl-O are keys
  // ISIG stays: Ctrl-C raises SIGINT, which the stop handlers turn into a clean exit, and
  // Ctrl-Z raises SIGTSTP, on which the terminal device hands the terminal back and stops.
  // OPOST stays: the program only moves the cursor absolutely, and a stray line feed from
  // elsewhere still starts a new line.
  raw.c_cc[VMIN] = 1;  // the device polls before it reads, so a read returns at once
  raw.c_cc[VTIME] = 0;
  // TCSADRAIN keeps keys typed ahead of the start.
  if (tcsetattr(in_fd, TCSADRAIN, &raw) != 0) {
    for (int i = 0; i < kCrashSignalCount; ++i) {
      sigaction(kCrashSignals[i], &g_crash.previous[i], nullptr);
    }
    return;
  }
  active_ = true;
}

RawMode::~RawMode() {
  Restore();
}

bool RawMode::InForeground() const {
  pid_t group = tcgetpgrp(in_fd_);
  return group < 0 || group == getpgrp();  // not known (no controlling terminal): as if so
}

void RawMode::Restore() {
  if (!active_) return;
  active_ = false;
  // Paused, the saved settings are on already. In the background they belong to the job
  // in front, and changing them would stop this program (SIGTTOU) on its way out.
  if (!paused_ && InForeground()) tcsetattr(in_fd_, TCSADRAIN, &saved_);
  for (int i = 0; i < kCrashSignalCount; ++i) {
    sigaction(kCrashSignals[i], &g_crash.previous[i], nullptr);
  }
  g_crash.in_fd = g_crash.out_fd = -1;
}

void RawMode::Pause() {
  if (!active_) return;
  tcsetattr(in_fd_, TCSADRAIN, &saved_);
  paused_ = true;
}

void RawMode::Resume() {
  if (!active_) return;
  tcsetattr(in_fd_, TCSADRAIN, &raw_);
  paused_ = false;
}

}  // namespace druv
