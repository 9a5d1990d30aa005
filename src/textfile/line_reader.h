#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "textfile/read_ahead.h"
#include "textfile/special_byte_scan.h"

namespace druv {

/// Which bytes end a line.
enum class LineEnds {
  kCarriageReturn,  // CR (with an LF right after it); a lone LF is text
  kAny,             // CR LF, CR and LF each end one line; LF CR is two line ends
  // As kCarriageReturn, but CR LF ends a line also right after a kept LF: how a file this
  // program wrote, each line followed by CR LF, reads back line for line.
  kCarriageReturnLineFeed,
};

/// How a file is read.
enum class ReadMode {
  kAsNeeded,  // each block when the lines before it are used up
  kAhead,     // a regular file larger than a buffer of 64 KiB or more: a block ahead
};

/// Reads a text file line by line by the program's rules: a CR ends a line and swallows
/// an LF right after it; a lone LF stays in the line, and so does a CR right after such
/// an LF (unless LF ends lines too); NUL bytes are dropped; the file ends at its last byte
/// or at a byte 26; a UTF-8 byte-order mark at its start is not text; lines may be of any
/// length. One large buffer and one scan for the
/// bytes that matter; a clean line costs no copy and no allocation. Every fill of the
/// buffer looks for a stop signal first (CheckForStop), so no line is too long to stop in.
class LineReader {
 public:
  static constexpr size_t kDefaultBufferSize = size_t{1} << 19;
  static constexpr size_t kWholeLine = SIZE_MAX;  // a head that keeps the whole line

