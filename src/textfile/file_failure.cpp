/*
 * Turns an errno value and a path into a failure with a fixed message, and formats a failure as
 * one line. FailureFor first settles what the number alone cannot, an empty path or a missing
 * folder, and leaves the rest to the table. The folder check asks the file system anew, after the
 * failed call.
 */
#include "textfile/file_failure.h"

#include <sys/stat.h>

#include <cerrno>

namespace druv {
namespace {

struct ErrnoText {
  int error_number;
  const char* text;
};

// The fixed texts a user knows from text-mode programs; anything not listed is
// reported as a device failure.
constexpr ErrnoText kErrnoTexts[] = {
    {ENOENT, "File not found"},
    {ENOTDIR, "Path not found"},
    {ELOOP, "Path not found"},
    {ENAMETOOLONG, "Bad file name"},
    {EILSEQ, "Bad file name"},
    {EINVAL, "Bad file name"},
    {EMFILE, "Too many files"},
    {ENFILE, "Too many files"},
    {ENOSPC, "Disk full"},
    {EDQUOT, "Disk full"},
    {EFBIG, "Disk full"},
    {EACCES, "Permission denied"},
    {EPERM, "Permission denied"},
    {EROFS, "Permission denied"},
    {EISDIR, "Path/File access error"},
    {ETXTBSY, "Path/File access error"},
    {EBUSY, "Path/File access error"},
    {ENXIO, "Device unavailable"},
    {ENODEV, "Device unavailable"},
    {ENOMEM, "Out of memory"},
    {EIO, "Device I/O error"},
};
constexpr const char* kOtherText = "Device I/O error";

// A folder that stat cannot reach for another reason, such as EACCES, does not count as missing.
bool FolderMissing(const std::string& path) {
  struct stat info;
  if (stat(FolderOf(path).c_str(), &info) != 0) return errno == ENOENT || errno == ENOTDIR;
  return !S_ISDIR(info.st_mode);
}

}  // namespace

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // For "/a" the substr below would give an empty name, which stat refuses with ENOENT.
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string FileFailure::Report() const {
  // An empty name (a bare Enter at the prompt) has nothing to show after the message.
  std::string report = file.empty() ? message : message + ": " + file;
  if (!detail.empty()) report += " (" + detail + ")";
  return report;
}

std::string FailureMessageForErrno(int error_number) {
  for (const ErrnoText& row : kErrnoTexts) {
    if (row.error_number == error_number) return row.text;
  }
  return kOtherText;
}

FileFailure FailureFor(int error_number, const std::string& path) {
  if (path.empty()) return {"Bad file name", path, ""};
  // ENOENT does not say which part is missing: for "x/a.txt" this gives "Path not found" when x is
  // absent, else the table's "File not found".
  if (error_number == ENOENT && FolderMissing(path)) return {"Path not found", path, ""};
  return {FailureMessageForErrno(error_number), path, ""};
}

}  // namespace druv
