#pragma once

#include <csignal>
#include <iterator>

#include "textfile/stop_flag.h"

namespace druv {

/// The signals that end the program cleanly, with status 128 + the signal.
inline constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

/// Catches the stop signals into a flag, so every way out runs the destructors that
/// restore the terminal. Each caught signal also writes a byte to StopSignalFd(). A stop
/// signal that is ignored when this is called stays ignored.
void InstallStopHandlers();
/// Becomes readable once a stop signal has come, and stays so: a wait that polls it with
/// its other descriptors cannot sleep through a signal that lands just before the poll.
/// -1 before InstallStopHandlers() or if no pipe could be made (poll ignores it).
int StopSignalFd();

/// For its lifetime the stop signals not ignored take their default action, so one that comes while
/// the program is stopped ends it as it would any other program (once it is continued, as `kill` on
/// a stopped job does). Only for a time when the terminal has been handed back.
class DefaultStopActions {
 public:
  DefaultStopActions();
  ~DefaultStopActions();
  DefaultStopActions(const DefaultStopActions&) = delete;
  DefaultStopActions& operator=(const DefaultStopActions&) = delete;

 private:
  struct sigaction previous_[std::size(kStopSignals)];
};

}  // namespace druv
