#include "sorter/sort_jobs.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "textfile/signals_blocked.h"

namespace druv {
namespace {

// How long the caller sleeps at a time, so that it still hears a stop and shows progress.
constexpr std::chrono::milliseconds kCallerNap{10};

}  // namespace

SortJobs::SortJobs(const LineReader& file, const StretchSetup& setup)
    : file_(file), file_size_(file.file_size()), slots_(std::max<size_t>(stretches_.slots, 1)) {
  const SignalsBlockedHere blocked;  // signals stay with the caller, whose waits hear them
  try {
    for (size_t i = 0; i < stretches_.workers; ++i) {
      sorters_.push_back(std::make_unique<StretchSorter>(setup));
      threads_.emplace_back(&SortJobs::Work, this, i);
    }
  } catch (const std::system_error&) {
    // With fewer workers than asked for the stretches still get sorted; with none the
    // caller sorts alone.
  }
}

SortJobs::~SortJobs() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!threads_.empty()) DropAll(lock);
    quit_ = true;
  }
  work_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void SortJobs::PlanFrom(uint64_t from) {
  next_from_ = from;
  planned_to_end_ = false;
  head_ = next_planned_ = next_to_run_ = 0;
  PlanNext();
  slots_[0].plan.begins_at_from = true;
}

void SortJobs::PlanNext() {
  int planned = 0;
  while (!planned_to_end_ && slots_[next_planned_].state == State::kFree) {
    Job& job = slots_[next_planned_];
    job.plan.from = next_from_;
    job.plan.to = next_from_ + stretches_.bytes;
    if (job.plan.to >= file_size_) {
      job.plan.to = StretchPlan::kNone;
      planned_to_end_ = true;
    }
    job.plan.begins_at_from = false;
    job.failed = false;
    job.dropped = false;
    job.state = State::kPlanned;
    next_from_ = job.plan.to;
    next_planned_ = (next_planned_ + 1) % slots_.size();
    ++planned;
  }
  // One worker for each stretch: waking them all costs the caller more.
  for (int i = 0; i < planned; ++i) work_.notify_one();
}

void SortJobs::DropAll(std::unique_lock<std::mutex>& lock) {
  for (Job& job : slots_) {
    if (job.state == State::kPlanned) job.state = State::kFree;
    if (job.state == State::kRunning) job.dropped = true;
  }
  done_.wait(lock, [&] {
    for (const Job& job : slots_) {
      if (job.state == State::kRunning) return false;
    }
    return true;
  });
  for (Job& job : slots_) job.state = State::kFree;
}

void SortJobs::Work(size_t worker) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    work_.wait(lock, [&] { return quit_ || slots_[next_to_run_].state == State::kPlanned; });
    if (quit_) return;
    Job& job = slots_[next_to_run_];
    next_to_run_ = (next_to_run_ + 1) % slots_.size();
    job.state = State::kRunning;
    lock.unlock();
    bool failed = false;
    try {
      sorters_[worker]->Sort(file_, job.plan, job.outcome, job.dropped);
    } catch (...) {
      // A read error or a stop signal: the caller's reader meets it again, and tells of it.
      failed = true;
    }
    lock.lock();
    job.failed = failed;
    if (failed) job.outcome.Reset();
    job.state = State::kDone;
    done_.notify_all();  // the caller, or DropAll
  }
}

SortJobs::Ended SortJobs::Run(uint64_t from, const std::function<void(const StretchOutcome&)>& take,
                              const std::function<void()>& waiting) {
  std::unique_lock<std::mutex> lock(mutex_);
  // However the run ends, the stretches left are dropped, so the next run plans afresh.
  struct DropLeft {
    SortJobs& jobs;
    std::unique_lock<std::mutex>& lock;
    ~DropLeft() {
      if (!lock.owns_lock()) lock.lock();
      jobs.DropAll(lock);
    }
  } drop_left{*this, lock};
  PlanFrom(from);
  uint64_t last_stop = from;  // where the next outcome taken must begin
  for (;;) {
    Job& job = slots_[head_];
    if (job.state == State::kFree) return {last_stop, file_size_};  // nothing left to plan
    while (job.state != State::kDone) {
      if (done_.wait_for(lock, kCallerNap) == std::cv_status::timeout) {
        lock.unlock();
        waiting();  // may throw, with the lock let go
        lock.lock();
      }
    }
    const StretchOutcome& outcome = job.outcome;
    if (!job.failed && !job.plan.begins_at_from && outcome.begin == StretchOutcome::kNone) {
      // No recipe starts in the stretch: the one before stopped past it.
      job.state = State::kFree;
      head_ = (head_ + 1) % slots_.size();
      PlanNext();
      continue;
    }
    if (!job.plan.begins_at_from && outcome.begin != last_stop) {
      // It began elsewhere than where the one before stopped: what it made is of no use,
      // nor is what the stretches after it made.
      DropAll(lock);
      PlanFrom(last_stop);
      continue;
    }
    if (!outcome.stopped) {
      // What it met is the caller's to take in; after a failure the caller reads on alone.
      return {last_stop, job.failed ? StretchOutcome::kNone : outcome.reached};
    }
    lock.unlock();
    take(outcome);
    lock.lock();
    last_stop = outcome.stop;
    job.state = State::kFree;
    head_ = (head_ + 1) % slots_.size();
    PlanNext();
  }
}

}  // namespace druv
