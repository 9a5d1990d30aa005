#include "convert/conversion_jobs.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "textfile/signals_blocked.h"
#include "textfile/worker_thread.h"

namespace druv {
namespace {

// How long a waiting thread looks again and again before it sleeps: on a busy machine
// waking a sleeper costs the waker a good part of what a job takes.
constexpr std::chrono::microseconds kLookingTime{100};
// How long the caller sleeps at a time, so that it still hears a stop and shows progress.
constexpr std::chrono::milliseconds kCallerNap{10};

}  // namespace

void ConversionJob::Begin(uint64_t begin) {
  const std::lock_guard<std::mutex> lock(jobs_->mutex_);
  begin_ = begin;
  begun_ = true;
  ++jobs_->changes_;
  if (jobs_->caller_sleeping_) jobs_->made_.notify_one();
}

void ConversionJob::BlockMayBeFull() {
  if (block_->pieces.bytes.size() < ConversionJobs::kBlockBytes) {
    if (cancelled_) throw Cancelled{};
    return;
  }
  std::unique_lock<std::mutex> lock(jobs_->mutex_);
  if (cancelled_) throw Cancelled{};
  made_.push_back(block_);
  made_bytes_ += block_->size();
  block_ = jobs_->FreeBlock();
  ++jobs_->changes_;
  if (jobs_->caller_sleeping_) jobs_->made_.notify_one();
  // Held back while the caller is busy with the jobs before this one.
  if (!MayGoOn()) {
    held_back_ = true;
    ++jobs_->workers_held_;
    jobs_->held_.wait(lock, [&] { return MayGoOn(); });
    --jobs_->workers_held_;
    held_back_ = false;
    if (cancelled_) throw Cancelled{};
  }
}

bool ConversionJob::MayGoOn() const {
  return cancelled_ || (made_bytes_ <= ConversionJobs::kMostHeld && !jobs_->HoldsTooMuch(*this));
}

void ConversionJob::Finish(uint64_t stop, int64_t lines) {
  const std::lock_guard<std::mutex> lock(jobs_->mutex_);
  stop_ = stop;
  lines_ = lines;
  if (!block_->empty()) {
    made_.push_back(block_);
    made_bytes_ += block_->size();
    block_ = nullptr;
  }
}

ConversionJobs::ConversionJobs(uint64_t file_size, RunJob run, bool with_objects)
    : file_size_(file_size),
      stretch_bytes_(with_objects ? stretches_.bytes / 2 : stretches_.bytes),
      with_objects_(with_objects),
      run_(std::move(run)) {
  for (ConversionJob& job : slots_) job.jobs_ = this;
#ifdef __GLIBC__
  // Memory freed by one thread is only used again by the threads that share its arena, and
  // these need not be those, nor share them the same way. What the sort phase's threads
  // freed is given back to the system before the first conversion that makes objects, and
  // what the threads before freed before each large one, where giving it back (and
  // faulting it in again) costs little beside the conversion.
  if (with_objects && (!gave_back_.exchange(true) || file_size >= kGiveBackBeforeWithObjects)) {
    malloc_trim(0);
  }
#endif
  const SignalsBlockedHere blocked;  // signals stay with the caller, whose waits hear them
  try {
    for (size_t i = 0; i < kWorkers; ++i) {
      threads_.emplace_back(&ConversionJobs::Work, this, i);
    }
  } catch (const std::system_error&) {
    // With fewer workers than asked for the jobs still get done; with none the caller
    // converts alone.
  }
}

ConversionJobs::~ConversionJobs() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!threads_.empty()) CancelAll(lock);
    quit_ = true;
  }
  work_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

bool ConversionJobs::HoldsTooMuch(const ConversionJob& job) const {
  if (!with_objects_ || &job == &slots_[head_]) return false;
  size_t held = 0;
  for (const ConversionJob& other : slots_) {
    if (other.state_ != ConversionJob::State::kFree) held += other.made_bytes_;
  }
  return held > kMostHeldInAllWithObjects;
}

