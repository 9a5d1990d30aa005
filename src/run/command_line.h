#pragma once

#include <optional>
#include <string>
#include <vector>

namespace druv {

/// What the command line asks for.
struct CommandLine {
  enum class Action { kRun, kHelp, kVersion, kUsageError };
  Action action = Action::kRun;
  std::optional<std::string> input_file;  // answers the file-name prompt
  std::string error;                      // for kUsageError
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);
std::string HelpText();
std::string VersionText();

}  // namespace druv
