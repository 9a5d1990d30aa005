#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "textfile/piece_block.h"

namespace druv {

class ConversionJobs;

/// What a job hands on at a time: the import-file pieces of some records and, when the
/// records go to RECIPES.JSON too, their objects made but for their origins
/// (JsonObjects::MakeBody), one piece each, with the sort-file line each record starts at,
/// counted from the job's beginning (kNoLine: none was noted, and the line is 0).
struct MadeBlock {
  static constexpr int64_t kNoLine = -1;

  PieceBlock pieces;
  PieceBlock objects;
  std::vector<int64_t> object_lines;

  size_t size() const { return pieces.bytes.size() + objects.bytes.size(); }
  bool empty() const { return pieces.empty() && objects.empty(); }
  void Clear() {
    pieces.Clear();
    objects.Clear();
    object_lines.clear();
  }
};

/// A stretch of a sort file that a worker thread converts: after the first line at or
/// past `from` that ends a record, up to and with the first such line at or past `to`
/// after which the converter is at rest, its records made into import-file pieces. After
/// such a line a converter run from the file's start stands as a fresh one, so the
/// stretches' pieces, one after another, are what that run makes; where two do not meet,
/// the caller starts again from where the last good one stopped. A stretch is known by the
/// place of the line it begins after.
class ConversionJob {
 public:
  static constexpr uint64_t kNone = UINT64_MAX;

  uint64_t from() const { return from_; }
  /// kNone: on to the file's end.
  uint64_t to() const { return to_; }
  /// `from` is the place of a line after which the converter is at rest (or the file's
  /// start): the job begins there, whatever `to` is.
  bool begins_at_from() const { return begins_at_from_; }

  /// The job begins after the line at byte `begin`, or holds no stretch (kNone).
  void Begin(uint64_t begin);
  /// Where the next record's piece goes, and its object.
  PieceBlock& block() { return block_->pieces; }
  PieceBlock& objects() { return block_->objects; }
  /// The record whose object was made last starts at line `line` of the job's stretch.
  void NoteObjectLine(int64_t line) { block_->object_lines.push_back(line); }
  /// Hands the block on once it holds enough, waiting while the caller holds too much of
  /// this job already. Throws Cancelled when the job's work is no longer wanted.
  void BlockMayBeFull();
  /// True once the job's work is no longer wanted: the worker may end it (Cancelled).
  bool cancelled() const { return cancelled_.load(std::memory_order_relaxed); }
  /// The job stopped after the line at byte `stop` (kNone: at the file's end), the
  /// `lines`th line of its stretch.
  void Finish(uint64_t stop, int64_t lines);

  /// Thrown in the job's worker to end work nobody takes.
  struct Cancelled {};

 private:
  friend class ConversionJobs;
  enum class State { kFree, kPlanned, kRunning, kDone };

  /// Whether the worker may go on making blocks rather than wait for the caller (under the
  /// jobs' mutex).
  bool MayGoOn() const;

  ConversionJobs* jobs_ = nullptr;
  State state_ = State::kFree;
  uint64_t from_ = 0;
  uint64_t to_ = kNone;
  bool begins_at_from_ = false;
  // Made by the worker; the fields below `block_` are shared, under the jobs' mutex.
  MadeBlock* block_ = nullptr;
  std::deque<MadeBlock*> made_;  // blocks handed on, in order
  size_t made_bytes_ = 0;
  bool begun_ = false;
  uint64_t begin_ = kNone;
  uint64_t stop_ = kNone;
  int64_t lines_ = 0;  // of the stretch, up to its stop
  std::exception_ptr failure_;
  std::atomic<bool> cancelled_ = false;  // written under the mutex, looked at without
  bool held_back_ = false;               // the worker waits in BlockMayBeFull
};

/// How the sort files are cut into jobs.
struct ConversionStretches {
  bool on_workers = true;  // false: every conversion runs on the calling thread
  // Of sort file a job is planned to convert: large enough that handing jobs over, and
  // waking the workers, costs little beside the work, and small enough that the blocks in
  // hand stay within memory. Half of it where the workers make RECIPES.JSON's objects too,
  // which make a job's blocks nearly twice as large.
  uint64_t bytes = uint64_t{128} << 10;
  size_t read_buffer = size_t{96} << 10;  // of a worker's reader of the sort file
};

/// Converts a sort file a stretch at a time on worker threads and gives the pieces to the
/// calling thread in the file's order. Each worker runs `run(job, worker)`, which reads
/// from the sort file what the job asks and fills its blocks.
class ConversionJobs {
 public:
  using RunJob = std::function<void(ConversionJob& job, size_t worker)>;
  /// Takes a block, whose records' lines are counted from after the first
  /// `lines_before` lines of the sort file. It may take the block's contents.
  using TakeBlock = std::function<void(MadeBlock& block, int64_t lines_before)>;

