#pragma once

#include "run/run_sequence.h"

namespace druv {

/// Picks the device (a terminal when standard input is one, else headless), runs the
/// whole program and returns the exit status.
int RunProgram(const RunOptions& options);

}  // namespace druv
