#include "textfile/line_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "textfile/file_failure.h"
#include "textfile/stop_flag.h"

namespace druv {
namespace {

constexpr char kNul = 0;
constexpr char kEndMark = 26;  // the end-of-file mark of text files
// Editors that save UTF-8 may put this before the first line; it is not part of it.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Drops a byte-order mark from the front of the file's first line; returns its size.
size_t DropByteOrderMark(std::string_view* line) {
  if (!line->starts_with(kByteOrderMark)) return 0;
  line->remove_prefix(kByteOrderMark.size());
  return kByteOrderMark.size();
}
// Blocks at least this large are read ahead: for smaller ones the hand-over between the
// threads costs more than the read.
constexpr size_t kReadAheadBlock = size_t{64} << 10;

}  // namespace

LineReader::LineReader(size_t buffer_size, ReadMode mode)
    : capacity_(std::max<size_t>(buffer_size, 1)),
      mode_(mode),
      buffer_(std::make_unique_for_overwrite<char[]>(capacity_ + kLineScanPadding)) {}

LineReader::~LineReader() {
  Close();
}

void LineReader::Open(const std::string& path, LineEnds ends) {
  Close();
  if (path.empty()) throw FailureFor(ENOENT, path);
  int fd;
  // A FIFO without a writer blocks the open; a stop signal ends the wait.
  while ((fd = open(path.c_str(), O_RDONLY | O_CLOEXEC)) < 0 && errno == EINTR) CheckForStop();
  if (fd < 0) throw FailureFor(errno, path);
  // A folder opens for reading on this system; refuse it here rather than at the first read.
  struct stat info;
  const bool known = fstat(fd, &info) == 0;
  if (known && S_ISDIR(info.st_mode)) {
    close(fd);
    throw FailureFor(EISDIR, path);
  }
  fd_ = fd;
  if (mode_ == ReadMode::kAhead && known && S_ISREG(info.st_mode) && capacity_ >= kReadAheadBlock &&
      static_cast<uint64_t>(info.st_size) > capacity_) {
    try {
      read_ahead_ = std::make_unique<ReadAhead>(fd, capacity_, capacity_ + kLineScanPadding);
    } catch (const std::system_error&) {
      // No thread to be had: the file is read as it goes, only not as fast.
    }
  }
  path_ = path;
  regular_ = known && S_ISREG(info.st_mode);
  file_size_ = regular_ ? static_cast<uint64_t>(info.st_size) : 0;
  StartReading(ends);
}

void LineReader::StartReading(LineEnds ends) {
  ends_ = ends;
  bytes_filled_ = 0;
  after_mark_text_ = false;
  after_mark_bytes_ = 0;
  after_mark_exact_ = true;
  pos_ = end_ = 0;
  source_done_ = false;
  skip_lf_ = false;
  line_open_ = false;
  lf_ends_line_ = ends == LineEnds::kAny;
  crlf_ends_line_ = ends == LineEnds::kCarriageReturnLineFeed;
  at_file_start_ = true;
  mark_skipped_ = 0;
  saw_cr_ = saw_lf_ = false;
  start_offset_ = 0;
}

void LineReader::OpenAt(const std::string& path, LineEnds ends, uint64_t offset) {
  // A regular file open already is read again from `offset`, with no open of its own.
  if (fd_ >= 0 && !fd_borrowed_ && regular_ && read_ahead_ == nullptr && path == path_) {
    StartReading(ends);
  } else {
    Open(path, ends);
  }
  if (offset != 0 || lseek(fd_, 0, SEEK_CUR) != 0) {
    read_ahead_.reset();  // it would read on from where it stands
    if (lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) {
      const int error = errno;
      Close();
      throw FailureFor(error, path);
    }
  }
  start_offset_ = offset;
  at_file_start_ = offset == 0;
}

void LineReader::OpenAlongside(const LineReader& file, uint64_t offset) {
  Close();
  fd_ = file.fd_;
  fd_borrowed_ = true;
  path_ = file.path_;
  regular_ = file.regular_;
  file_size_ = file.file_size_;
  StartReading(file.ends_);
  start_offset_ = offset;
  at_file_start_ = offset == 0;
}

void LineReader::ReadOnFrom(uint64_t offset) {
  read_ahead_.reset();  // it reads on from where it stands
  const bool saw_cr = saw_cr_;
  const bool saw_lf = saw_lf_;
  StartReading(ends_);
  saw_cr_ = saw_cr;
  saw_lf_ = saw_lf;
  if (lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) throw FailureFor(errno, path_);
  start_offset_ = offset;
  at_file_start_ = offset == 0;
}

void CheckReadable(const std::string& path) {
  if (path.empty()) throw FailureFor(ENOENT, path);
  int fd;
  while ((fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) < 0 && errno == EINTR) {
    CheckForStop();
  }
  if (fd < 0) throw FailureFor(errno, path);
  struct stat info;
  const bool folder = fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
  close(fd);
  if (folder) throw FailureFor(EISDIR, path);
}

void LineReader::Close() {
  read_ahead_.reset();                        // before the file it reads is closed
  if (fd_ >= 0 && !fd_borrowed_) close(fd_);  // nothing was written, so nothing can be lost
  fd_ = -1;
  fd_borrowed_ = false;
  pos_ = end_ = 0;
  source_done_ = true;
  skip_lf_ = false;
  line_open_ = false;
}

bool LineReader::NextWithin(std::string_view* line, size_t limit) {
  if (fd_ < 0) return false;
  if (line_open_) {  // what NextHead left of the last line is passed over
    line_open_ = false;
    ReadOn(false, 0);
  }
  // The first line always comes this way, as nothing is in the buffer before it. A head
  // of it holds the byte-order mark besides the bytes asked for.
  const bool first = at_file_start_;
  at_file_start_ = false;
  mark_skipped_ = 0;
  if (first && limit != kWholeLine) limit += kByteOrderMark.size();
  if (pos_ == end_) Fill();  // at a line's start, so the fresh block may hold it whole
  if (skip_lf_ && pos_ < end_) {
    if (buffer_[pos_] == kLf) {
      ++pos_;
      skip_lf_ = false;
    } else if (buffer_[pos_] != kNul) {
      skip_lf_ = false;
    }
  }
  // A NUL between the CR and its LF, or the buffer's end there, is left to the slow path.
  if (NextClean(line)) {
    if (first) mark_skipped_ = DropByteOrderMark(line);
    return true;
  }
  assembled_.clear();
  last_lf_ = false;
  const Stop stop = ReadOn(true, limit);
  *line = assembled_;
  if (first) mark_skipped_ = DropByteOrderMark(line);
  // A file's last line may lack its line end; NULs alone, or the mark alone, make no line.
  if (stop == Stop::kFileEnd && line->empty()) return false;
  line_open_ = stop == Stop::kLimit;
  return true;
}

void LineReader::TakeRest(std::string_view* line) {
  if (!line_open_) return;  // the line is whole already
  line_open_ = false;
  ReadOn(true, kWholeLine);
  *line = std::string_view(assembled_).substr(mark_skipped_);
}

const char* LineReader::FindLineEnd(const char* text, size_t size) const {
  if (!lf_ends_line_) return static_cast<const char*>(std::memchr(text, kCr, size));
  const char* end = std::find_if(text, text + size, [](char c) { return c == kCr || c == kLf; });
  return end == text + size ? nullptr : end;
}

LineReader::Stop LineReader::ReadOn(bool keep, size_t limit) {
  for (;;) {
    if (keep && assembled_.size() >= limit) return Stop::kLimit;
    if (pos_ == end_ && !Fill()) return Stop::kFileEnd;
    const char* start = buffer_.get() + pos_;
    if (skip_lf_) {  // still at the line's start: only NULs came since the CR
      if (*start == kLf || *start == kNul) {
        skip_lf_ = *start == kNul;
        ++pos_;
        continue;
      }
      skip_lf_ = false;
    }
    const char* line_end = FindLineEnd(start, end_ - pos_);
    size_t size = line_end != nullptr ? line_end - start : end_ - pos_;
    if (keep && size > limit - assembled_.size()) {  // NULs dropped may leave room still
      size = limit - assembled_.size();
      line_end = nullptr;
    }
    if (!TakeText(start, size, keep)) {
      source_done_ = true;  // nothing after the end mark is read
      pos_ = end_;
      return Stop::kFileEnd;
    }
    pos_ += size;
    if (line_end == nullptr) continue;
    ++pos_;
    if (*line_end == kLf) {  // only where an LF ends lines
      saw_lf_ = true;
      return Stop::kLineEnd;
    }
    saw_cr_ = true;
    if (last_lf_ &&
        !(crlf_ends_line_ && LineFeedFollows())) {  // a CR right after a kept LF is text
      if (keep) assembled_ += kCr;
      last_lf_ = false;
      continue;
    }
    skip_lf_ = true;
    return Stop::kLineEnd;
  }
}

bool LineReader::LineFeedFollows() {
  for (;;) {
    if (pos_ == end_ && !Fill()) return false;
    if (buffer_[pos_] != kNul) return buffer_[pos_] == kLf;
    ++pos_;  // a NUL is dropped wherever it stands
  }
}

bool LineReader::TakeText(const char* text, size_t size, bool keep) {
  const void* mark = std::memchr(text, kEndMark, size);
  const char* stop = mark != nullptr ? static_cast<const char*>(mark) : text + size;
  if (!saw_lf_ && std::memchr(text, kLf, stop - text) != nullptr) saw_lf_ = true;
  // NULs are never stored, so the line's last byte is the last one here that is no NUL.
  for (const char* last = stop; last > text;) {
    if (*--last != kNul) {
      last_lf_ = *last == kLf;
      break;
    }
  }
  while (keep && text < stop) {
    const void* nul = std::memchr(text, kNul, stop - text);
    const char* piece_end = nul != nullptr ? static_cast<const char*>(nul) : stop;
    assembled_.append(text, piece_end - text);
    text = piece_end + (nul != nullptr ? 1 : 0);
  }
  if (mark != nullptr) MeasureAfterEndMark(stop);
  return mark == nullptr;
}

void LineReader::MeasureAfterEndMark(const char* mark) {
  auto measure = [this](const char* from, const char* to) {
    after_mark_bytes_ += static_cast<uint64_t>(to - from);
    for (; from < to && !after_mark_text_; ++from) {
      const char c = *from;
      after_mark_text_ =
          c != kNul && c != kEndMark && c != kCr && c != kLf && c != ' ' && c != '\t';
    }
  };
  measure(mark + 1, buffer_.get() + end_);
  // Another file may never end (a pipe kept open): it is left as it is.
  if (!regular_) {
    after_mark_exact_ = false;
    return;
  }
  // Read on only until text shows; the size tells the rest.
  while (!after_mark_text_ && Fill()) measure(buffer_.get(), buffer_.get() + end_);
  const uint64_t read = start_offset_ + bytes_filled_;
  if (file_size_ > read) after_mark_bytes_ += file_size_ - read;
}

bool LineReader::Fill() {
  pos_ = end_ = 0;
  scan_.Reset();
  if (source_done_) return false;
  for (;;) {
    CheckForStop();  // a line may be endless (/dev/zero): a stop is heard between blocks
    int error = 0;
    ssize_t got = read_ahead_ != nullptr ? read_ahead_->Next(&buffer_, &error)
                  : fd_borrowed_         ? pread(fd_, buffer_.get(), capacity_,
                                                 static_cast<off_t>(start_offset_ + bytes_filled_))
                                         : read(fd_, buffer_.get(), capacity_);
    if (got < 0 && read_ahead_ == nullptr) error = errno;
    if (got > 0) {
      end_ = static_cast<size_t>(got);
      // The scan reads up to a block past the end and never reports what it finds there;
      // zeros there keep it from reading memory never written.
      std::memset(buffer_.get() + end_, 0, kLineScanPadding);
      ++blocks_read_;
      bytes_filled_ += static_cast<uint64_t>(got);
      return true;
    }
    if (got == 0) {
      source_done_ = true;
      return false;
    }
    if (error != EINTR) throw FailureFor(error, path_);
  }
}

}  // namespace druv
