#include "textfile/work_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "textfile/file_failure.h"
#include "textfile/stop_flag.h"

namespace druv {
namespace {

constexpr std::string_view kOnlyOwnFiles = ": DRUV writes only its own files in this folder";

enum class Verdict { kOwn, kSymbolicLink, kNotRegular, kManyLinks };

struct VerdictText {
  Verdict verdict;
  std::string_view why;
};
constexpr VerdictText kVerdictTexts[] = {
    {Verdict::kSymbolicLink, " is a symbolic link"},
    {Verdict::kNotRegular, " is not a regular file"},
    {Verdict::kManyLinks, " has more than one name (a hard link)"},
};

// A folder cannot be written as a file: the check and the open report it as its open fails.
Verdict VerdictOn(const struct stat& info) {
  if (S_ISLNK(info.st_mode)) return Verdict::kSymbolicLink;
  if (S_ISDIR(info.st_mode)) return Verdict::kOwn;
  if (!S_ISREG(info.st_mode)) return Verdict::kNotRegular;
  if (info.st_nlink > 1) return Verdict::kManyLinks;
  return Verdict::kOwn;
}

[[noreturn]] void Refuse(const std::string& path, Verdict verdict) {
  std::string_view why;
  for (const VerdictText& row : kVerdictTexts) {
    if (row.verdict == verdict) why = row.why;
  }
  throw FileFailure{path + std::string(why) + std::string(kOnlyOwnFiles), "", ""};
}

// Refuses what stands at `path`, or throws the failure `error_number` names.
[[noreturn]] void RefuseOrFail(const std::string& path, int error_number) {
  CheckWorkFile(path);
  throw FailureFor(error_number, path);
}

int OpenRetrying(const std::string& path, int flags) {
  int fd;
  while ((fd = open(path.c_str(), flags, 0666)) < 0 && errno == EINTR) CheckForStop();
  return fd;  // the umask decides the rest of a new file's mode
}

// An existing file opened: it must be the program's own before anything is done to it.
int TakeExisting(const std::string& path, int fd, WorkFileMode mode) {
  struct stat info;
  if (fstat(fd, &info) != 0) {
    const int error_number = errno;
    close(fd);
    throw FailureFor(error_number, path);
  }
  if (const Verdict verdict = VerdictOn(info); verdict != Verdict::kOwn) {
    close(fd);
    Refuse(path, verdict);
  }
  // The open did not wait for a reader or a device; writes from here on may wait.
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  if (mode == WorkFileMode::kEmpty && ftruncate(fd, 0) != 0) {
    const int error_number = errno;
    close(fd);
    throw FailureFor(error_number, path);
  }
  return fd;
}

}  // namespace

void CheckWorkFile(const std::string& path) {
  struct stat info;
  if (path.empty() || lstat(path.c_str(), &info) != 0) return;  // missing: the open tells
  // A folder gets the report its open would give, but now, before any other file is emptied.
  if (S_ISDIR(info.st_mode)) throw FailureFor(EISDIR, path);
  if (const Verdict verdict = VerdictOn(info); verdict != Verdict::kOwn) Refuse(path, verdict);
}

int OpenWorkFile(const std::string& path, WorkFileMode mode) {
  if (path.empty()) throw FailureFor(ENOENT, path);
  // O_NONBLOCK: a FIFO without a reader is refused at once instead of holding the open.
  const int flags =
      O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | (mode == WorkFileMode::kAppend ? O_APPEND : 0);
  for (;;) {
    int fd = OpenRetrying(path, flags | O_NONBLOCK);
    if (fd >= 0) return TakeExisting(path, fd, mode);
    if (errno != ENOENT) RefuseOrFail(path, errno);
    fd = OpenRetrying(path, flags | O_CREAT | O_EXCL);
    if (fd >= 0) return fd;
    // Made by someone else meanwhile: examined as an existing file.
    if (errno != EEXIST) RefuseOrFail(path, errno);
  }
}

int OpenScratchFile() {
  const char* const from_environment = std::getenv("TMPDIR");
  const std::string folder =
      from_environment != nullptr && from_environment[0] == '/' ? from_environment : "/tmp";
  int fd;
  while ((fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600)) < 0 && errno == EINTR) {
  }
  if (fd >= 0) return fd;
  // A file system without unnamed files: a new name, taken away again at once.
  std::string path = folder + "/druv-XXXXXX";
  fd = mkostemp(path.data(), O_CLOEXEC);
  if (fd >= 0 && unlink(path.c_str()) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace druv
