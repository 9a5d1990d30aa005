#include "textfile/line_writer.h"

#include <fcntl.h>
#include <linux/quota.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "textfile/file_failure.h"
#include "textfile/stop_flag.h"
#include "textfile/work_file.h"
#include "textfile/write_behind.h"

namespace druv {
namespace {

constexpr size_t kFlushAt = size_t{256} << 10;  // bytes gathered before a write(2)
// Room past kFlushAt for the piece that overfills the buffer, built in it before the
// buffer is written: a record added there does not move the whole buffer to grow it.
constexpr size_t kPieceRoom = size_t{64} << 10;
constexpr std::string_view kLineEnd = "\r\n";
// Room a disk must keep free beyond a write for it to be handed over: far more than the
// writes under way can take. Below it every write is made on the spot, as a full disk must
// be met where a write made on the spot meets it.
constexpr unsigned long long kRoomToSpare = 64ull << 20;

// Whether a disk quota of any kind is kept on the file system of `fd`: a quota is met
// without the disk being full, so writes there are all made on the spot. A system that
// cannot tell (a kernel before 5.14) is taken to keep none.
bool QuotaKeptOn(int fd) {
#ifdef SYS_quotactl_fd
  for (int type : {USRQUOTA, GRPQUOTA, PRJQUOTA}) {
    struct if_dqinfo info;
    if (syscall(SYS_quotactl_fd, fd, QCMD(Q_GETINFO, type), 0, &info) == 0) return true;
  }
#else
  (void)fd;
#endif
  return false;
}

}  // namespace

LineWriter::~LineWriter() {
  if (fd_ < 0) return;
  // A destructor must not throw; Close is the way to learn of a failure.
  try {
    if (behind_) WaitForWriteBehind();  // it may be writing to this file
  } catch (const FileFailure&) {
  }
  try {
    Flush();
  } catch (const FileFailure&) {
  }
  close(fd_);
  LeaveWritingBehind();
}

void LineWriter::Open(const std::string& path, Mode mode) {
  Close();
  int fd = OpenWorkFile(path, mode == Mode::kAppend ? WorkFileMode::kAppend : WorkFileMode::kEmpty);
  struct stat info;
  fd_ = fd;
  path_ = path;
  kept_ = fstat(fd, &info) == 0 ? static_cast<unsigned long long>(info.st_size) : 0;
  under_quota_ = behind_ && QuotaKeptOn(fd);
  if (behind_) {
    writing_behind_ = true;
    ++open_behind_;
  }
  pieces_written_ = 0;
  pending_.Clear();
  pending_.Reserve(kFlushAt + kPieceRoom);
  ends_.clear();
}

void LineWriter::WriteLine(std::string_view line) {
  if (pending_.size() + line.size() + kLineEnd.size() > kFlushAt) FlushFull();
  pending_.AppendLine(line);
  ends_.push_back(pending_.size());
}

void LineWriter::WriteRaw(std::string_view bytes) {
  if (pending_.size() + bytes.size() > kFlushAt) FlushFull();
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
  if (pending_.size() > kFlushAt) FlushFull();
  ends_.push_back(pending_.size());
  if (size >= kFlushAt) FlushFull();
}

void LineWriter::FlushFull() {
  const size_t whole = ends_.empty() ? 0 : ends_.back();
  if (!behind_ || fd_ < 0 || whole == 0) return Flush();
  WriteBehind* thread = SureToTake(whole) ? WriteBehind::Get() : nullptr;
  if (thread == nullptr) return Flush();
  WriteBehind::Job* failed = nullptr;
  WriteBehind::Job* job = thread->NextJob(&failed);
  if (failed != nullptr) failed->writer->TakeFailedWrite(*failed);
  // The job takes the buffer, and the piece being built moves to the job's former
  // storage, copied there first: nothing is lost should the storage be wanting.
  const std::string_view building = pending_.bytes().substr(whole);
  job->bytes.Clear();
  job->bytes.Reserve(std::max(kFlushAt + kPieceRoom, building.size()));
  job->bytes.Append(building);
  std::swap(job->bytes, pending_);
  job->bytes.Truncate(whole);
  job->ends.swap(ends_);
  ends_.clear();
  job->writer = this;
  job->fd = fd_;
  job->kept_before = kept_;
  job->pieces_before = pieces_written_;
  // As after the write made on the spot, which it is sure to match.
  kept_ += whole;
  pieces_written_ += job->ends.size();
  thread->Start();
}

bool LineWriter::SureToTake(size_t count) const {
  if (under_quota_) return false;
  struct rlimit limit;
  if (getrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
  if (limit.rlim_cur != RLIM_INFINITY && kept_ + count > limit.rlim_cur) return false;
  struct statvfs disk;
  if (fstatvfs(fd_, &disk) != 0) return false;
  const unsigned long long room = static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize;
  return room > kRoomToSpare + count;
}

void LineWriter::WaitForWriteBehind() {
  WriteBehind* thread = WriteBehind::IfStarted();
  if (thread == nullptr) return;
  if (WriteBehind::Job* failed = thread->WaitForAll()) failed->writer->TakeFailedWrite(*failed);
}

void LineWriter::Flush() {
  if (behind_) WaitForWriteBehind();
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
    Flush();  // which first waits for a write handed over, that may be to this file
  } catch (const FileFailure&) {
    fd_ = -1;
    close(fd);
    LeaveWritingBehind();
    throw;
  }
  fd_ = -1;
  pending_.Clear();  // a piece never ended
  LeaveWritingBehind();
  // Linux frees the descriptor even when close is interrupted, so EINTR is no failure.
  if (close(fd) != 0 && errno != EINTR) throw FailureFor(errno, path_);
}

void LineWriter::LeaveWritingBehind() {
  if (!writing_behind_) return;
  writing_behind_ = false;
  // Between the phases, and between two converters, the thread's buffers are given back.
  if (--open_behind_ == 0) {
    if (WriteBehind* thread = WriteBehind::IfStarted()) thread->ReleaseBuffers();
  }
}

void LineWriter::WriteAll(std::string_view bytes, const std::vector<size_t>& ends) {
  if (fd_ < 0) return;
  if (behind_) WaitForWriteBehind();  // the writes reach the files in the order made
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

void LineWriter::TakeFailedWrite(const WriteBehind::Job& failed) {
  size_t whole = 0;
  pieces_written_ = failed.pieces_before;
  for (size_t end : failed.ends) {
    if (end > failed.written) break;
    whole = end;
    ++pieces_written_;
  }
  kept_ = failed.kept_before + whole;
  const FileFailure failure = FailureFor(failed.error, path_);
  // The writes of this file handed over after it went out after the part written: cut
  // back to the last whole piece, nothing of them stays.
  WriteBehind::IfStarted()->Drain();
  [[maybe_unused]] const int cut = ftruncate(fd_, static_cast<off_t>(kept_));
  pending_.Clear();  // what was added since is not written either
  ends_.clear();
  throw failure;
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
