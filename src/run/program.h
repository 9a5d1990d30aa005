#pragma once

#include "run/run_sequence.h"

namespace druv {

/// Picks the device (a terminal, or headless when standard input is not one), runs the
/// whole program and returns the exit status.
int RunProgram(const RunOptions& options);

}  // namespace druv
