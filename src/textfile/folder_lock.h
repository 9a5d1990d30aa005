#pragma once

#include <string>

namespace druv {

/// An exclusive advisory lock (flock) on a folder itself, held while the object lives. It
/// makes no file, and the system drops it when the process ends however it ends, so a run
/// that was killed never blocks the next one.
class FolderLock {
 public:
  FolderLock() = default;
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  /// Takes the lock on `folder` without waiting. False when another process holds it. A
  /// folder that cannot be opened, or a file system without such locks, gives no lock and
  /// true: the run goes on as it would without one.
  bool TryLock(const std::string& folder);
  /// Lets the lock go; nothing when none is held.
  void Unlock();

 private:
  int fd_ = -1;
};

}  // namespace druv
