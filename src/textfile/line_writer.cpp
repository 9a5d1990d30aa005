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
  parts_.clear();
  parted_bytes_ = own_parted_ = 0;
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
  const std::string_view pieces = TakeStorage(bytes);
  size_t begin = 0;
  for (const size_t end : ends) {
    AddTakenToPiece(pieces.substr(begin, end - begin));
    begin = end;
    EndPiece();
    ++*given;
  }
}

std::string_view LineWriter::TakeStorage(ByteBuffer* bytes) {
  taken_.push_back(std::move(*bytes));
  *bytes = SpareBuffer();
  return taken_.back().bytes();
}

void LineWriter::AddTakenToPiece(std::string_view bytes) {
  if (bytes.empty()) return;
  CloseOwnPart();
  if (!parts_.empty() && parts_.back().taken != nullptr &&
      parts_.back().taken + parts_.back().size == bytes.data()) {
    parts_.back().size += bytes.size();  // made one after another
  } else {
    parts_.push_back({bytes.data(), 0, bytes.size()});
  }
  parted_bytes_ += bytes.size();
}

void LineWriter::CloseOwnPart() {
  if (pending_.size() == own_parted_) return;
  const size_t size = pending_.size() - own_parted_;
  parts_.push_back({nullptr, own_parted_, size});
  parted_bytes_ += size;
  own_parted_ = pending_.size();
}

size_t LineWriter::GatherUpTo(size_t whole, std::vector<iovec>* out) const {
  const char* own_bytes = pending_.bytes().data();
  size_t left = whole;
  size_t own = 0;
  for (const Part& part : parts_) {
    if (left == 0) break;
    const size_t size = std::min(left, part.size);
    const char* at = part.taken != nullptr ? part.taken : own_bytes + part.own_begin;
    if (part.taken == nullptr) own += size;
    out->push_back({const_cast<char*>(at), size});
    left -= size;
  }
  if (left > 0) {  // in the own bytes after the parts
    out->push_back({const_cast<char*>(own_bytes + own_parted_), left});
    own += left;
  }
  return own;
}

void LineWriter::DropUpTo(size_t whole, size_t own) {
  size_t left = whole;
  size_t dropped = 0;
  while (dropped < parts_.size() && left >= parts_[dropped].size) left -= parts_[dropped++].size;
  parts_.erase(parts_.begin(), parts_.begin() + static_cast<ptrdiff_t>(dropped));
  if (left > 0 && !parts_.empty()) {  // a part written in part
    Part& part = parts_.front();
    if (part.taken != nullptr) {
      part.taken += left;
    } else {
      part.own_begin += left;
    }
    part.size -= left;
  }
  parted_bytes_ = 0;
  for (Part& part : parts_) {
    if (part.taken == nullptr) part.own_begin -= own;
    parted_bytes_ += part.size;
  }
  own_parted_ = own_parted_ > own ? own_parted_ - own : 0;
}

void LineWriter::DropAll() {
  parts_.clear();
  parted_bytes_ = own_parted_ = 0;
  pending_.Clear();
  ends_.clear();
  ReleaseTaken(false);
}

void LineWriter::ReleaseTaken(bool but_the_last) {
  const size_t keep = but_the_last && !taken_.empty() ? 1 : 0;
  for (size_t i = 0; i + keep < taken_.size(); ++i) KeepSpare(std::move(taken_[i]));
  taken_.erase(taken_.begin(), taken_.end() - static_cast<ptrdiff_t>(keep));
}

ByteBuffer LineWriter::SpareBuffer() {
  WriteBehind* thread = behind_ ? WriteBehind::IfStarted() : nullptr;
  return thread != nullptr ? thread->SpareBuffer() : ByteBuffer();
}

void LineWriter::KeepSpare(ByteBuffer&& buffer) {
  WriteBehind* thread = behind_ ? WriteBehind::IfStarted() : nullptr;
  if (thread != nullptr) thread->KeepSpare(std::move(buffer));
}

void LineWriter::FlushFull() {
  const size_t whole = ends_.empty() ? 0 : ends_.back();
  if (!behind_ || fd_ < 0 || whole == 0) return Flush();
  WriteBehind* thread = SureToTake(whole) ? WriteBehind::Get() : nullptr;
  if (thread == nullptr) return Flush();
  WriteBehind::Job* failed = nullptr;
  WriteBehind::Job* job = thread->NextJob(&failed);
  if (failed != nullptr) failed->writer->TakeFailedWrite(*failed);
  job->parts.clear();
  const size_t own = GatherUpTo(whole, &job->parts);
  if (own > 0) {
    // The job takes the buffer, where its parts point, and the own bytes of the piece being
    // built move to the job's former storage, copied there first: nothing is lost should
    // the storage be wanting.
    const std::string_view building = pending_.bytes().substr(own);
    job->bytes.Clear();
    job->bytes.Reserve(std::max(kFlushAt + kPieceRoom, building.size()));
    job->bytes.Append(building);
    std::swap(job->bytes, pending_);
    job->bytes.Truncate(own);
  }
  DropUpTo(whole, own);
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
  gathered_.clear();
  const size_t own = GatherUpTo(whole, &gathered_);
  try {
    WriteAll(gathered_, ends_);
  } catch (const FileFailure&) {
    DropAll();  // reported once; no later write may add to a file already short
    throw;
  }
  DropUpTo(whole, own);
  pending_.DropFront(own);  // a piece being built moves to the front
  ends_.clear();
  ReleaseTaken(true);  // bytes still to come may stand in the last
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
  DropAll();  // a piece never ended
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
  DropAll();  // what was added since is not written either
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
