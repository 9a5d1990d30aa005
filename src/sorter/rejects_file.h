#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "textfile/line_writer.h"

namespace druv {

inline constexpr std::string_view kRejectsFileName = "REJECTS.TXT";

/// REJECTS.TXT: the recipes set aside because they could not be collected, in input
/// order, each after one line that begins with ">" (so that a run over the file passes
/// it over) and names where the recipe starts and why it was set aside.
class RejectsFile {
 public:
  /// Creates (or empties) the file. Throws FileFailure.
  void Create();
  /// Writes `lines` (the recipe's start line first) as one piece, after the line
  /// "> FILE, line N: REASON". Throws FileFailure.
  void Write(std::string_view file, int64_t line, std::string_view reason,
             std::span<const std::string> lines);
  /// Flushes and closes. Throws FileFailure.
  void Close() { writer_.Close(); }
  /// Recipes written.
  int64_t count() const { return count_; }

 private:
  LineWriter writer_;
  int64_t count_ = 0;
};

/// The line that goes before a set-aside recipe. A control byte in the file's name
/// shows as "?", so that the line stays one line.
std::string RejectHeader(std::string_view file, int64_t line, std::string_view reason);

}  // namespace druv
