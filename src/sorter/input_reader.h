#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/layout.h"

namespace druv {

class Console;
class LineReader;

/// How much of a line between recipes is held: the quoted-line test and the start tests
/// look no further than column 80, and a line that starts a recipe is then made whole.
constexpr size_t kLineHeadBytes = 1024;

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
  /// ReadInputLine for a line between recipes: of a long line only the first
  /// kLineHeadBytes or so are held, so mail text costs no memory whatever its lines' length.
  bool ReadLineHead();
  /// Makes the current line whole after ReadLineHead: a recipe keeps its start line.
  void KeepWholeLine();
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
  /// Counts and shows the line just read (`got`); false when nothing was left.
  bool Counted(bool got);

  LineReader& input_;
  Console& console_;
  std::string_view current_;  // into the reader's buffer, or into rewritten_
  int64_t line_no_ = 0;
  LineCounter counter_;    // shows line_no_ after every read
  std::string rewritten_;  // the current line once rewritten
  std::string building_;   // the next rewrite, built while the current line is still read
};

}  // namespace druv
