#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "run/command_line.h"
#include "run/program.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  druv::CommandLine command = druv::ParseCommandLine(args);
  switch (command.action) {
    case druv::CommandLine::Action::kHelp:
      std::fputs(druv::HelpText().c_str(), stdout);
      return 0;
    case druv::CommandLine::Action::kVersion:
      std::fputs(druv::VersionText().c_str(), stdout);
      return 0;
    case druv::CommandLine::Action::kUsageError:
      std::fprintf(stderr, "druv: %s\nTry 'druv --help'.\n", command.error.c_str());
      return 2;
    case druv::CommandLine::Action::kRun:
      break;
  }
  return druv::RunProgram(command.options);
}
