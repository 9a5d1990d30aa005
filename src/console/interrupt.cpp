#include "console/interrupt.h"

#include <initializer_list>

namespace druv {
namespace {

volatile std::sig_atomic_t g_stop_signal = 0;

void OnStop(int signal) { g_stop_signal = signal; }

}  // namespace

void InstallStopHandlers() {
  struct sigaction action {};
  action.sa_handler = OnStop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked poll or read returns so the flag is seen
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int PendingStopSignal() { return g_stop_signal; }

void CheckForStop() {
  if (g_stop_signal != 0) throw Interrupted{g_stop_signal};
}

}  // namespace druv
