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
