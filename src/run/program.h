#pragma once

#include <optional>
#include <string>

namespace druv {

/// Picks the device (a terminal, or headless when standard input is not one), runs the
/// whole program and returns the exit status.
int RunProgram(const std::optional<std::string>& input_file);

}  // namespace druv
