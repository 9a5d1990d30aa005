#include "textfile/write_behind.h"

#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <system_error>

#include "textfile/worker_thread.h"

namespace druv {
namespace {

// How long a waiter looks for a write to be done before it sleeps: about what the system
// takes to copy a buffer.
constexpr std::chrono::microseconds kLookFor{200};

std::unique_ptr<WriteBehind>& Instance() {
  static std::unique_ptr<WriteBehind> instance;
  return instance;
}

}  // namespace

WriteBehind* WriteBehind::Get() {
  static bool cannot_start = false;
  std::unique_ptr<WriteBehind>& instance = Instance();
  if (!instance && !cannot_start) {
    try {
      instance.reset(new WriteBehind());
    } catch (const std::system_error&) {
      cannot_start = true;
    }
  }
  return instance.get();
}

WriteBehind* WriteBehind::IfStarted() {
  return Instance().get();
}

WriteBehind::WriteBehind() : worker_(StartWithSignalsBlocked(this, &WriteBehind::WriteJobs)) {}

WriteBehind::~WriteBehind() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  changed_.notify_all();
  worker_.join();
}

WriteBehind::Job* WriteBehind::NextJob(Job** failed) {
  WaitUntilUnder(kJobs);
  *failed = NewFailure();
  if (*failed != nullptr) return nullptr;
  Job& job = jobs_[started_ % kJobs];
  for (ByteBuffer& buffer : job.held) KeepSpare(std::move(buffer));
  job.held.clear();
  job.parts.clear();
  return &job;
}

void WriteBehind::Start() {
  Job& job = jobs_[started_ % kJobs];
  job.written = 0;
  job.error = 0;
  ++started_;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    posted_.store(started_, std::memory_order_relaxed);
  }
  changed_.notify_all();
}

WriteBehind::Job* WriteBehind::WaitForAll() {
  WaitUntilUnder(1);
  return NewFailure();
}

void WriteBehind::ReleaseBuffers() {
  Drain();
  for (Job& job : jobs_) {  // what a failure is told from stays
    job.bytes = ByteBuffer();
    job.held = std::vector<ByteBuffer>();
    job.parts = std::vector<iovec>();
  }
  spares_ = std::vector<ByteBuffer>();
}

ByteBuffer WriteBehind::SpareBuffer() {
  if (spares_.empty()) return ByteBuffer();
  ByteBuffer spare = std::move(spares_.back());
  spares_.pop_back();
  spare.Clear();
  return spare;
}

void WriteBehind::KeepSpare(ByteBuffer&& buffer) {
  if (spares_.size() < kMostSpares) spares_.push_back(std::move(buffer));
}

void WriteBehind::WaitUntilUnder(uint64_t most) {
  auto under = [&] { return started_ - done_.load(std::memory_order_acquire) < most; };
  if (under()) return;
  // A write is mostly a moment from its end; waking a thread that sleeps can take longer
  // than that on a busy or virtual machine, so the waiter looks for a while first.
  const auto until = std::chrono::steady_clock::now() + kLookFor;
  for (unsigned i = 1; !under(); ++i) {
    PauseBriefly();
    if (i % 64 == 0 && std::chrono::steady_clock::now() > until) break;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, under);
}

WriteBehind::Job* WriteBehind::NewFailure() {
  const uint64_t done = done_.load(std::memory_order_acquire);
  for (; looked_at_ < done; ++looked_at_) {
    Job& job = jobs_[looked_at_ % kJobs];
    if (job.error != 0) {
      ++looked_at_;
      return &job;
    }
  }
  return nullptr;
}

void WriteBehind::WriteJobs() {
  uint64_t next = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return posted_.load(std::memory_order_relaxed) > next || quit_; });
      if (posted_.load(std::memory_order_relaxed) == next) return;  // quit, nothing left
    }
    Job& job = jobs_[next % kJobs];  // the thread's alone until it is counted done
    job.written = WriteOut(job.fd, job.parts, &job.error);
    ++next;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      done_.store(next, std::memory_order_release);
    }
    changed_.notify_all();
  }
}

size_t WriteOut(int fd, std::span<iovec> parts, int* error) {
  size_t done = 0;
  *error = 0;
  // Parts written whole are dropped from the front, a part written in part is cut.
  while (*error == 0) {
    while (!parts.empty() && parts.front().iov_len == 0) parts = parts.subspan(1);
    if (parts.empty()) break;
    const int count = static_cast<int>(std::min<size_t>(parts.size(), IOV_MAX));
    const ssize_t wrote = count == 1 ? write(fd, parts[0].iov_base, parts[0].iov_len)
                                     : writev(fd, parts.data(), count);
    if (wrote > 0) {
      done += static_cast<size_t>(wrote);
      for (size_t left = static_cast<size_t>(wrote); left > 0;) {
        const size_t taken = std::min(left, parts.front().iov_len);
        parts.front().iov_base = static_cast<char*>(parts.front().iov_base) + taken;
        parts.front().iov_len -= taken;
        left -= taken;
        if (parts.front().iov_len == 0) parts = parts.subspan(1);
      }
    } else if (wrote == 0) {
      *error = ENOSPC;  // no progress: the device takes no more
    } else if (errno != EINTR) {
      *error = errno;
    }
  }
  return done;
}

void AwaitWritesBehind() {
  if (WriteBehind* thread = WriteBehind::IfStarted()) thread->Drain();
}

}  // namespace druv
