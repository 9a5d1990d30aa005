#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "kinds/recipe_kinds.h"
#include "textfile/byte_buffer.h"
#include "textfile/line_block.h"

namespace druv {

/// One thing the sort of a stretch of the input would have drawn or written, in order:
/// the colour the lines after it are read in, or a recipe collected whole.
struct StretchEvent {
  enum class Kind : uint8_t { kColour, kRecipe };
  Kind kind;
  SortFileId file;     // the recipe's sort file, or the file whose colour the lines take
  int64_t count;       // lines read by then, from the stretch's first line on
  int64_t start_line;  // kRecipe: its start line, the stretch's first being 1
  size_t lines;        // kRecipe: the lines its block holds
  size_t bytes_end;    // kRecipe: where its block ends in the stretch's bytes
};

/// What a worker that sorts a stretch of the input makes, for the thread that takes the
/// stretches in turn and writes and draws them as one thread reading them would have: the
/// events in order, and the recipes' blocks one after another. Counts and lines are taken
/// from the stretch's first line on, which the log is told of.
class StretchLog {
 public:
  /// The stretch's first line is the one after `count` lines read, `line` in its file.
  void Begin(int64_t count, int64_t line) {
    count_before_ = count;
    line_before_ = line;
  }
  /// The lines read after `count` in all are read in `file`'s colour.
  void NoteColour(SortFileId file, int64_t count) {
    events_.push_back({StretchEvent::Kind::kColour, file, count - count_before_, 0, 0, 0});
  }
  /// The recipe in `block`, starting at line `start_line` of its file, was collected for
  /// `file` once `count` lines were read.
  void NoteRecipe(SortFileId file, const LineBlock& block, int64_t start_line, int64_t count) {
    block.AppendTo(bytes_);
    events_.push_back({StretchEvent::Kind::kRecipe, file, count - count_before_,
                       start_line - line_before_, block.size(), bytes_.size()});
  }
  void Clear() {
    events_.clear();
    bytes_.Clear();
  }

  const std::vector<StretchEvent>& events() const { return events_; }
  std::string_view bytes() const { return bytes_.bytes(); }
  /// Lines read from the stretch's first line on, when `count` in all were read.
  int64_t CountFromBegin(int64_t count) const { return count - count_before_; }

 private:
  std::vector<StretchEvent> events_;
  ByteBuffer bytes_;
  int64_t count_before_ = 0;
  int64_t line_before_ = 0;
};

}  // namespace druv
