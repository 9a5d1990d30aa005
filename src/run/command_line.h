#pragma once

#include <string>
#include <vector>

#include "run/run_sequence.h"

namespace druv {

/// What the command line asks for.
struct CommandLine {
  enum class Action { kRun, kHelp, kVersion, kUsageError };
  Action action = Action::kRun;
  RunOptions options;  // for kRun
  std::string error;   // for kUsageError
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);
std::string HelpText();
std::string VersionText();
/// `text` as a message on standard error shows it, often on a terminal: its control bytes
/// as '?', never obeyed.
std::string Shown(std::string text);

}  // namespace druv
