#include "textfile/line_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "textfile/file_failure.h"
#include "textfile/stop_flag.h"
#include "textfile/work_file.h"

namespace druv {
namespace {

constexpr size_t kFlushAt = size_t{256} << 10;  // bytes gathered before a write(2)
constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

LineWriter::~LineWriter() {
  if (fd_ < 0) return;
  try {
    Flush();
  } catch (const FileFailure&) {
    // A destructor must not throw; Close is the way to learn of the failure.
  }
  close(fd_);
}

void LineWriter::Open(const std::string& path, Mode mode) {
  Close();
  int fd = OpenWorkFile(path, mode == Mode::kAppend ? WorkFileMode::kAppend : WorkFileMode::kEmpty);
  struct stat info;
  fd_ = fd;
  path_ = path;
  kept_ = fstat(fd, &info) == 0 ? static_cast<unsigned long long>(info.st_size) : 0;
  pieces_written_ = 0;
  pending_.Clear();
  pending_.Reserve(kFlushAt + 128);
  ends_.clear();
}

void LineWriter::WriteLine(std::string_view line) {
  if (pending_.size() + line.size() + kLineEnd.size() > kFlushAt) Flush();
  pending_.AppendLine(line);
  ends_.push_back(pending_.size());
}

void LineWriter::WriteRaw(std::string_view bytes) {
  if (pending_.size() + bytes.size() > kFlushAt) Flush();
  if (bytes.size() >= kFlushAt) {
    WriteAll(bytes, {bytes.size()});  // a block this large gains nothing from the copy
  } else {
    pending_.Append(bytes);
    ends_.push_back(pending_.size());
  }
}

void LineWriter::EndPiece() {
  const size_t start = ends_.empty() ? 0 : ends_.back();
  const size_t size = pending_.size() - start;
  // The writes WriteRaw would make: the pieces before first once this one overfills the
  // buffer, and a piece as large as the buffer at once.
  if (pending_.size() > kFlushAt) Flush();
  ends_.push_back(pending_.size());
  if (size >= kFlushAt) Flush();
}

void LineWriter::Flush() {
  const size_t whole = ends_.empty() ? 0 : ends_.back();
  if (fd_ < 0 || whole == 0) return;
  try {
    WriteAll(pending_.bytes().substr(0, whole), ends_);
  } catch (const FileFailure&) {
    pending_.Clear();  // reported once; no later write may add to a file already short
    ends_.clear();
    throw;
  }
  pending_.DropFront(whole);  // a piece being built moves to the front
  ends_.clear();
}

void LineWriter::Close() {
  if (fd_ < 0) return;
  int fd = fd_;
  try {
    Flush();
  } catch (const FileFailure&) {
    fd_ = -1;
    close(fd);
    throw;
  }
  fd_ = -1;
  pending_.Clear();  // a piece never ended
  // Linux frees the descriptor even when close is interrupted, so EINTR is no failure.
  if (close(fd) != 0 && errno != EINTR) throw FailureFor(errno, path_);
}

void LineWriter::WriteAll(std::string_view bytes, const std::vector<size_t>& ends) {
  if (fd_ < 0) return;
  size_t done = 0;
  int error = 0;
  while (done < bytes.size() && error == 0) {
    ssize_t wrote = write(fd_, bytes.data() + done, bytes.size() - done);
    if (wrote > 0) {
      done += static_cast<size_t>(wrote);
    } else if (wrote == 0) {
      error = ENOSPC;  // no progress: the device takes no more
    } else if (errno != EINTR) {
      error = errno;
    }
  }
  size_t whole = 0;  // bytes up to the end of the last piece that went out whole
  for (size_t end : ends) {
    if (end > done) break;
    whole = end;
    ++pieces_written_;
  }
  kept_ += whole;
  if (error == 0) return;
  // A piece half written would be read as a whole one by the next program, and the file
  // MM2QBOUT is appended to on every run: the part of it that went out is taken back.
  if (whole < done) {
    // A device (/dev/full) cannot be cut and holds nothing to cut, so a failed cut is no news.
    [[maybe_unused]] const int cut = ftruncate(fd_, static_cast<off_t>(kept_));
  }
  throw FailureFor(error, path_);
}

void CheckWritable(const std::string& path) {
  if (path.empty()) throw FailureFor(ENOENT, path);
  CheckWorkFile(path);
  int fd;
  const int flags = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  while ((fd = open(path.c_str(), flags)) < 0 && errno == EINTR) CheckForStop();
  if (fd >= 0) {
    close(fd);
    return;
  }
  int error_number = errno;
  if (error_number == ENOENT) {  // missing: can its folder take a new file?
    if (access(FolderOf(path).c_str(), W_OK | X_OK) == 0) return;
    error_number = errno;
  } else {
    CheckWorkFile(path);  // a link or a FIFO put there since the first look
  }
  throw FailureFor(error_number, path);
}

bool IdentifyFile(const std::string& path, FileIdentity* identity) {
  struct stat info;
  if (path.empty() || stat(path.c_str(), &info) != 0) return false;
  identity->device = static_cast<unsigned long long>(info.st_dev);
  identity->inode = static_cast<unsigned long long>(info.st_ino);
  return true;
}

}  // namespace druv
