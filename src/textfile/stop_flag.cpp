#include "textfile/stop_flag.h"

#include <csignal>

namespace druv {
namespace {

// A signal handler reaches no object: this is its only state.
volatile std::sig_atomic_t g_stop_signal = 0;

}  // namespace

void RaiseStopFlag(int signal) {
  g_stop_signal = signal;
}

int PendingStopSignal() {
  return g_stop_signal;
}

void CheckForStop() {
  if (g_stop_signal != 0) throw Interrupted{g_stop_signal};
}

}  // namespace druv
