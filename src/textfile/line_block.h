#pragma once

#include <cstddef>
#include <string_view>

#include "textfile/byte_buffer.h"

namespace druv {

/// Lines kept exactly as they go to a file, each already followed by CR LF, so writing
/// them is one copy. Storing a line is one copy too, and costs no allocation once warmed up.
class LineBlock {
 public:
  /// Stores `line` after the lines stored so far.
  void Push(std::string_view line) {
    last_start_ = bytes_.size();
    ++lines_;
    bytes_.AppendLine(line);
  }
  /// Replaces the line stored last. Needs a line stored.
  void ReplaceLast(std::string_view line) {
    bytes_.Truncate(last_start_);
    bytes_.AppendLine(line);
  }
  /// Where the block stands, to go back to with GoBackTo.
  struct Mark {
    size_t lines;
    size_t bytes;
    size_t last_start;
  };
  Mark mark() const { return {lines_, bytes_.size(), last_start_}; }
  /// Forgets the lines stored since `mark` was taken.
  void GoBackTo(const Mark& mark) {
    bytes_.Truncate(mark.bytes);
    lines_ = mark.lines;
    last_start_ = mark.last_start;
  }
  /// Forgets the lines; the storage stays.
  void Clear() {
    bytes_.Clear();
    lines_ = last_start_ = 0;
  }
  /// Lines held.
  size_t size() const { return lines_; }
  /// All lines, each followed by CR LF; valid until the block next changes.
  std::string_view bytes() const { return bytes_.bytes(); }

 private:
  ByteBuffer bytes_;       // the stored lines, each followed by CR LF
  size_t lines_ = 0;       // lines stored
  size_t last_start_ = 0;  // where the line stored last begins
};

}  // namespace druv
