#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace druv {

/// Lines kept exactly as they go to a file, each already followed by CR LF, so writing
/// them is one copy. The storage keeps its capacity from one use to the next, so a line
/// costs no allocation once warmed up.
class LineBlock {
 public:
  /// Stores `line` after the lines stored so far.
  void Push(std::string_view line);
  /// Replaces the line stored last. Needs a line stored.
  void ReplaceLast(std::string_view line);
  /// Forgets the lines; the storage stays.
  void Clear() {
    bytes_.clear();
    starts_.clear();
  }
  /// Lines held.
  size_t size() const { return starts_.size(); }
  /// All lines, each followed by CR LF; valid until the block next changes.
  std::string_view bytes() const { return bytes_; }

 private:
  std::string bytes_;           // the stored lines, each followed by CR LF
  std::vector<size_t> starts_;  // where each stored line begins in bytes_
};

}  // namespace druv
