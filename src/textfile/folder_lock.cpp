/*
 * Takes and drops an flock on a folder through a descriptor kept open while the lock is held.
 */
#include "textfile/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace druv {

FolderLock::~FolderLock() {
  Unlock();
}

bool FolderLock::TryLock(const std::string& folder) {
  // A lock still held here would refuse the new descriptor on the same folder.
  Unlock();
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return true;
  int result;
  while ((result = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (result == 0) {
    fd_ = fd;
    return true;
  }
  // Read before close, which may change errno.
  const bool held_elsewhere = errno == EWOULDBLOCK;
  close(fd);
  return !held_elsewhere;
}

void FolderLock::Unlock() {
  if (fd_ < 0) return;
  close(fd_);  // the lock goes with the last descriptor of its open file
  fd_ = -1;
}

}  // namespace druv
