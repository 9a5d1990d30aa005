#include "run/program.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "console/console.h"
#include "console/headless_device.h"
#include "console/interrupt.h"
#include "console/terminal_device.h"
#include "console/terminal_kind.h"
#include "run/command_line.h"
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

// For a terminal that can only write line after line (TERM=dumb, a shell buffer of an
// editor): the screens would be garbage there, and a script is better served headless.
constexpr char kNeedsFullScreen[] =
    "druv: this terminal cannot place the cursor (TERM=%s).\n"
    "DRUV needs a full-screen terminal. To run it without one, headless, give it its\n"
    "input from a file or a pipe, such as: druv MAIL.TXT < /dev/null\n";

/// The device for this run; null when the keyboard is a terminal that cannot show screens.
std::unique_ptr<Device> MakeDevice(OwnedFd& owned) {
  // Standard input alone decides: keys from a terminal mean a person at it.
  if (isatty(STDIN_FILENO)) {
    int screen_fd = ScreenFdFor(owned);
    if (screen_fd >= 0 && !CanPlaceCursor(std::getenv("TERM"))) return nullptr;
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
  if (device == nullptr) {
    std::fprintf(stderr, kNeedsFullScreen, Shown(std::getenv("TERM")).c_str());
    return kExitFileFailure;
  }
  Console console(*device);
  int status;
  std::string stop_note;
  bool on_closing_screen = false;
  {
    RunSequence sequence(console, options);
    try {
      status = sequence.Run();
    } catch (const Interrupted& stop) {
      status = 128 + stop.signal;  // the device leaves the shell a fresh line below the screen
      stop_note = sequence.stop_note();
    }
    on_closing_screen = sequence.ended_on_closing_screen();
  }
  console.Finish(!on_closing_screen);
  if (!stop_note.empty()) device->NoteAfterEnd(stop_note);
  return status;
}

}  // namespace druv