  /// Reading ahead, the next block is read into a second buffer of the same size on a
  /// thread of its own while the lines of the one before are used: worth it where the
  /// lines take more time than the reads, as mail between recipes does.
  explicit LineReader(size_t buffer_size = kDefaultBufferSize, ReadMode mode = ReadMode::kAsNeeded);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  /// Opens `path` for reading. Throws FileFailure ("File not found", ...).
  void Open(const std::string& path, LineEnds ends = LineEnds::kCarriageReturn);
  /// Opens `path` for reading from byte `offset` on, as if the bytes before it were
  /// not there (past the first byte, no byte-order mark is looked for); a regular file
  /// the reader has open already is not opened again. Throws as Open.
  void OpenAt(const std::string& path, LineEnds ends, uint64_t offset);
  /// Where `line`, handed out of the buffer since it was last filled, starts in the file,
  /// when a CR LF stands right before it in the buffer; none for any other line.
  std::optional<uint64_t> StartAfterCrLf(std::string_view line) const {
    const char* const buffer = buffer_.get();
    if (line.data() < buffer + 2 || line.data() > buffer + end_ || line.data()[-2] != kCr ||
        line.data()[-1] != kLf) {
      return std::nullopt;
    }
    return start_offset_ + bytes_filled_ - end_ + static_cast<uint64_t>(line.data() - buffer);
  }
  /// Reads the file `file` has open from byte `offset` on, as OpenAt would, through the same
  /// descriptor, which stays `file`'s: each read says where it reads, so readers of one
  /// file on several threads do not move each other, nor `file`.
  void OpenAlongside(const LineReader& file, uint64_t offset);
  /// Reads on from byte `offset` of the file open, the start of a line, as if the bytes
  /// before it had been read as lines: what the reader noticed so far stays noticed. Reads
  /// as it goes from then on: what is left is mostly the little that other readers of the
  /// file leave to it.
  void ReadOnFrom(uint64_t offset);
  /// Where the reading stands in the file: the bytes before it have been handed out or
  /// passed over.
  uint64_t position() const { return start_offset_ + bytes_filled_ - end_ + pos_; }
  /// True when the next line starts at position(): nothing of the last line, nor of its
  /// line end, is left to read.
  bool AtLineStart() const { return !line_open_ && !skip_lf_; }
  /// Reads no block ahead until ReadOnFrom: while other readers read the file for it, the
  /// block ahead would be read for nothing, and held.
  void StopReadingAhead() { read_ahead_.reset(); }
  /// Where `line`, handed out of the buffer since it was last filled, starts in the file;
  /// none for a line that does not stand in the buffer (one rebuilt, or a copy).
  std::optional<uint64_t> StartOf(std::string_view line) const {
    const char* const buffer = buffer_.get();
    if (line.data() < buffer || line.data() >= buffer + end_) return std::nullopt;
    return start_offset_ + bytes_filled_ - end_ + static_cast<uint64_t>(line.data() - buffer);
  }
  /// True when `line`, standing in the buffer as StartOf finds it, has an empty line right
  /// before it there, ended as its own line end is: the line a mail message most often has
  /// before a recipe.
  bool FollowsEmptyLine(std::string_view line) const {
    const char* const buffer = buffer_.get();
    const char* const at = line.data();
    if (at - buffer >= 4 && at[-1] == kLf && at[-2] == kCr && at[-3] == kLf && at[-4] == kCr) {
      return true;
    }
    return lf_ends_line_ && at - buffer >= 2 && at[-1] == kLf && at[-2] == kLf;
  }
  /// The size of a regular file when it was opened, else 0.
  uint64_t file_size() const { return file_size_; }
  /// The next line without its line end, valid until the next call. Returns false when
  /// nothing is left. Throws FileFailure on a read error, Interrupted on a stop signal.
  bool Next(std::string_view* line) { return NextClean(line) || NextWithin(line, kWholeLine); }
  /// Like Next, but of a line longer than the buffer holds it keeps only the first `head`
  /// bytes or a few more; the next read passes over the rest without storing it, unless
  /// TakeRest takes it in. So a line that is not kept costs no memory, however long.
  bool NextHead(std::string_view* line, size_t head) {
    return NextClean(line) || NextWithin(line, std::max<size_t>(head, 1));
  }
  /// Makes `*line`, the line NextHead gave last, whole. Throws as Next does.
  void TakeRest(std::string_view* line);
  /// Next, or NextHead with a `head` other than kWholeLine, but when the line does not stand
  /// whole in the buffer `before_read()` is called first: the file may be read then, and
  /// until then the lines handed out before stay where they are (see WithCrLf).
  template <class BeforeRead>
  bool Next(std::string_view* line, size_t head, BeforeRead&& before_read) {
    if (NextClean(line)) return true;
    before_read();
    return NextWithin(line, std::max<size_t>(head, 1));
  }
  /// `line`, the line handed out last, together with the CR LF after it, when both stand so
  /// in the buffer, as most lines do; empty for any other text (a line rebuilt around a NUL
  /// or an LF, one ended otherwise, a copy). The bytes stay valid until the next read that
  /// may read the file (see Next with `before_read`), or the next call that passes over or takes in
  /// text.
  std::string_view WithCrLf(std::string_view line) const {
    // Only a line handed out of the buffer can end two bytes before the read position.
    if (pos_ < 2 || line.data() + line.size() != buffer_.get() + pos_ - 2 ||
        buffer_[pos_ - 2] != kCr || buffer_[pos_ - 1] != kLf) {
      return {};
    }
    return {line.data(), line.size() + 2};
  }
  /// True when `line`, the line handed out last, stands in the buffer ended by an LF alone,
  /// as where LF ends lines in a file from a system that ends them so.
  bool EndedByLineFeed(std::string_view line) const {
    return lf_ends_line_ && pos_ >= 1 && line.data() + line.size() == buffer_.get() + pos_ - 1 &&
           buffer_[pos_ - 1] == kLf;
  }
  /// Passes over the lines ahead, as Next would have handed them out, while `pass(line)`
  /// holds and fewer than `most` are passed; returns how many were passed. It stops short
  /// at a line that needs more than a look at the buffer (a NUL, a line end the buffer
  /// cuts off, the end mark), leaving it to Next. Most lines of mail pass in one loop.
  template <class Pass>
  size_t PassOver(Pass&& pass, size_t most);
  /// Like PassOver, but only over lines that end in CR LF, as every line of a file this
  /// program wrote does, and returns the lines passed as the file holds them, line ends
  /// and all (valid until the next read): they stand one after another, so a run of them
  /// is taken in one piece.
  template <class Pass>
  std::string_view PassOverWritten(Pass&& pass, size_t most) {
    std::string_view run;
    PassOverWritten(pass, most, &run, nullptr);
    return run;
  }
  /// Like PassOver, but only over lines that stand in the buffer ended by an LF alone where
  /// LF ends lines, as EndedByLineFeed finds them.
  template <class Pass>
  size_t PassOverLineFeedEnded(Pass&& pass, size_t most);
  /// The same, the run in `*run`; but when `pass` turns a line down and `refused` is given,
  /// that line is read too, as Next would read it, into `*refused`, and true is returned.
  template <class Pass>
  bool PassOverWritten(Pass&& pass, size_t most, std::string_view* run, std::string_view* refused);
  void Close();
  bool is_open() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }
  /// True once what was read holds a line feed but not one carriage return: a file from
  /// a system that ends lines with LF alone, read as one line unless LF ends lines.
  bool LineFeedsOnly() const { return saw_lf_ && !saw_cr_; }
  /// True once what was read holds a line feed.
  bool SawLineFeed() const { return saw_lf_; }
  /// True once an end mark (byte 26) was met with text after it: bytes other than
  /// blanks, tabs, line ends, NULs and more end marks, which are padding.
  bool TextAfterEndMark() const { return after_mark_text_; }
  /// The bytes after the end mark, none of them read as lines. Exact for a regular file;
  /// of another only those that had come with the mark are counted.
  uint64_t BytesAfterEndMark() const { return after_mark_bytes_; }
  bool BytesAfterEndMarkExact() const { return after_mark_exact_; }
  /// Reads of the file so far: one more each time the reader had to wait for the file.
  uint64_t blocks_read() const { return blocks_read_; }

