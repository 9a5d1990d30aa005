#include "convert/json_record_writer.h"

#include <chrono>
#include <memory>
#include <system_error>

#include "textfile/signals_blocked.h"
#include "textfile/worker_thread.h"

namespace druv {
namespace {

// The start line in the sort file of a record made elsewhere (see MadeBlock).
int64_t StartLine(int64_t lines_before, int64_t line) {
  return line == MadeBlock::kNoLine ? 0 : lines_before + line;
}

// How long a thread waiting for another looks again and again before it sleeps: longer
// than a batch takes to fill or make, so that the threads do not sleep while records come.
constexpr std::chrono::microseconds kLookingTime{500};

}  // namespace

JsonRecordWriter::JsonRecordWriter(std::string input_files, std::vector<std::string> input_names,
                                   OriginLog* origins)
    : input_files_(std::move(input_files)),
      input_names_(std::move(input_names)),
      origins_(origins) {
  objects_.emplace(input_files_, input_names_);
}

JsonRecordWriter::~JsonRecordWriter() {
  Stop();
}

void JsonRecordWriter::Open(const std::string& path, bool on_threads) {
  out_.Open(path, LineWriter::Mode::kEmpty);
  out_.WriteRaw("[");
  if (!on_threads) return;
  // Signals go to the thread that runs the conversion, whose waits are made to hear them:
  // the threads started here inherit a mask that blocks them all.
  const SignalsBlockedHere blocked;
  try {
    for (size_t i = 0; i < kMakers; ++i) {
      makers_.push_back(std::make_unique<Maker>(*this));
      threads_.emplace_back(&JsonRecordWriter::MakeObjects, this, std::ref(*makers_.back()));
    }
    threads_.emplace_back(&JsonRecordWriter::WriteObjects, this);
  } catch (const std::system_error&) {
    Stop();  // the objects are made and written as they come
    makers_.clear();
  }
}

void JsonRecordWriter::Write(Record& record) {
  if (threads_.empty()) {
    objects_->Make(record, PlaceOf(record.sort_file(), record.start_line()), first_, &object_);
    first_ = false;
    const PieceBlock& object = object_;
    struct Emptied {
      PieceBlock& block;
      ~Emptied() { block.Clear(); }  // also when the write fails
    } emptied{object_};
    object.WriteTo(out_);
    return;
  }
  if (failed_.load(std::memory_order_acquire)) ThrowFailure();
  if (made_mode_.load(std::memory_order_relaxed)) {
    // Once, where records made elsewhere give way to records made here.
    AwaitAllWritten();
    made_mode_.store(false, std::memory_order_relaxed);
    filling_ = handed_.load(std::memory_order_relaxed);
  }
  if (!reserved_) {  // only once records come: the workers may make all the objects
    reserved_ = true;
    for (Batch& batch : batches_) {
      batch.records.Reserve(kBatchBytes + kBatchBytes / 4);  // with the record that fills it
      batch.objects.bytes.Reserve(kBatchBytes + kBatchBytes / 2);
    }
  }
  RecordBatch& records = BatchNumber(filling_).records;
  records.Add(record);
  if (records.bytes() >= kBatchBytes) HandOver();
}

void JsonRecordWriter::WriteMade(MadeBlock& made, std::string_view sort_file, int64_t lines_before,
                                 size_t count) {
  if (count < made.objects.ends.size()) {  // the bytes after the last piece are left be
    made.objects.ends.resize(count);
    made.object_lines.resize(count);
  }
  if (made.objects.empty()) return;
  if (threads_.empty()) {
    made_places_.clear();
    for (const int64_t line : made.object_lines) {
      made_places_.push_back(PlaceOf(sort_file, StartLine(lines_before, line)));
    }
    const bool first = first_;
    first_ = false;
    WriteWithOrigins(made.objects, made.object_lines, made_places_, sort_file, lines_before, first);
    return;
  }
  if (failed_.load(std::memory_order_acquire)) ThrowFailure();
  if (!made_mode_.load(std::memory_order_relaxed)) {
    // Once, where records made here give way to records made elsewhere: those before are
    // written first.
    if (!BatchNumber(filling_).records.empty()) HandOver();
    AwaitAllWritten();
    made_mode_.store(true, std::memory_order_relaxed);
  }
  MadeBatch& batch = made_batches_[handed_.load(std::memory_order_relaxed) % kMadeBatches];
  std::swap(batch.objects, made.objects);  // the block gets the batch's room back
  std::swap(batch.lines, made.object_lines);
  made.objects.Clear();
  made.object_lines.clear();
  batch.sort_file = sort_file;
  batch.lines_before = lines_before;
  HandOverMade();
}

void JsonRecordWriter::AwaitFewerUnwritten(uint64_t most) {
  const uint64_t handed = handed_.load(std::memory_order_relaxed);  // the caller's own
  Await(
      [this, handed, most] {
        return handed - written_.load(std::memory_order_acquire) < most ||
               failed_.load(std::memory_order_acquire);
      },
      others_asleep_);
  if (failed_.load(std::memory_order_acquire)) ThrowFailure();
}

void JsonRecordWriter::WriteWithOrigins(PieceBlock& bodies, std::span<const int64_t> lines,
                                        std::span<const std::optional<InputPlace>> places,
                                        std::string_view sort_file, int64_t lines_before,
                                        bool first) {
  // The bodies are written from where they were made; the file takes their storage.
  const std::string_view bytes = out_.TakeStorage(&bodies.bytes);
  struct Emptied {
    PieceBlock& block;
    ~Emptied() { block.ends.clear(); }  // also when a write fails
  } emptied{bodies};
  size_t begin = 0;
  for (size_t i = 0; i < bodies.ends.size(); ++i) {
    tail_.Clear();
    objects_->MakeTail(sort_file, StartLine(lines_before, lines[i]), places[i], &tail_);
    out_.AddBytesToPiece(first && i == 0 ? "\n" : ",\n");
    out_.AddTakenToPiece(bytes.substr(begin, bodies.ends[i] - begin));
    out_.AddBytesToPiece(tail_.bytes.bytes());
    out_.EndPiece();
    begin = bodies.ends[i];
  }
}

void JsonRecordWriter::WriteMadeBatch(MadeBatch& batch, uint64_t number) {
  // The makers ask no origins meanwhile (see made_mode_).
  made_places_.clear();
  for (const int64_t line : batch.lines) {
    made_places_.push_back(PlaceOf(batch.sort_file, StartLine(batch.lines_before, line)));
  }
  WriteWithOrigins(batch.objects, batch.lines, made_places_, batch.sort_file, batch.lines_before,
                   number == 0);
}

void JsonRecordWriter::Close() {
  if (!out_.is_open()) return;
  Finish();
  Stop();
  out_.WriteRaw(first_ ? "]\n" : "\n]\n");
  out_.Close();
}

template <typename Ready>
void JsonRecordWriter::Await(Ready ready, Sleepers& sleepers) {
  constexpr int kLooksPerClockRead = 64;
  const auto until = std::chrono::steady_clock::now() + kLookingTime;
  do {
    for (int i = 0; i < kLooksPerClockRead; ++i) {
      if (ready()) return;
      PauseBriefly();
    }
  } while (std::chrono::steady_clock::now() < until);
  std::unique_lock<std::mutex> lock(sleep_mutex_);
  sleepers.count.fetch_add(1);
  // Either Wake sees this sleeper, or `ready` sees the change Wake was called after.
  std::atomic_thread_fence(std::memory_order_seq_cst);
  sleepers.woken.wait(lock, ready);
  sleepers.count.fetch_sub(1);
}

void JsonRecordWriter::Wake(Sleepers& sleepers) {
  std::atomic_thread_fence(std::memory_order_seq_cst);
  if (sleepers.count.load(std::memory_order_relaxed) == 0) return;  // as nearly always
  // A sleeper that looked before the change holds the lock until it waits.
  { const std::lock_guard<std::mutex> lock(sleep_mutex_); }
  sleepers.woken.notify_all();
}

void JsonRecordWriter::ThrowFailure() {
  const std::lock_guard<std::mutex> lock(mutex_);
  std::rethrow_exception(failure_);
}

void JsonRecordWriter::HandOverMade() {
  const uint64_t handed = handed_.load(std::memory_order_relaxed) + 1;
  {
    // Taken already, as far as the makers look: they have taken every batch before. Both
    // counters move under the lock: a maker that found taken_ past handed_ there would
    // take the batch after this one before it exists, and mark it made while empty, so
    // that the records later put in it would never be written.
    const std::lock_guard<std::mutex> lock(mutex_);
    taken_.store(handed, std::memory_order_relaxed);
    handed_.store(handed, std::memory_order_release);
  }
  first_ = false;
  Wake(others_asleep_);
  AwaitFewerUnwritten(kMadeBatches);
}

void JsonRecordWriter::HandOver() {
  RecordBatch::Publish();
  if (failed_.load(std::memory_order_acquire)) ThrowFailure();
  const uint64_t handed = handed_.load(std::memory_order_relaxed) + 1;
  handed_.store(handed, std::memory_order_release);
  first_ = false;
  Wake(makers_asleep_);
  // The next batch to fill is the oldest: it must be written first.
  AwaitFewerUnwritten(kBatches);
  filling_ = handed;
}

void JsonRecordWriter::Finish() {
  if (threads_.empty()) return;
  // After a failure the batch being filled may not be free: it is left be.
  if (!failed_.load(std::memory_order_acquire) && !BatchNumber(filling_).records.empty()) {
    HandOver();
  }
  AwaitAllWritten();
}

void JsonRecordWriter::Stop() {
  if (threads_.empty()) return;
  try {
    Finish();
  } catch (...) {
    // Told by Write or Close; a run that stops for another reason keeps its own.
  }
  quit_.store(true, std::memory_order_release);
  Wake(makers_asleep_);
  Wake(others_asleep_);
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
}

void JsonRecordWriter::MakeObjects(Maker& maker) {
  for (;;) {
    Await(
        [this] {
          return taken_.load(std::memory_order_relaxed) < handed_.load(std::memory_order_acquire) ||
                 quit_.load(std::memory_order_acquire);
        },
        makers_asleep_);
    std::unique_lock<std::mutex> lock(mutex_);
    const uint64_t number = taken_.load(std::memory_order_relaxed);
    if (number == handed_.load(std::memory_order_acquire)) {  // see HandOverMade
      if (quit_.load(std::memory_order_acquire)) return;
      continue;  // the other maker took it
    }
    taken_.store(number + 1, std::memory_order_relaxed);
    Batch& batch = BatchNumber(number);
    // The origins are asked in the order of the records, so under the lock.
    batch.places.clear();
    for (size_t i = 0; i < batch.records.size(); ++i) {
      batch.places.push_back(PlaceOf(batch.records.sort_file(i), batch.records.start_line(i)));
    }
    const bool failed = failure_ != nullptr;
    lock.unlock();  // the other maker and the writer go on meanwhile
    if (!failed) {
      try {
        for (size_t i = 0; i < batch.records.size(); ++i) {
          batch.records.Get(i, &maker.record, &maker.scratch);
          maker.objects.Make(maker.record, batch.places[i], number == 0 && i == 0, &batch.objects);
        }
      } catch (...) {
        batch.failure = std::current_exception();
      }
    }
    batch.made.store(true, std::memory_order_release);
    Wake(others_asleep_);
  }
}

void JsonRecordWriter::WriteObjects() {
  for (;;) {
    const uint64_t number = written_.load(std::memory_order_relaxed);  // written here only
    Batch& batch = BatchNumber(number);
    Await(
        [this, &batch, number] {
          if (number < handed_.load(std::memory_order_acquire)) {
            return made_mode_.load(std::memory_order_relaxed) ||
                   batch.made.load(std::memory_order_acquire);
          }
          return quit_.load(std::memory_order_acquire);
        },
        others_asleep_);
    if (number == handed_.load(std::memory_order_acquire)) return;  // all written, and the end
    // Stays as it is until this batch is written (see made_mode_).
    MadeBatch* const made = made_mode_.load(std::memory_order_relaxed)
                                ? &made_batches_[number % kMadeBatches]
                                : nullptr;
    // Only this thread sets the failure.
    std::exception_ptr failure;
    if (!failed_.load(std::memory_order_relaxed)) {
      // The objects made before a failure go to the file, as they would have without the
      // threads.
      try {
        if (made != nullptr) {
          WriteMadeBatch(*made, number);
        } else {
          batch.objects.WriteTo(out_);
        }
      } catch (...) {
        failure = std::current_exception();
      }
      if (!failure && made == nullptr) failure = batch.failure;
    }
    if (made != nullptr) {
      made->objects.Clear();
      made->lines.clear();
    } else {
      batch.records.Clear();
      batch.objects.Clear();
      batch.failure = nullptr;
      batch.made.store(false, std::memory_order_relaxed);
    }
    if (failure) {
      const std::lock_guard<std::mutex> lock(mutex_);
      failure_ = failure;
      failed_.store(true, std::memory_order_release);
    }
    written_.store(number + 1, std::memory_order_release);
    Wake(others_asleep_);
  }
}

}  // namespace druv
