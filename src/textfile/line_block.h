#pragma once

#include <cstddef>
#include <string_view>

#include "textfile/byte_buffer.h"

namespace druv {

/// Lines kept exactly as they go to a file, each already followed by CR LF, so writing
/// them is one copy. Storing a line is one copy too, and costs no allocation once warmed up.
/// Lines that already stand so elsewhere, one after another (as read, in a reader's
/// buffer), can be kept where they stand and copied as one run when the block is next
/// changed otherwise or read, or when CopyLinesInPlace says their place is about to change.
class LineBlock {
 public:
  /// Stores `line` after the lines stored so far.
  void Push(std::string_view line) {
    CopyLinesInPlace();
    last_start_ = bytes_.size();
    ++lines_;
    bytes_.AppendLine(line);
  }
  /// Stores a line given together with its CR LF, where it stands: its bytes must stay as
  /// they are until CopyLinesInPlace. A line that directly follows the one stored last
  /// there only lengthens the run.
  void PushInPlace(std::string_view line_with_end) {
    if (line_with_end.data() != run_end_) {
      CopyLinesInPlace();
      run_begin_ = line_with_end.data();
    }
    run_last_ = line_with_end.data();
    run_end_ = run_last_ + line_with_end.size();
    ++lines_;
  }
  /// Copies the lines kept where they stand into the block's own storage.
  void CopyLinesInPlace() {
    if (run_begin_ == run_end_) return;
    last_start_ = bytes_.size() + static_cast<size_t>(run_last_ - run_begin_);
    bytes_.Append(std::string_view(run_begin_, static_cast<size_t>(run_end_ - run_begin_)));
    run_begin_ = run_end_ = nullptr;
  }
  /// Replaces the line stored last. Needs a line stored.
  void ReplaceLast(std::string_view line) {
    CopyLinesInPlace();
    bytes_.Truncate(last_start_);
    bytes_.AppendLine(line);
  }
  /// The line stored last, without its CR LF. Needs a line stored.
  std::string_view last() const {
    if (run_begin_ != run_end_) return {run_last_, static_cast<size_t>(run_end_ - run_last_) - 2};
    return bytes_.bytes().substr(last_start_, bytes_.size() - last_start_ - 2);
  }
  /// Where the block stands, to go back to with GoBackTo.
  struct Mark {
    size_t lines;
    size_t bytes;
    size_t last_start;
  };
  Mark mark() const {
    if (run_begin_ == run_end_) return {lines_, bytes_.size(), last_start_};
    return {lines_, bytes_.size() + static_cast<size_t>(run_end_ - run_begin_),
            bytes_.size() + static_cast<size_t>(run_last_ - run_begin_)};
  }
  /// Forgets the lines stored since `mark` was taken.
  void GoBackTo(const Mark& mark) {
    CopyLinesInPlace();
    bytes_.Truncate(mark.bytes);
    lines_ = mark.lines;
    last_start_ = mark.last_start;
  }
  /// Forgets the lines; the storage stays.
  void Clear() {
    bytes_.Clear();
    lines_ = last_start_ = 0;
    run_begin_ = run_end_ = nullptr;
  }
  /// Lines held.
  size_t size() const { return lines_; }
  /// Appends all lines, each followed by CR LF, to `out`: the lines kept in place are
  /// copied from where they stand, not into the block first.
  void AppendTo(ByteBuffer& out) const {
    out.Append(bytes_.bytes());
    out.Append(std::string_view(run_begin_, static_cast<size_t>(run_end_ - run_begin_)));
  }
  /// All lines, each followed by CR LF, the lines kept in place copied first; valid until
  /// the block next changes.
  std::string_view bytes() {
    CopyLinesInPlace();
    return bytes_.bytes();
  }

 private:
  ByteBuffer bytes_;       // the stored lines, each followed by CR LF
  size_t lines_ = 0;       // lines stored
  size_t last_start_ = 0;  // where the line stored last begins, once in bytes_
  // The lines stored last, when they stand elsewhere: bytes run_begin_..run_end_, the last
  // of them from run_last_ on. None while run_begin_ == run_end_.
  const char* run_begin_ = nullptr;
  const char* run_end_ = nullptr;
  const char* run_last_ = nullptr;
};

}  // namespace druv