 private:
  static constexpr char kLf = 10;
  static constexpr char kCr = 13;
  /// Where the line being read stopped.
  enum class Stop {
    kLineEnd,  // at its line end, which is taken
    kFileEnd,  // at the end of the file or at the end mark
    kLimit,    // at the limit; the rest is not read yet
  };

  /// The next line if it stands in the buffer as it is, up to its line end: most lines.
  /// False leaves everything as it was, to NextWithin.
  bool NextClean(std::string_view* line) {
    if (line_open_ || skip_lf_) return false;
    // The line stands as it is only when the first byte that matters is its line end: no
    // NUL to drop, no LF that could keep a CR in the line, no end mark.
    const size_t at = scan_.Find(buffer_.get(), pos_, end_);
    if (at == end_) return false;
    const char end = buffer_[at];
    size_t next = at + 1;
    if (end == kCr) {
      saw_cr_ = true;
      if (next < end_ && buffer_[next] == kLf) {
        ++next;  // the common CR LF, taken at once
      } else {
        skip_lf_ = true;  // an LF may still come after NULs or in the next block
      }
    } else if (end == kLf && lf_ends_line_) {
      saw_lf_ = true;
    } else {
      return false;
    }
    *line = std::string_view(buffer_.get() + pos_, at - pos_);
    pos_ = next;
    return true;
  }
  /// Sets everything that reading the file from its start needs but the file.
  void StartReading(LineEnds ends);
  bool NextWithin(std::string_view* line, size_t limit);
  /// After a CR that follows a kept LF: true when an LF comes next (NULs aside), which the
  /// CR then ends the line with. Reads on into the next block when it has to.
  bool LineFeedFollows();
  /// Reads on in the current line. With `keep`, its text goes to assembled_ until that
  /// holds `limit` bytes; without, the text is passed over up to the line's end.
  Stop ReadOn(bool keep, size_t limit);
  /// The first byte in `text[0..size)` that may end a line, or null.
  const char* FindLineEnd(const char* text, size_t size) const;
  /// Adds `text` to assembled_ (with `keep`) without its NULs, and notes its LFs; false
  /// when it holds the end mark, of which only the part before it counts.
  bool TakeText(const char* text, size_t size, bool keep);
  /// Reads the next block into the buffer; false once the file is used up.
  bool Fill();
  /// Counts what follows the end mark at `mark` in the buffer and, of a regular file, the
  /// rest of the file, reading on only as far as it takes to tell text from padding.
  void MeasureAfterEndMark(const char* mark);

