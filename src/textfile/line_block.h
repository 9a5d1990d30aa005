#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace druv {

/// Lines kept exactly as they go to a file, each already followed by CR LF, so writing
/// them is one copy. The storage keeps its capacity from one use to the next, so a line
/// costs no allocation once warmed up, and storing it is one copy.
class LineBlock {
 public:
  /// Stores `line` after the lines stored so far.
  void Push(std::string_view line) {
    last_start_ = size_;
    ++lines_;
    Store(line);
  }
  /// Replaces the line stored last. Needs a line stored.
  void ReplaceLast(std::string_view line) {
    size_ = last_start_;
    Store(line);
  }
  /// Forgets the lines; the storage stays.
  void Clear() { size_ = lines_ = last_start_ = 0; }
  /// Lines held.
  size_t size() const { return lines_; }
  /// All lines, each followed by CR LF; valid until the block next changes.
  std::string_view bytes() const { return {bytes_.get(), size_}; }

 private:
  /// Appends `line` and its line end.
  void Store(std::string_view line);
  /// Makes room for at least `needed` bytes in all, keeping those stored.
  void Grow(size_t needed);

  std::unique_ptr<char[]> bytes_;  // the stored lines, each followed by CR LF
  size_t size_ = 0;                // bytes stored
  size_t capacity_ = 0;            // bytes the storage holds
  size_t lines_ = 0;               // lines stored
  size_t last_start_ = 0;          // where the line stored last begins
};

}  // namespace druv
