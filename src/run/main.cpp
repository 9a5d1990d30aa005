#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "run/command_line.h"
#include "run/program.h"

namespace {

// A standard descriptor left closed by the caller would be taken by the first file or
// pipe the program opens, and the screen or the key waits would go to it instead.
void OpenClosedStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free descriptor is `fd` itself, as the ones below it are open.
    if (open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY) != fd) return;
  }
}

// Help and version text: a write that fails (a full disk, /dev/full) is no success.
int PrintOrFail(const std::string& text) {
  errno = 0;
  if (std::fputs(text.c_str(), stdout) != EOF && std::fflush(stdout) == 0) return 0;
  const int error = errno;
  std::fprintf(stderr, "druv: write error%s%s\n", error ? ": " : "",
               error ? std::strerror(error) : "");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  OpenClosedStandardDescriptors();
  std::vector<std::string> args(argv + 1, argv + argc);
  druv::CommandLine command = druv::ParseCommandLine(args);
  switch (command.action) {
    case druv::CommandLine::Action::kHelp:
      return PrintOrFail(druv::HelpText());
    case druv::CommandLine::Action::kVersion:
      return PrintOrFail(druv::VersionText());
    case druv::CommandLine::Action::kUsageError:
      std::fprintf(stderr, "druv: %s\nTry 'druv --help'.\n", command.error.c_str());
      return 2;
    case druv::CommandLine::Action::kRun:
      break;
  }
  return druv::RunProgram(command.options);
}
