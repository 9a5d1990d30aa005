#include "run/program.h"

#include <fcntl.h>
#include <termios.h>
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

/// A descriptor the program opened itself, closed when the run is over.
class OwnedFd {
 public:
  OwnedFd() = default;
  ~OwnedFd() {
    if (fd_ >= 0) close(fd_);
  }
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;
  void Reset(int fd) { fd_ = fd; }

 private:
  int fd_ = -1;
};

/// Where the screen goes when the keys come from the terminal on standard input: standard
/// output if it is a terminal, else that same terminal opened anew (`druv > log.txt`);
/// -1 when there is none.
int ScreenFdFor(OwnedFd& owned) {
  if (isatty(STDOUT_FILENO)) return STDOUT_FILENO;
  // /dev/tty is the controlling terminal: the keyboard's only if that is standard input.
  if (tcgetsid(STDIN_FILENO) != getsid(0)) return -1;
  int tty = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  owned.Reset(tty);
  return tty;
}

std::unique_ptr<Device> MakeDevice(OwnedFd& owned) {
  // Standard input alone decides: keys from a terminal mean a person at it.
  if (isatty(STDIN_FILENO)) {
    int screen_fd = ScreenFdFor(owned);
    if (screen_fd >= 0) return MakeTerminalDevice(STDIN_FILENO, screen_fd);
  }
  return std::make_unique<HeadlessDevice>(STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO);
}

}  // namespace

int RunProgram(const RunOptions& options) {
  InstallStopHandlers();
  std::signal(SIGPIPE, SIG_IGN);  // a closed dump reader is not a reason to lose sort files
  std::signal(SIGXFSZ, SIG_IGN);  // a file-size limit is a full disk: reported, records whole
  OwnedFd screen_fd;              // outlives the device that writes to it
  std::unique_ptr<Device> device = MakeDevice(screen_fd);
  Console console(*device);
  int status;
  std::string stop_note;
  {
    RunSequence sequence(console, options);
    try {
      status = sequence.Run();
    } catch (const Interrupted& stop) {
      status = 128 + stop.signal;  // the device leaves the shell a fresh line below the screen
      stop_note = sequence.stop_note();
    }
  }
  console.Finish();
  if (!stop_note.empty()) device->NoteAfterEnd(stop_note);
  return status;
}

}  // namespace druv
