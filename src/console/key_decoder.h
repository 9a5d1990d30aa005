#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "console/key.h"

namespace druv {

/// Turns the bytes a terminal sends for the keyboard into key presses. Does no I/O, so the
/// caller decides what "a while" is: a function or cursor key arrives as one escape
/// sequence and becomes one kOther press, and a lone ESC becomes one after a Timeout().
class KeyDecoder {
 public:
  /// Takes the next byte. Returns the key it completes, or empty while an escape sequence
  /// is still open.
  std::optional<Key> Feed(uint8_t byte);
  /// No byte came for about 50 ms: an open sequence ends here as one key press. Empty when
  /// none was open.
  std::optional<Key> Timeout();
  /// True while a sequence is open; the caller owes a Timeout() if nothing follows soon.
  bool pending() const { return !open_.empty(); }

 private:
  std::string open_;  // the bytes of the open sequence, from its ESC; empty when none
};

}  // namespace druv
