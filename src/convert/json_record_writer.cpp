#include "convert/json_record_writer.h"

#include <memory>
#include <system_error>

#include "textfile/signals_blocked.h"

namespace druv {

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
  for (Batch& batch : batches_) {
    batch.records.Reserve(kBatchBytes + kBatchBytes / 4);  // with the record that fills it
    batch.objects.bytes.Reserve(kBatchBytes + kBatchBytes / 2);
  }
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
  if (failed_.load(std::memory_order_acquire)) {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::rethrow_exception(failure_);
  }
  RecordBatch& records = BatchNumber(filling_).records;
  records.Add(record);
  if (records.bytes() >= kBatchBytes) HandOver();
}

void JsonRecordWriter::Close() {
  if (!out_.is_open()) return;
  Finish();
  Stop();
  out_.WriteRaw(first_ ? "]\n" : "\n]\n");
  out_.Close();
}

void JsonRecordWriter::HandOver() {
  RecordBatch::Publish();
  std::unique_lock<std::mutex> lock(mutex_);
  if (failure_) std::rethrow_exception(failure_);
  ++handed_;
  first_ = false;
  handed_over_.notify_one();
  // The next batch to fill is the oldest: it must be written first.
  written_out_.wait(lock, [this] { return handed_ - written_ < kBatches || failure_; });
  if (failure_) std::rethrow_exception(failure_);
  filling_ = handed_;
}

void JsonRecordWriter::Finish() {
  if (threads_.empty()) return;
  // After a failure the batch being filled may not be free: it is left be.
  if (!failed_.load(std::memory_order_acquire) && !BatchNumber(filling_).records.empty()) {
    HandOver();
  }
  std::unique_lock<std::mutex> lock(mutex_);
  written_out_.wait(lock, [this] { return written_ == handed_ || failure_; });
  if (failure_) std::rethrow_exception(failure_);
}

void JsonRecordWriter::Stop() {
  if (threads_.empty()) return;
  try {
    Finish();
  } catch (...) {
    // Told by Write or Close; a run that stops for another reason keeps its own.
  }
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  handed_over_.notify_all();
  made_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
}

void JsonRecordWriter::MakeObjects(Maker& maker) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    handed_over_.wait(lock, [this] { return taken_ < handed_ || quit_; });
    if (taken_ == handed_) return;
    const uint64_t number = taken_++;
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
    lock.lock();
    batch.made = true;
    made_.notify_one();
  }
}

void JsonRecordWriter::WriteObjects() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    made_.wait(lock, [this] {
      return (written_ < taken_ && BatchNumber(written_).made) || (quit_ && written_ == handed_);
    });
    if (written_ == handed_) return;
    Batch& batch = BatchNumber(written_);
    const bool failed = failure_ != nullptr;
    lock.unlock();
    std::exception_ptr failure;
    if (!failed) {
      // The objects made before a failure go to the file, as they would have without the
      // threads.
      try {
        batch.objects.WriteTo(out_);
      } catch (...) {
        failure = std::current_exception();
      }
      if (!failure) failure = batch.failure;
    }
    batch.records.Clear();
    batch.objects.Clear();
    batch.failure = nullptr;
    batch.made = false;
    lock.lock();
    if (failure && !failure_) {
      failure_ = failure;
      failed_.store(true, std::memory_order_release);
    }
    ++written_;
    written_out_.notify_one();
  }
}

}  // namespace druv
