#pragma once

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>

namespace druv {

/// Reads a file block by block on a thread of its own, one block ahead of its user: the
/// system's copy of the next block overlaps the work on the one before, which is most of
/// what a run costs beyond its own work. Meant for regular files, whose reads never wait
/// for long: the user's wait for a block hears no stop signal.
class ReadAhead {
 public:
  /// Starts reading `fd`, which stays open and the caller's, in blocks of up to `capacity`
  /// bytes into buffers of `buffer_size` bytes. Throws std::system_error when no thread
  /// can be started.
  ReadAhead(int fd, size_t capacity, size_t buffer_size);
  /// Waits for a read under way, then ends the thread.
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  /// Waits for the next block and swaps the buffer holding it with `*buffer`, which must be
  /// of `buffer_size` bytes too and is read into next. Returns what read(2) returned for
  /// it: the bytes, 0 at the end of the file, or -1 with `*error` set. Once the end or an
  /// error is met, every call returns it again and leaves `*buffer` be.
  ssize_t Next(std::unique_ptr<char[]>* buffer, int* error);

 private:
  void ReadBlocks();

  const int fd_;
  const size_t capacity_;
  std::unique_ptr<char[]> spare_;  // the worker's while a read is asked for and not done
  std::mutex mutex_;
  std::condition_variable changed_;
  bool asked_ = true;                // a read into spare_ is asked for; the first one at once
  bool done_ = false;                // its result is ready
  std::atomic<bool> ready_ = false;  // done_, for a user that looks without the lock
  bool quit_ = false;
  ssize_t got_ = 0;
  int error_ = 0;
  std::thread worker_;  // last: it starts once everything it uses is set up
};

}  // namespace druv
