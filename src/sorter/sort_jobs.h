#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "sorter/sort_stretch.h"
#include "textfile/line_reader.h"

namespace druv {

/// How a large input file is cut into stretches for the workers.
struct SortStretches {
  bool on_workers = true;                         // false: every file is sorted by one thread
  uint64_t bytes = uint64_t{96} << 10;            // of the file a stretch is planned to hold
  uint64_t least_file_bytes = uint64_t{2} << 20;  // a smaller file is sorted by one thread
  size_t read_buffer = size_t{32} << 10;          // of a worker's reader
  // The writing of the sort files keeps pace with about three workers, and a fourth costs
  // more than it gains on a busy machine; a stretch is planned ahead for each worker
  // besides the one it sorts, so none waits for the caller's turn.
  size_t workers = 3;
  size_t slots = 6;
  // Bytes of recipes a worker may collect in one stretch: past them it stops after the
  // recipe, as in a file with hardly a place to stop at.
  size_t most_held = size_t{1} << 20;
  // Bytes past its end a worker may read for a start line to stop at: past them it stops
  // at the next line read between recipes.
  uint64_t most_past = uint64_t{256} << 10;
};

/// Sorts a regular input file a stretch at a time on worker threads and hands the outcomes
/// to the calling thread in the file's order, each one that begins where the one before
/// stopped. Where one does not, the stretches after the last one taken are planned again
/// from where it stopped, the first of them beginning right there. A stretch that met what
/// only the file's own reader may take in (its end, a fault, a failure) ends the run: the
/// caller's reader reads on from where that stretch began, and may hand the rest of the
/// file to the workers again further on.
class SortJobs {
 public:
  /// What the sort phase uses from now on; the tests that compare the workers with one
  /// thread, or make the stretches tiny, set it.
  static void Use(const SortStretches& stretches) { stretches_ = stretches; }
  static const SortStretches& stretches() { return stretches_; }
  /// Whether a regular file of `size` bytes is worth the workers, and they are allowed.
  static bool WorthIt(uint64_t size) {
    return stretches_.on_workers && size >= stretches_.least_file_bytes;
  }

  /// Workers for the file `file` reads, which must stay open while they run.
  SortJobs(const LineReader& file, const StretchSetup& setup);
  /// Lets the workers finish what they sort and ends them. Throws nothing.
  ~SortJobs();
  SortJobs(const SortJobs&) = delete;
  SortJobs& operator=(const SortJobs&) = delete;

  /// False when no thread could be had: the caller sorts as it would alone.
  bool started() const { return !threads_.empty(); }

  /// Where a run of the workers left the file to its own reader.
  struct Ended {
    uint64_t read_on;  // the start of the first line no outcome taken covers
    // How far the reader must read on alone before the workers may take over again: the
    // workers met there what they leave to it. kNone: not in this file.
    uint64_t alone_up_to;
  };
  /// Gives `take` every outcome that meets the one before, in order, from byte `from` on
  /// (the file's start, or the start of a line before which the sort is between recipes),
  /// and calls `waiting` now and then while it waits for one. Throws what the callbacks
  /// throw. May be called again, from further on.
  Ended Run(uint64_t from, const std::function<void(const StretchOutcome&)>& take,
            const std::function<void()>& waiting);

 private:
  enum class State { kFree, kPlanned, kRunning, kDone };
  struct Job {
    State state = State::kFree;
    StretchPlan plan;
    StretchOutcome outcome;
    bool failed = false;                // it threw: what it made is of no use
    std::atomic<bool> dropped = false;  // written under mutex_, looked at without
  };

  void Work(size_t worker);
  /// Plans stretches from `from` on, the first beginning there, every slot being free
  /// (under mutex_).
  void PlanFrom(uint64_t from);
  /// Plans stretches into the free slots after those planned (under mutex_).
  void PlanNext();
  /// Drops every stretch planned, and waits until the workers are done with those they
  /// sort (under mutex_).
  void DropAll(std::unique_lock<std::mutex>& lock);

  static inline SortStretches stretches_;

  const LineReader& file_;
  const uint64_t file_size_;
  std::vector<std::unique_ptr<StretchSorter>> sorters_;  // one for each worker
  std::vector<Job> slots_;
  size_t head_ = 0;          // the slot the caller takes from
  size_t next_planned_ = 0;  // the slot planned next
  size_t next_to_run_ = 0;   // the slot a worker takes next
  uint64_t next_from_ = 0;   // where the stretch planned next is to begin
  bool planned_to_end_ = false;
  std::mutex mutex_;
  std::condition_variable work_;  // idle workers wait for a stretch
  std::condition_variable done_;  // the caller waits for one
  bool quit_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace druv
