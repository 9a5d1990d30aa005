#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <utility>

#include "console/key.h"

namespace druv {

/// Turns the bytes a terminal sends for the keyboard into key presses. Does no I/O, so the
/// caller decides what "a while" is: a function or cursor key arrives as one escape
/// sequence and becomes one kOther press, a character of several UTF-8 bytes one kChar
/// press, CR LF (the end of a pasted line) one Enter, and a lone ESC becomes a press after
/// a Timeout().
class KeyDecoder {
 public:
  /// Takes the next byte and appends the keys it completes to `keys`: none while a sequence
  /// or a character is still open, two when the byte cuts an open character short.
  void Feed(uint8_t byte, std::deque<Key>& keys);
  /// No byte came for about 50 ms: what is open ends here as one key press.
  void Timeout(std::deque<Key>& keys);
  /// True while a sequence or a character is open; the caller owes a Timeout() if nothing
  /// follows soon.
  bool pending() const { return !open_.empty() || char_left_ > 0; }
  /// Forgets what is open, for input that is thrown away.
  void Reset();
  /// How many answers to a status request (ESC [ 5 n) came since the last call. Such an
  /// answer is the terminal's, not a key press: it never becomes a key.
  int TakeStatusReports() { return std::exchange(status_reports_, 0); }

 private:
  void FeedSequence(uint8_t byte, std::deque<Key>& keys);

  std::string open_;        // the bytes of the open escape sequence, from its ESC; or empty
  Key char_;                // the UTF-8 character being read, while char_left_ > 0
  int char_left_ = 0;       // its bytes still to come
  bool after_cr_ = false;   // the byte before was a CR: a LF now ends the same Enter
  int status_reports_ = 0;  // answers to status requests, not taken yet
};

}  // namespace druv
