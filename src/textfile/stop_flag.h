#pragma once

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
/// Throws Interrupted when a stop signal has come.
void CheckForStop();

}  // namespace druv
