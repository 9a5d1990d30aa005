#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "convert/json_objects.h"
#include "convert/record.h"
#include "convert/record_batch.h"
#include "sortfile/origin_log.h"
#include "textfile/line_writer.h"
#include "textfile/piece_block.h"

namespace druv {

constexpr std::string_view kJsonFileName = "RECIPES.JSON";

/// Writes records as one JSON array of schema.org Recipe objects (JsonObjects), one object
/// a line, in the order they come.
///
/// Opened with threads, it makes the objects on threads of its own while the records go
/// on coming: a record is copied into a batch, a full batch is handed over, two threads
/// make the objects of one batch each, and a third writes them in order. The file gets
/// the bytes it gets without them, in the same writes. Memory: at most kBatches batches
/// of about kBatchBytes bytes each (a larger record goes alone), with their objects. A failure
/// there (a full disk) is thrown by the first Write after it is known, or by Close; the records
/// written meanwhile went to the other writers, not to the file. Without threads, or none to be
/// had, each object is written as its record comes.
class JsonRecordWriter : public RecordWriter {
 public:
  /// Bytes of records, with their lines, that fill a batch.
  static constexpr size_t kBatchBytes = size_t{64} << 10;
  static constexpr size_t kBatches = 6;
  static constexpr size_t kMakers = 2;

  /// `input_files`: the mail the sort files were made from, named in an object's origin
  /// when `origins` does not know the file and line of its recipe among `input_names`.
  explicit JsonRecordWriter(std::string input_files, std::vector<std::string> input_names = {},
                            OriginLog* origins = nullptr);
  /// Lets the threads write every record given, as Close does but leaving the array
  /// open, and ends them. Throws nothing.
  ~JsonRecordWriter() override;
  JsonRecordWriter(const JsonRecordWriter&) = delete;
  JsonRecordWriter& operator=(const JsonRecordWriter&) = delete;

  /// Creates or empties the file and opens the array; then starts the threads when asked
  /// to. Throws FileFailure.
  void Open(const std::string& path, bool on_threads = false);
  /// Reads the record's body first (on a thread, later). Throws FileFailure.
  void Write(Record& record) override;
  /// Closes the array and the file. Throws FileFailure when the file could not be written.
  void Close();

 private:
  // Bytes of a cache line: what one thread writes often stands apart from what another
  // reads, so that neither has to fetch it back.
  static constexpr size_t kCacheLine = 64;

  /// A batch of records, and what becomes of it.
  struct alignas(kCacheLine) Batch {
    RecordBatch records;
    std::vector<std::optional<InputPlace>> places;  // of each record, asked in order
    PieceBlock objects;
    std::exception_ptr failure;  // met while making its objects
    std::atomic<bool> made = false;
  };
  /// A thread that makes objects, with what it keeps of its own.
  struct alignas(kCacheLine) Maker {
    explicit Maker(const JsonRecordWriter& writer)
        : objects(writer.input_files_, writer.input_names_) {}
    JsonObjects objects;
    Record record;                 // a record of a batch made again
    RecordBatch::Scratch scratch;  // its lines and keywords on the way
  };

  std::optional<InputPlace> PlaceOf(std::string_view sort_file, int64_t start_line) {
    return origins_ != nullptr ? origins_->Find(sort_file, start_line) : std::nullopt;
  }
  /// Hands the batch being filled over, once the next one is free.
  void HandOver();
  /// Waits until every batch handed over is written. Throws a failure met on the way.
  void Finish();
  /// Ends the threads once they have done what they were given. Throws nothing.
  void Stop();
  void MakeObjects(Maker& maker);
  void WriteObjects();
  Batch& BatchNumber(uint64_t number) { return batches_[number % kBatches]; }
  /// Returns once `ready()` holds. A thread put to sleep takes long to wake on a busy
  /// machine (longer than a batch takes to fill), so it looks again and again for a
  /// while first, and sleeps only when nothing came meanwhile.
  template <typename Ready>
  void Await(Ready ready);
  /// Wakes the threads asleep in Await, if any, after a change of what they wait for.
  void Wake();
  /// Throws the failure the writer met.
  [[noreturn]] void ThrowFailure();

  std::string input_files_;
  std::vector<std::string> input_names_;
  OriginLog* origins_;
  alignas(kCacheLine) LineWriter out_;  // each object is one piece of it
  bool first_ = true;                   // no object made yet
  // Without threads: the object being written.
  PieceBlock object_;
  std::optional<JsonObjects> objects_;
  // With threads. Each counter is written by one thread (taken_ under mutex_) and looked
  // at by the others without a lock.
  std::array<Batch, kBatches> batches_;
  std::vector<std::unique_ptr<Maker>> makers_;
  uint64_t filling_ = 0;  // the number of the batch being filled: batches handed over before it
  alignas(kCacheLine) std::atomic<uint64_t> handed_ = 0;   // batches handed over, by the caller
  alignas(kCacheLine) std::atomic<uint64_t> written_ = 0;  // batches written, by the writer
  alignas(kCacheLine) std::mutex mutex_;  // makers take batches, and ask origins, in turn
  std::atomic<uint64_t> taken_ = 0;       // batches a maker has taken
  std::atomic<bool> quit_ = false;
  std::exception_ptr failure_;        // the first failure, once written up to it (under mutex_)
  std::atomic<bool> failed_ = false;  // failure_ is set
  alignas(kCacheLine) std::mutex sleep_mutex_;
  std::condition_variable woken_;
  std::atomic<int> sleepers_ = 0;  // threads asleep in Await, or about to be
  std::vector<std::thread> threads_;
};

}  // namespace druv