  /// Bytes of pieces that fill a block.
  static constexpr size_t kBlockBytes = size_t{32} << 10;
  /// Bytes of made blocks a job may hold before its worker waits for the caller.
  static constexpr size_t kMostHeld = size_t{256} << 10;
  /// Bytes of made blocks that the jobs after the one the caller takes from may hold in all
  /// before their workers wait, where the blocks hold objects too: those blocks are most of
  /// what such a run holds in memory.
  static constexpr size_t kMostHeldInAllWithObjects = size_t{256} << 10;
  /// Sort files this large are converted after the memory freed before is given back to
  /// the system, where the workers make objects; so is the first such conversion.
  static constexpr uint64_t kGiveBackBeforeWithObjects = uint64_t{4} << 20;
  /// Workers: the writing of the import file keeps pace with about three, and so does
  /// the writing of RECIPES.JSON when they make its objects too. More of them only stand
  /// in each other's way on a machine whose cores are busy, and take more memory.
  static constexpr size_t kWorkers = 3;
  /// Jobs planned at a time: one for each worker, one more, and the one the caller takes
  /// from.
  static constexpr size_t kSlots = kWorkers + 2;

  /// What the conversions use from now on; the tests that compare the threads with one
  /// thread alone, or make the stretches tiny, set it.
  static void Use(const ConversionStretches& stretches) { stretches_ = stretches; }
  static const ConversionStretches& stretches() { return stretches_; }
  /// Whether a file of `size` bytes is to be converted on the threads: worth them, and
  /// they are allowed. `with_objects`: the workers make RECIPES.JSON's objects too, in jobs
  /// of a quarter the size, which is worth them for a smaller file; the alternative, whole
  /// records copied to the JSON threads, needs memory of its own besides.
  static bool WorthIt(uint64_t size, bool with_objects = false) {
    return stretches_.on_workers && size >= (with_objects ? 1 : 8) * stretches_.bytes;
  }

  /// `with_objects`: the workers make RECIPES.JSON's objects too.
  ConversionJobs(uint64_t file_size, RunJob run, bool with_objects);
  /// Cancels what is left and ends the threads. Throws nothing.
  ~ConversionJobs();
  ConversionJobs(const ConversionJobs&) = delete;
  ConversionJobs& operator=(const ConversionJobs&) = delete;

  /// False when no thread could be had: the caller converts as it would alone.
  bool started() const { return !threads_.empty(); }

  /// Gives every block the jobs make, in order, to `take`, which may take its bytes'
  /// storage, and calls `waiting` now and then while it waits for them. Throws what a job
  /// threw, or what the callbacks throw.
  void Run(const TakeBlock& take, const std::function<void()>& waiting);

 private:
  friend class ConversionJob;

  void Work(size_t worker);
  /// Plans jobs from `from` on (the file's start, or the place of a line after which the
  /// converter is at rest), every slot being free (under mutex_).
  void PlanFrom(uint64_t from);
  /// Plans jobs into the free slots after those planned (under mutex_).
  void PlanNext();
  /// Cancels every job planned or running and waits until the workers let go of them.
  void CancelAll(std::unique_lock<std::mutex>& lock);
  /// Lets the lock go while it looks for a change for a while, and takes it again.
  void LookAWhile(std::unique_lock<std::mutex>& lock);
  /// Waits on `cv` until `ready()`, looking again for a while first.
  template <class Ready>
  void Await(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, bool& sleeping,
             Ready ready, const std::function<void()>* waiting);
  /// Whether the worker of `job` is to wait for the caller to take blocks of the jobs
  /// before it (under mutex_).
  bool HoldsTooMuch(const ConversionJob& job) const;
  /// Wakes the workers held back once one of them may go on (under mutex_): waking them
  /// for nothing costs the caller more than a block.
  void WakeHeld();
  MadeBlock* FreeBlock();  // under mutex_
  void GiveBack(MadeBlock* block);

  static inline ConversionStretches stretches_;
  static inline std::atomic<bool> gave_back_ = false;  // before a conversion with objects

  const uint64_t file_size_;
  const uint64_t stretch_bytes_;  // of sort file a job is planned to convert
  const bool with_objects_;
  RunJob run_;
  std::array<ConversionJob, kSlots> slots_;
  size_t head_ = 0;          // the slot the caller takes from
  size_t next_planned_ = 0;  // the slot planned next
  size_t next_to_run_ = 0;   // the slot a worker takes next
  uint64_t next_from_ = 0;   // where the job planned next begins
  bool planned_to_end_ = false;
  std::deque<MadeBlock> blocks_;  // every block; those free in free_
  std::vector<MadeBlock*> free_;
  std::mutex mutex_;
  std::condition_variable work_;  // idle workers wait for a job
  std::condition_variable held_;  // workers wait for the caller to take their blocks
  std::condition_variable made_;  // the caller waits for blocks
  bool caller_sleeping_ = false;
  int workers_idle_ = 0;
  int workers_held_ = 0;
  std::atomic<uint64_t> changes_ =
      0;  // counts what a waiter may look for, to look without the lock
  bool quit_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace druv
