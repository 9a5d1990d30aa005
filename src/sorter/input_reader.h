#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/layout.h"

namespace druv {

class Console;
class LineReader;

/// The one read of the input in the sort phase: keeps the current line and the count of
/// lines read, and shows the count after every read.
class InputReader {
 public:
  InputReader(LineReader& input, Console& console) : input_(input), console_(console) {}
  InputReader(const InputReader&) = delete;
  InputReader& operator=(const InputReader&) = delete;

  /// Reads the next line into current(), counts and shows it. Returns false when nothing
  /// is left. Throws FileFailure "Input past end of file" when the input holds no line.
  bool ReadInputLine();
  /// The line read last, or its rewrite; valid until the next read or rewrite.
  std::string_view current() const { return current_; }
  /// Lines read so far; the first line is line 1.
  int64_t line_no() const { return line_no_; }

  /// A cleared text to build the rewrite of the current line in; current() stays readable
  /// meanwhile. CommitRewrite makes the text the current line.
  std::string& StartRewrite();
  void CommitRewrite();
  /// Replaces the current line by a fixed text.
  void ReplaceCurrent(std::string_view text);

 private:
  LineReader& input_;
  Console& console_;
  std::string_view current_;  // into the reader's buffer, or into rewritten_
  int64_t line_no_ = 0;
  LineCounter counter_;    // shows line_no_ after every read
  std::string rewritten_;  // the current line once rewritten
  std::string building_;   // the next rewrite, built while the current line is still read
};

}  // namespace druv
