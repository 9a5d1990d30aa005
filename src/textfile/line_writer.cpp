#include "textfile/line_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "textfile/file_failure.h"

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
  if (path.empty()) throw FailureFor(ENOENT, path);
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (mode == Mode::kAppend ? O_APPEND : O_TRUNC);
  int fd = open(path.c_str(), flags, 0666);  // the umask decides the rest
  if (fd < 0) throw FailureFor(errno, path);
  fd_ = fd;
  path_ = path;
  pending_.clear();
  pending_.reserve(kFlushAt + 128);
}

void LineWriter::WriteLine(std::string_view line) {
  if (pending_.size() + line.size() + kLineEnd.size() > kFlushAt) Flush();
  pending_.append(line);
  pending_.append(kLineEnd);
}

void LineWriter::WriteRaw(std::string_view bytes) {
  if (pending_.size() + bytes.size() > kFlushAt) Flush();
  if (bytes.size() >= kFlushAt) {
    WriteAll(bytes);  // a block this large gains nothing from the copy
  } else {
    pending_.append(bytes);
  }
}

void LineWriter::Flush() {
  if (fd_ < 0 || pending_.empty()) return;
  std::string_view bytes = pending_;
  try {
    WriteAll(bytes);
  } catch (const FileFailure&) {
    pending_.clear();  // reported once; no later write may add to a file already short
    throw;
  }
  pending_.clear();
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
  // Linux frees the descriptor even when close is interrupted, so EINTR is no failure.
  if (close(fd) != 0 && errno != EINTR) throw FailureFor(errno, path_);
}

void LineWriter::WriteAll(std::string_view bytes) {
  if (fd_ < 0) return;
  while (!bytes.empty()) {
    ssize_t wrote = write(fd_, bytes.data(), bytes.size());
    if (wrote < 0) {
      if (errno == EINTR) continue;
      throw FailureFor(errno, path_);
    }
    if (wrote == 0) throw FailureFor(ENOSPC, path_);  // no progress: the device takes no more
    bytes.remove_prefix(static_cast<size_t>(wrote));
  }
}

bool IdentifyFile(const std::string& path, FileIdentity* identity) {
  struct stat info;
  if (path.empty() || stat(path.c_str(), &info) != 0) return false;
  identity->device = static_cast<unsigned long long>(info.st_dev);
  identity->inode = static_cast<unsigned long long>(info.st_ino);
  return true;
}

}  // namespace druv
