#pragma once

#include <sys/uio.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "textfile/byte_buffer.h"

namespace druv {

class LineWriter;

/// Makes the write(2) calls that writers hand over on a thread of its own, in the order
/// handed over, so that the system's copies of full buffers overlap the work that fills
/// the next ones. A few writes may wait their turn, each in a buffer of its own; the
/// buffers are the thread's and pass to the writers in turn. A write may also be made from
/// storage a writer took (LineWriter::TakePieces): the last write to read from it holds
/// it, and once that is done it is kept as a spare for the writers. Used by one thread
/// only, the one whose writers hand their writes over. Writers hand over only writes that
/// cannot fail for want of room (see LineWriter::SetWritesBehind), so that a full disk is
/// met where a write made on the spot would meet it.
class WriteBehind {
 public:
  /// One write handed over.
  struct Job {
    LineWriter* writer = nullptr;  // whose write it is
    int fd = -1;
    ByteBuffer bytes;              // the writer's own bytes, written last
    std::vector<iovec> parts;      // what is written, in order: pieces in storage taken, then bytes
    std::vector<ByteBuffer> held;  // storage taken that no later write reads from
    std::vector<size_t> ends;      // where each whole piece of the write ends
    unsigned long long kept_before = 0;  // the file's length before this write
    unsigned long long pieces_before = 0;
    // Set by the thread: bytes written, and the error that stopped the write, or 0.
    size_t written = 0;
    int error = 0;
  };

  /// The one of this process, started on first use; null when no thread can be started,
  /// and the writes are then made on the spot.
  static WriteBehind* Get();
  /// The one of this process if it has been started, or null.
  static WriteBehind* IfStarted();
  /// Waits for the writes under way, then ends the thread.
  ~WriteBehind();
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;

  /// Waits until a job is free to fill and returns it; its buffer keeps its storage from
  /// the write before. When a write done meanwhile failed, returns null and `*failed` is
  /// set to it instead (each failed job is told once).
  Job* NextJob(Job** failed);
  /// Starts writing the job NextJob returned.
  void Start();
  /// Waits until every write handed over is done. Returns a failed job not told yet, or
  /// null.
  Job* WaitForAll();
  /// Waits until every write handed over is done, and tells nothing.
  void Drain() { WaitUntilUnder(1); }
  /// Drains, and frees the jobs' buffers until they are used again.
  void ReleaseBuffers();
  /// A buffer written before, to be filled again (empty, with its storage), or a new one.
  ByteBuffer SpareBuffer();
  /// Keeps a buffer whose bytes are written, for SpareBuffer.
  void KeepSpare(ByteBuffer&& buffer);

 private:
  static constexpr size_t kJobs = 2;

  WriteBehind();
  void WriteJobs();
  /// Waits until fewer than `most` jobs are under way.
  void WaitUntilUnder(uint64_t most);
  /// The first job done since the last look that failed, or null.
  Job* NewFailure();

  /// Spare buffers kept at most: about what the writes under way hold.
  static constexpr size_t kMostSpares = 32;

  std::array<Job, kJobs> jobs_;       // job n is jobs_[n % kJobs]
  std::vector<ByteBuffer> spares_;    // this thread's alone
  uint64_t started_ = 0;              // jobs handed over; this thread's alone
  uint64_t looked_at_ = 0;            // jobs done whose outcome this thread has looked at
  std::atomic<uint64_t> posted_ = 0;  // started_, for the writing thread
  std::atomic<uint64_t> done_ = 0;    // jobs written
  std::mutex mutex_;
  std::condition_variable changed_;
  bool quit_ = false;
  std::thread worker_;  // last: it starts once everything it uses is set up
};

/// Hands all of `parts` to writev(2) on `fd`, in order; returns the bytes written and sets
/// `*error` to what stopped it, or 0. Changes `parts`.
size_t WriteOut(int fd, std::span<iovec> parts, int* error);

/// Waits until every write handed over is done, without telling a failure (the writer's
/// next write does). For a frame, a dump or a wait that shows the screen: every record it
/// counts is in its file by then, as without the thread.
void AwaitWritesBehind();

}  // namespace druv