void ConversionJobs::WakeHeld() {
  if (workers_held_ == 0) return;  // as nearly always
  for (const ConversionJob& job : slots_) {
    if (job.held_back_ && job.MayGoOn()) {
      held_.notify_all();
      return;
    }
  }
}

MadeBlock* ConversionJobs::FreeBlock() {
  MadeBlock* block;
  if (free_.empty()) {
    block = &blocks_.emplace_back();
  } else {
    block = free_.back();
    free_.pop_back();
    block->Clear();
  }
  // The caller may have taken the storage, and left a buffer of less or none.
  block->pieces.bytes.Reserve(kBlockBytes + kBlockBytes / 2);
  // Room for the objects at once, rather than grown step by step and left behind in parts.
  if (with_objects_) block->objects.bytes.Reserve(kBlockBytes * 2);
  return block;
}

void ConversionJobs::GiveBack(MadeBlock* block) {
  if (block != nullptr) free_.push_back(block);
}

void ConversionJobs::PlanFrom(uint64_t from) {
  next_from_ = from;
  planned_to_end_ = false;
  head_ = next_planned_ = next_to_run_ = 0;
  PlanNext();
  slots_[0].begins_at_from_ = true;
}

void ConversionJobs::PlanNext() {
  int planned = 0;
  while (!planned_to_end_ && slots_[next_planned_].state_ == ConversionJob::State::kFree) {
    ConversionJob& job = slots_[next_planned_];
    job.from_ = next_from_;
    job.to_ = next_from_ + std::max<uint64_t>(stretch_bytes_, 1);
    if (job.to_ >= file_size_) {
      job.to_ = ConversionJob::kNone;
      planned_to_end_ = true;
    }
    job.begins_at_from_ = false;
    job.block_ = nullptr;
    job.made_.clear();
    job.made_bytes_ = 0;
    job.begun_ = false;
    job.begin_ = job.stop_ = ConversionJob::kNone;
    job.lines_ = 0;
    job.failure_ = nullptr;
    job.cancelled_ = false;
    job.state_ = ConversionJob::State::kPlanned;
    next_from_ = job.to_;
    next_planned_ = (next_planned_ + 1) % kSlots;
    ++planned;
  }
  if (planned > 0) {
    ++changes_;
    // One worker for each job: waking them all costs the caller more, and all but one go
    // back to sleep.
    for (int i = 0; i < std::min(planned, workers_idle_); ++i) work_.notify_one();
  }
}

void ConversionJobs::CancelAll(std::unique_lock<std::mutex>& lock) {
  for (ConversionJob& job : slots_) {
    if (job.state_ == ConversionJob::State::kPlanned) job.state_ = ConversionJob::State::kFree;
    if (job.state_ == ConversionJob::State::kRunning) job.cancelled_ = true;
  }
  held_.notify_all();
  caller_sleeping_ = true;
  made_.wait(lock, [&] {
    for (const ConversionJob& job : slots_) {
      if (job.state_ == ConversionJob::State::kRunning) return false;
    }
    return true;
  });
  caller_sleeping_ = false;
  for (ConversionJob& job : slots_) {
    for (MadeBlock* block : job.made_) GiveBack(block);
    job.made_.clear();
    GiveBack(job.block_);
    job.block_ = nullptr;
    job.state_ = ConversionJob::State::kFree;
  }
}

void ConversionJobs::LookAWhile(std::unique_lock<std::mutex>& lock) {
  const uint64_t seen = changes_.load();
  lock.unlock();
  constexpr int kLooksPerClockRead = 64;
  const auto until = std::chrono::steady_clock::now() + kLookingTime;
  bool changed = false;
  do {
    for (int i = 0; i < kLooksPerClockRead && !changed; ++i) {
      changed = changes_.load(std::memory_order_relaxed) != seen;
      PauseBriefly();
    }
  } while (!changed && std::chrono::steady_clock::now() < until);
  lock.lock();
}

