#pragma once

#include <termios.h>

namespace druv {

/// Puts a terminal's keyboard into raw mode (no echo, no line editing, Ctrl-C still
/// signals) for its lifetime, and gives the saved settings back on every way out: the
/// destructor, Restore(), and a crash signal (SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGILL),
/// whose handler writes fixed reset bytes to `out_fd`, restores the settings and re-raises.
/// One at a time.
class RawMode {
 public:
  RawMode(int in_fd, int out_fd);
  ~RawMode();
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;

  /// False when `in_fd` is no terminal; then nothing was changed.
  bool active() const { return active_; }
  /// Puts the saved settings back and removes the crash handlers; a second call does
  /// nothing. Leaves the settings alone while the program is in the background.
  void Restore();
  /// Puts the saved settings back for a while (the program is about to be stopped); the
  /// crash handlers stay. Nothing once restored.
  void Pause();
  /// Sets raw mode again, also when someone else changed the settings meanwhile (a shell
  /// does while the program is stopped). Nothing once restored.
  void Resume();
  /// True unless another process group is in the terminal's foreground (a job that was
  /// continued in the background).
  bool InForeground() const;

 private:
  int in_fd_;
  termios saved_{};      // the settings found at start
  termios raw_{};        // saved_ made raw
  bool active_ = false;  // raw mode is on and owes a restore
  bool paused_ = false;  // Pause() has put the saved settings on for a while
};

}  // namespace druv
