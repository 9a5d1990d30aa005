#include "textfile/read_ahead.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "textfile/worker_thread.h"

namespace druv {
namespace {

// How long the user looks for a block before it sleeps: longer than a read of a block
// from the system's cache takes.
constexpr std::chrono::microseconds kLookFor{200};

}  // namespace

ReadAhead::ReadAhead(int fd, size_t capacity, size_t buffer_size)
    : fd_(fd),
      capacity_(capacity),
      spare_(std::make_unique_for_overwrite<char[]>(buffer_size)),
      worker_(StartWithSignalsBlocked(this, &ReadAhead::ReadBlocks)) {}

ReadAhead::~ReadAhead() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  changed_.notify_all();
  worker_.join();
}

ssize_t ReadAhead::Next(std::unique_ptr<char[]>* buffer, int* error) {
  // A block that is not read yet is mostly a moment away; waking a thread that sleeps can
  // take longer than that on a busy or virtual machine, so the user looks for a while
  // before it goes to sleep.
  if (!ready_.load(std::memory_order_acquire)) {
    const auto until = std::chrono::steady_clock::now() + kLookFor;
    for (unsigned i = 1; !ready_.load(std::memory_order_acquire); ++i) {
      PauseBriefly();
      if (i % 64 == 0 && std::chrono::steady_clock::now() > until) break;
    }
  }
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return done_; });
  const ssize_t got = got_;
  *error = error_;
  if (got <= 0) return got;  // nothing more is read: the end or the error is told again
  done_ = false;
  ready_.store(false, std::memory_order_relaxed);
  buffer->swap(spare_);
  asked_ = true;
  lock.unlock();
  changed_.notify_all();
  return got;
}

void ReadAhead::ReadBlocks() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return asked_ || quit_; });
    if (quit_) return;
    asked_ = false;
    char* const into = spare_.get();
    lock.unlock();  // the user works on its own buffer meanwhile
    ssize_t got;
    do {
      got = read(fd_, into, capacity_);
    } while (got < 0 && errno == EINTR);
    const int error = got < 0 ? errno : 0;
    lock.lock();
    got_ = got;
    error_ = error;
    done_ = true;
    ready_.store(true, std::memory_order_release);
    changed_.notify_all();
  }
}

}  // namespace druv
