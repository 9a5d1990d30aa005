#include "run/program.h"

#include <unistd.h>

#include <csignal>
#include <memory>

#include "console/console.h"
#include "console/headless_device.h"
#include "console/interrupt.h"
#include "console/terminal_device.h"
#include "run/run_sequence.h"

namespace druv {
namespace {

std::unique_ptr<Device> MakeDevice() {
  // Escape sequences only where a person watches: keys from a terminal and the screen to one.
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    return MakeTerminalDevice(STDIN_FILENO, STDOUT_FILENO);
  }
  return std::make_unique<HeadlessDevice>(STDIN_FILENO, STDOUT_FILENO);
}

}  // namespace

int RunProgram(const RunOptions& options) {
  InstallStopHandlers();
  std::signal(SIGPIPE, SIG_IGN);  // a closed dump reader is not a reason to lose sort files
  std::signal(SIGXFSZ, SIG_IGN);  // a file-size limit is a full disk: reported, records whole
  std::unique_ptr<Device> device = MakeDevice();
  Console console(*device);
  int status;
  try {
    status = RunSequence(console, options).Run();
  } catch (const Interrupted& stop) {
    status = 128 + stop.signal;
    // The shell's prompt then starts on a line of its own, not after the program's text.
    if (console.screen().cursor().col != 1) console.screen().WriteLine();
  }
  console.Finish();
  return status;
}

}  // namespace druv