template <class Ready>
void ConversionJobs::Await(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                           bool& sleeping, Ready ready, const std::function<void()>* waiting) {
  if (ready()) return;
  LookAWhile(lock);
  while (!ready()) {
    sleeping = true;
    cv.wait_for(lock, kCallerNap);
    sleeping = false;
    if (waiting != nullptr && !ready()) {
      lock.unlock();
      (*waiting)();  // may throw, with the lock let go
      lock.lock();
    }
  }
}

void ConversionJobs::Work(size_t worker) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    const auto ready = [&] {
      return quit_ || slots_[next_to_run_].state_ == ConversionJob::State::kPlanned;
    };
    if (!ready()) {
      LookAWhile(lock);  // the caller plans a job as it takes one: mostly soon
      ++workers_idle_;
      work_.wait(lock, ready);
      --workers_idle_;
    }
    if (quit_) return;
    ConversionJob& job = slots_[next_to_run_];
    next_to_run_ = (next_to_run_ + 1) % kSlots;
    job.state_ = ConversionJob::State::kRunning;
    job.block_ = FreeBlock();
    lock.unlock();
    std::exception_ptr failure;
    try {
      run_(job, worker);
    } catch (const ConversionJob::Cancelled&) {
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    job.failure_ = failure;
    job.begun_ = true;  // a job that failed before it began is looked at as begun
    if (job.block_ != nullptr) {
      GiveBack(job.block_);
      job.block_ = nullptr;
    }
    job.state_ = ConversionJob::State::kDone;
    ++changes_;
    made_.notify_all();  // the caller, or CancelAll
  }
}

void ConversionJobs::Run(const TakeBlock& take, const std::function<void()>& waiting) {
  std::unique_lock<std::mutex> lock(mutex_);
  PlanFrom(0);
  uint64_t last_stop = 0;  // where the next job taken must begin
  int64_t lines_done = 0;  // of the sort file, up to and with the line at last_stop
  for (;;) {
    ConversionJob& job = slots_[head_];
    if (job.state_ == ConversionJob::State::kFree) {
      if (last_stop == ConversionJob::kNone) return;
      PlanFrom(last_stop);  // a stretch nobody planned is left: from where the last stopped
      continue;
    }
    Await(
        lock, made_, caller_sleeping_, [&] { return job.begun_; }, &waiting);
    const bool empty =
        !job.begins_at_from_ && job.failure_ == nullptr && job.begin_ == ConversionJob::kNone;
    const bool meets = job.begins_at_from_ || (job.failure_ == nullptr && job.begin_ == last_stop);
    if (empty) {
      Await(
          lock, made_, caller_sleeping_, [&] { return job.state_ == ConversionJob::State::kDone; },
          &waiting);
      for (MadeBlock* block : job.made_) GiveBack(block);
      job.made_.clear();
      job.state_ = ConversionJob::State::kFree;
      head_ = (head_ + 1) % kSlots;
      WakeHeld();  // the next job's worker waits for nobody
      PlanNext();
      continue;
    }
    if (!meets) {
      // The job began elsewhere than where the one before stopped: what it made is of no
      // use, nor is what the jobs after it made.
      CancelAll(lock);
      PlanFrom(last_stop);
      continue;
    }
    for (;;) {
      Await(
          lock, made_, caller_sleeping_,
          [&] { return !job.made_.empty() || job.state_ == ConversionJob::State::kDone; },
          &waiting);
      if (job.made_.empty()) break;
      MadeBlock* block = job.made_.front();
      job.made_.pop_front();
      job.made_bytes_ -= block->size();
      WakeHeld();
      lock.unlock();
      take(*block, lines_done);
      lock.lock();
      GiveBack(block);
    }
    if (job.failure_ != nullptr) std::rethrow_exception(job.failure_);
    last_stop = job.stop_;
    lines_done += job.lines_;
    job.state_ = ConversionJob::State::kFree;
    head_ = (head_ + 1) % kSlots;
    WakeHeld();                                     // the next job's worker waits for nobody
    if (last_stop == ConversionJob::kNone) return;  // the destructor cancels what is left
    PlanNext();
  }
}

}  // namespace druv
