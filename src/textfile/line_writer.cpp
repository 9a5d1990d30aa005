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
  in_place_.clear();
  in_place_bytes_ = 0;
  pending_.Clear();
  pending_.Reserve(kFlushAt + kPieceRoom);
  ends_.clear();
}

void LineWriter::WriteLine(std::string_view line) {
  if (pending_size() + line.size() + kLineEnd.size() > kFlushAt) FlushFull();
  pending_.AppendLine(line);
  ends_.push_back(pending_size());
}

void LineWriter::WriteRaw(std::string_view bytes) {
  if (pending_size() + bytes.size() > kFlushAt) FlushFull();
  if (bytes.size() >= kFlushAt) {
    // A block this large gains nothing from the copy.
    iovec part = {const_cast<char*>(bytes.data()), bytes.size()};
    const size_t end = bytes.size();
    WriteAll({&part, 1}, {&end, 1});
  } else {
    pending_.Append(bytes);
    ends_.push_back(pending_size());
  }
}

void LineWriter::EndPiece() {
  const size_t start = ends_.empty() ? 0 : ends_.back();
  const size_t size = pending_size() - start;
  // The writes WriteRaw would make: the pieces before first once this one overfills the
  // buffer, and a piece as large as the buffer at once.
  if (pending_size() > kFlushAt) FlushFull();
  ends_.push_back(pending_size());
  if (size >= kFlushAt) FlushFull();
}

void LineWriter::TakePieces(ByteBuffer* bytes, std::span<const size_t> ends, size_t* given) {
  size_t none = 0;
  if (given == nullptr) given = &none;
  *given = 0;
  if (ends.empty()) return;
  WriteBehind* thread = WriteBehind::IfStarted();
  taken_.push_back(std::move(*bytes));
  *bytes = thread != nullptr ? thread->SpareBuffer() : ByteBuffer();
  const std::string_view pieces = taken_.back().bytes();
  size_t begin = 0;
  for (const size_t end : ends) {
    const std::string_view piece = pieces.substr(begin, end - begin);
    begin = end;
    if (!pending_.empty()) {  // after bytes of the writer's own, which it copied
      AddBytesToPiece(piece);
      EndPiece();
      ++*given;
      continue;
    }
    // As EndPiece, the piece being added to those that stand where they were made.
    if (pending_size() + piece.size() > kFlushAt) FlushFull();
    AddInPlace(piece);
    ends_.push_back(pending_size());
    if (piece.size() >= kFlushAt) FlushFull();
    ++*given;
  }
}

void LineWriter::AddInPlace(std::string_view piece) {
  char* start = const_cast<char*>(piece.data());
  if (!in_place_.empty() &&
      static_cast<char*>(in_place_.back().iov_base) + in_place_.back().iov_len == start) {
    in_place_.back().iov_len += piece.size();  // pieces made one after another
  } else {
    in_place_.push_back({start, piece.size()});
  }
  in_place_bytes_ += piece.size();
}

void LineWriter::ReleaseTaken(bool but_the_last) {
  const size_t keep = but_the_last && !taken_.empty() ? 1 : 0;
  WriteBehind* thread = WriteBehind::IfStarted();
  for (size_t i = 0; i + keep < taken_.size(); ++i) {
    if (thread != nullptr) thread->KeepSpare(std::move(taken_[i]));
  }
  taken_.erase(taken_.begin(), taken_.end() - static_cast<ptrdiff_t>(keep));
}

void LineWriter::FlushFull() {
  const size_t whole = ends_.empty() ? 0 : ends_.back();
  if (!behind_ || fd_ < 0 || whole == 0) return Flush();
  WriteBehind* thread = SureToTake(whole) ? WriteBehind::Get() : nullptr;
  if (thread == nullptr) return Flush();
  WriteBehind::Job* failed = nullptr;
  WriteBehind::Job* job = thread->NextJob(&failed);
  if (failed != nullptr) failed->writer->TakeFailedWrite(*failed);
  job->parts.swap(in_place_);  // the pieces that stand where they were made come first
  in_place_.clear();
  const size_t own = whole - in_place_bytes_;
  in_place_bytes_ = 0;
  if (own > 0) {
    // The job takes the buffer, and the piece being built moves to the job's former
    // storage, copied there first: nothing is lost should the storage be wanting.
    const std::string_view building = pending_.bytes().substr(own);
    job->bytes.Clear();
    job->bytes.Reserve(std::max(kFlushAt + kPieceRoom, building.size()));
    job->bytes.Append(building);
    std::swap(job->bytes, pending_);
    job->bytes.Truncate(own);
    job->parts.push_back({const_cast<char*>(job->bytes.bytes().data()), own});
  }
  // The storage taken goes with the write, which then is the last to read it.
  if (taken_.size() > 1) {
    for (size_t i = 0; i + 1 < taken_.size(); ++i) job->held.push_back(std::move(taken_[i]));
    taken_.erase(taken_.begin(), taken_.end() - 1);
  }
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
  const size_t own = whole - in_place_bytes_;
  try {
    if (own > 0) in_place_.push_back({const_cast<char*>(pending_.bytes().data()), own});
    WriteAll(in_place_, ends_);
  } catch (const FileFailure&) {
    in_place_.clear();  // reported once; no later write may add to a file already short
    in_place_bytes_ = 0;
    pending_.Clear();
    ends_.clear();
    ReleaseTaken(false);
    throw;
  }
  in_place_.clear();
  in_place_bytes_ = 0;
  pending_.DropFront(own);  // a piece being built moves to the front
  ends_.clear();
  ReleaseTaken(true);  // the pieces still to come from the last may stand in it
}

void LineWriter::Close() {
  if (fd_ < 0) return;
  int fd = fd_;
  try {
    Flush();  // which first waits for a write handed over, that may be to this file
  } catch (const FileFailure&) {
    fd_ = -1;
    close(fd);
    ReleaseTaken(false);
    LeaveWritingBehind();
    throw;
  }
  fd_ = -1;
  pending_.Clear();  // a piece never ended
  ReleaseTaken(false);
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

void LineWriter::WriteAll(std::span<iovec> parts, std::span<const size_t> ends) {
  if (fd_ < 0) return;
  if (behind_) WaitForWriteBehind();  // the writes reach the files in the order made
  int error = 0;
  const size_t done = WriteOut(fd_, parts, &error);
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
  in_place_.clear();  // what was added since is not written either
  in_place_bytes_ = 0;
  pending_.Clear();
  ends_.clear();
  ReleaseTaken(false);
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
