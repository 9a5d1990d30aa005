#pragma once

#include <csignal>

namespace druv {

/// Thrown where the program notices a stop signal; main turns it into the exit status.
struct Interrupted {
  int signal;
};

// The stop flag lives below the console, so that every loop that can run long (reading a
// line, the settings file, a sort file) can look at it; the console's signal handlers
// raise it.

/// Records a stop signal. Safe to call from a signal handler.
void RaiseStopFlag(int signal);
/// The stop signal caught so far, or 0.
int PendingStopSignal();
namespace stop_detail {
// A signal handler reaches no object: this is the flag's only state.
extern volatile std::sig_atomic_t g_stop_signal;
[[noreturn]] void ThrowInterrupted();
}  // namespace stop_detail

/// Throws Interrupted when a stop signal has come. Inline: the converters look once a line.
inline void CheckForStop() {
  if (stop_detail::g_stop_signal != 0) [[unlikely]]
    stop_detail::ThrowInterrupted();
}

}  // namespace druv