  int fd_ = -1;
  bool fd_borrowed_ = false;  // another reader's (OpenAlongside): read by place, never closed
  std::string path_;
  LineEnds ends_ = LineEnds::kCarriageReturn;
  size_t capacity_;  // bytes one read may bring
  ReadMode mode_;
  // capacity_ plus scan padding; bytes pos_..end_ not read yet. Left unfilled at first:
  // only what a read brings, and the padding after it, is ever looked at.
  std::unique_ptr<char[]> buffer_;
  size_t pos_ = 0;
  size_t end_ = 0;
  bool source_done_ = false;     // read(2) returned 0, or a byte 26 was met
  bool skip_lf_ = false;         // the last line ended in CR: an LF right after it is part of it
  bool lf_ends_line_ = false;    // LineEnds::kAny
  bool crlf_ends_line_ = false;  // LineEnds::kCarriageReturnLineFeed
  bool at_file_start_ = false;   // no line handed out yet: a byte-order mark may stand here
  size_t mark_skipped_ = 0;      // bytes of a byte-order mark before the current line's text
  bool saw_cr_ = false;          // a CR was read (one that ends a line or one kept in it)
  bool saw_lf_ = false;          // an LF was read
  bool last_lf_ = false;         // the current line's last byte so far is an LF (NULs aside)
  bool line_open_ = false;       // the line handed out last has bytes not read yet
  SpecialByteScan scan_;         // over buffer_[0..end_)
  uint64_t blocks_read_ = 0;     // calls of read(2) that brought bytes
  bool regular_ = false;         // a regular file, whose end a read always reaches soon
  uint64_t file_size_ = 0;       // of a regular file, when opened
  uint64_t start_offset_ = 0;    // where in the file reading began
  uint64_t bytes_filled_ = 0;    // bytes the reads brought
  bool after_mark_text_ = false;
  uint64_t after_mark_bytes_ = 0;
  bool after_mark_exact_ = true;
  // Reads a regular file larger than one block a block ahead; null reads as it goes.
  std::unique_ptr<ReadAhead> read_ahead_;
  std::string assembled_;  // a line that needed rewriting (NUL, LF) is built here
};

/// Throws the FileFailure that LineReader::Open would meet on `path` now ("File not
/// found", a folder, ...), without waiting for a writer to a FIFO and without reading.
void CheckReadable(const std::string& path);

template <class Pass>
size_t LineReader::PassOver(Pass&& pass, size_t most) {
  if (line_open_ || skip_lf_) return 0;
  size_t passed = 0;
  while (passed < most) {
    const size_t at = scan_.Find(buffer_.get(), pos_, end_);
    // The byte after the line end tells whether an LF belongs to it.
    if (at + 1 >= end_) break;
    const char end = buffer_[at];
    const char after = buffer_[at + 1];
    size_t next = at + 1;
    if (end == kCr) {
      if (after == kLf) {
        ++next;
      } else if (after == 0) {
        break;  // NULs may stand between the CR and its LF
      }
    } else if (end != kLf || !lf_ends_line_) {
      break;
    }
    if (!pass(std::string_view(buffer_.get() + pos_, at - pos_))) break;
    (end == kCr ? saw_cr_ : saw_lf_) = true;
    pos_ = next;
    ++passed;
  }
  return passed;
}

template <class Pass>
size_t LineReader::PassOverLineFeedEnded(Pass&& pass, size_t most) {
  if (line_open_ || skip_lf_ || !lf_ends_line_) return 0;
  size_t passed = 0;
  for (; passed < most; ++passed) {
    const size_t at = scan_.Find(buffer_.get(), pos_, end_);
    if (at == end_ || buffer_[at] != kLf) break;
    if (!pass(std::string_view(buffer_.get() + pos_, at - pos_))) break;
    pos_ = at + 1;
  }
  if (passed != 0) saw_lf_ = true;
  return passed;
}

template <class Pass>
bool LineReader::PassOverWritten(Pass&& pass, size_t most, std::string_view* run,
                                 std::string_view* refused) {
  const size_t start = pos_;
  *run = {};
  if (line_open_ || skip_lf_) return false;
  for (size_t passed = 0; passed < most; ++passed) {
    const size_t at = scan_.Find(buffer_.get(), pos_, end_);
    if (at + 1 >= end_ || buffer_[at] != kCr || buffer_[at + 1] != kLf) break;
    const size_t line_at = pos_;
    const std::string_view line(buffer_.get() + line_at, at - line_at);
    if (!pass(line)) {
      if (refused == nullptr) break;
      *run = {buffer_.get() + start, line_at - start};
      *refused = line;
      saw_cr_ = true;
      pos_ = at + 2;
      return true;
    }
    saw_cr_ = true;
    pos_ = at + 2;
  }
  *run = {buffer_.get() + start, pos_ - start};
  return false;
}

}  // namespace druv
