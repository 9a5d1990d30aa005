#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

/// Recipes set aside, waiting to be written to REJECTS.TXT in input order: a recipe held
/// back and collected again may be set aside after one that starts further on.
class RejectsInOrder {
 public:
  /// Where a recipe starts in the input: its file (0 for the first) and line.
  using Place = std::pair<size_t, int64_t>;
  /// Keeps the recipe as RejectsFile::Write takes it, to write it in its place.
  void Add(Place place, std::string_view file, int64_t line, std::string_view reason,
           std::span<const std::string> lines);
  /// Writes those that start before `place`, as no recipe set aside later can. Throws
  /// FileFailure.
  void WriteBefore(Place place, RejectsFile& out);
  void WriteAll(RejectsFile& out);

 private:
  struct Waiting {
    Place place;
    std::string file;
    int64_t line;
    std::string reason;
    std::vector<std::string> lines;
  };
  std::vector<Waiting> waiting_;  // by place
};

/// The line that goes before a set-aside recipe. A control byte in the file's name
/// shows as "?", so that the line stays one line.
std::string RejectHeader(std::string_view file, int64_t line, std::string_view reason);

}  // namespace druv
