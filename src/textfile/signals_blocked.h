#pragma once

#include <signal.h>

namespace druv {

/// Blocks every signal in the thread that makes it, until it goes. A thread started
/// meanwhile inherits the mask: signals then reach only the thread that started it, whose
/// waits are made to hear them.
class SignalsBlockedHere {
 public:
  SignalsBlockedHere() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before_);
  }
  ~SignalsBlockedHere() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  SignalsBlockedHere(const SignalsBlockedHere&) = delete;
  SignalsBlockedHere& operator=(const SignalsBlockedHere&) = delete;

 private:
  sigset_t before_;
};

}  // namespace druv
