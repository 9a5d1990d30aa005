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

}  // namespace druv
