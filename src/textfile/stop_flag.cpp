/*
 * Keeps one process-wide signal number that a handler can set and ordinary code polls; storing 0
 * clears it.
 */
#include "textfile/stop_flag.h"

#include <csignal>

namespace druv {

namespace stop_detail {

volatile std::sig_atomic_t g_stop_signal = 0;

void ThrowInterrupted() {
  throw Interrupted{g_stop_signal};
}

}  // namespace stop_detail

void RaiseStopFlag(int signal) {
  stop_detail::g_stop_signal = signal;
}

int PendingStopSignal() {
  return stop_detail::g_stop_signal;
}

}  // namespace druv
