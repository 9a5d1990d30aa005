#pragma once

#include <cstddef>
#include <string>

#include "console/key.h"

namespace druv {

/// The answer being typed at a prompt, edited as a shell edits its command line: Left and
/// Right (Ctrl-B, Ctrl-F), Home and End (Ctrl-A, Ctrl-E), Backspace, Delete (Ctrl-D),
/// Ctrl-U erases to the start, Ctrl-K to the end, Ctrl-W the word before the cursor. Other
/// control keys and function keys are not stored. Does no I/O: AskLine shows what it holds.
class LineEditor {
 public:
  enum class Outcome {
    kGoOn,    // the answer is still being typed
    kDone,    // Enter: text() is the answer
    kGiveUp,  // Ctrl-D on an empty answer: the user wants out, as with Ctrl-C
  };

  Outcome Press(const Key& key);

  /// The answer's bytes as typed (UTF-8 as it came, pasted text too).
  const std::string& text() const { return text_; }
  /// The byte in text() before which the cursor stands.
  size_t cursor() const { return cursor_; }

 private:
  void Insert(const std::string& typed);
  void EraseBack();      // Backspace
  void EraseForward();   // Delete
  void EraseWordBack();  // Ctrl-W
  /// Ctrl-<letter>; returns kGiveUp for Ctrl-D on an empty answer.
  Outcome PressControl(uint8_t byte);

  std::string text_;
  size_t cursor_ = 0;
};

}  // namespace druv
