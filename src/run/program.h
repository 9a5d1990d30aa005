#pragma once

#include <optional>
#include <string>

namespace druv {

/// Picks the device (a terminal when standard input is one, else headless), runs the
/// whole program and returns the exit status.
int RunProgram(const std::optional<std::string>& input_file);

}  // namespace druv
