#pragma once

#include <csignal>

#include "textfile/stop_flag.h"

namespace druv {

/// Catches SIGINT, SIGTERM and SIGHUP into a flag, so every way out runs the destructors
/// that restore the terminal. Each caught signal also writes a byte to StopSignalFd().
void InstallStopHandlers();
/// Becomes readable once a stop signal has come, and stays so: a wait that polls it with
/// its other descriptors cannot sleep through a signal that lands just before the poll.
/// -1 before InstallStopHandlers() or if no pipe could be made (poll ignores it).
int StopSignalFd();

}  // namespace druv
