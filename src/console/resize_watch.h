#pragma once

namespace druv {

/// Notices window resizes (SIGWINCH) for its lifetime. The handler only sets a flag and
/// writes a byte to a pipe, so a poll that includes fd() wakes up; the work is done by
/// whoever calls Take(). One at a time.
class ResizeWatch {
 public:
  ResizeWatch();
  ~ResizeWatch();
  ResizeWatch(const ResizeWatch&) = delete;
  ResizeWatch& operator=(const ResizeWatch&) = delete;

  /// Readable after a resize; -1 if no pipe could be made (then only the flag works).
  int fd() const { return read_fd_; }
  /// True when a resize came since the last Take(). Reads a flag only.
  bool Pending() const;
  /// Pending(), and clears it and the pipe.
  bool Take();
  /// Empties the pipe and leaves the flag: for a poll that woke on fd().
  void Drain();

 private:
  int read_fd_ = -1;
  int write_fd_ = -1;
};

/// Notices job control for its lifetime: a stop request (SIGTSTP, Ctrl-Z) and a continue
/// (SIGCONT), each into a flag and a byte to a pipe, as ResizeWatch does. The owner hands
/// the terminal back, calls StopProcess(), and takes the terminal again after a continue.
/// A SIGTSTP that was ignored when the watch began stays ignored. One at a time.
class SuspendWatch {
 public:
  SuspendWatch();
  ~SuspendWatch();
  SuspendWatch(const SuspendWatch&) = delete;
  SuspendWatch& operator=(const SuspendWatch&) = delete;

  /// Readable after either signal; -1 if no pipe could be made (then only the flags work).
  int fd() const { return read_fd_; }
  /// True when a stop request or a continue waits to be taken. Reads flags only.
  bool Pending() const;
  /// Whether a stop request came since the last call, and clears it.
  bool TakeStop();
  /// Whether a continue came since the last call, and clears it.
  bool TakeContinue();
  /// Empties the pipe and leaves the flags: for a poll that woke on fd().
  void Drain();
  /// Stops the process as SIGTSTP would have without the watch, and returns once it is
  /// continued, or at once where nobody could continue it (the system then drops the stop).
  void StopProcess();

 private:
  int read_fd_ = -1;
  int write_fd_ = -1;
};

}  // namespace druv
