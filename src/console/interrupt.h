#pragma once

#include <csignal>

namespace druv {

/// Thrown where the program notices a stop signal; main turns it into the exit status.
struct Interrupted {
  int signal;
};

/// Catches SIGINT, SIGTERM and SIGHUP into a flag, so every way out runs the destructors
/// that restore the terminal.
void InstallStopHandlers();
/// The stop signal caught so far, or 0.
int PendingStopSignal();
/// Throws Interrupted when a stop signal has come.
void CheckForStop();

}  // namespace druv
