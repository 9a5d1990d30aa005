#pragma once

#include <thread>

#include "textfile/signals_blocked.h"

namespace druv {

/// Starts `body` on `owner` in a thread of its own that blocks every signal, so signals
/// reach only the thread that started it, whose waits are made to hear them.
template <class Owner>
std::thread StartWithSignalsBlocked(Owner* owner, void (Owner::*body)()) {
  const SignalsBlockedHere blocked;  // a new thread inherits the mask in force
  return std::thread(body, owner);
}

/// One turn of a busy wait: lets the other thread of the core, or the bus, have the time
/// of one look.
inline void PauseBriefly() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

}  // namespace druv
